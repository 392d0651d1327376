# Replays a recording of tests/replays/ headless; it must end as recorded, frame for frame.
#   -DVANTOR=... -DRECORDING=...
execute_process(COMMAND ${VANTOR} --replay ${RECORDING}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "${RECORDING} no longer replays as recorded (${code}):\n${out}${err}\n"
        "If the game was changed on purpose (levels, economy, planes), record the replays "
        "again with scripts/record-replays and commit them with the change.")
endif()
