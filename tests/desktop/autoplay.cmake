# The autopilot flies a battle headless on a new profile (the new-player guide included) and
# must win it: exit 0, its closing line, the level completed in the store; the same seed twice
# gives the same report line.
#   -DVANTOR=... -DWORK=... -DLEVEL=n -DEXPECT_OUTPUT=text [-DEXTRA="args;..."]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(reports)
foreach(run 1 2)
    execute_process(
        COMMAND ${VANTOR} --headless --seed 1 --mute --writable ${WORK}/data${run} --autoplay
            --level ${LEVEL} --autoplay-report ${WORK}/report.jsonl ${EXTRA}
        WORKING_DIRECTORY ${WORK}
        RESULT_VARIABLE code
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    message("${out}${err}")
    if("${out}${err}" MATCHES "SUMMARY: [A-Za-z]+Sanitizer")
        message(FATAL_ERROR "a sanitizer reported an error")
    endif()
    if(NOT code STREQUAL 0)
        message(FATAL_ERROR "exit code ${code}, expected 0")
    endif()
    string(FIND "${out}" "${EXPECT_OUTPUT}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the output lacks: ${EXPECT_OUTPUT}")
    endif()
endforeach()
file(STRINGS ${WORK}/report.jsonl lines)
list(LENGTH lines count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "expected a report line per run, found ${count}")
endif()
list(GET lines 0 first)
list(GET lines 1 second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "the same seed gave two reports:\n${first}\n${second}")
endif()
string(JSON result GET "${first}" result)
string(JSON level GET "${first}" level)
if(NOT result STREQUAL "won" OR NOT level STREQUAL LEVEL)
    message(FATAL_ERROR "the report says level ${level} ${result}")
endif()
# What the store kept, read back by the game itself: the level done, and the first battle's
# guide followed to its end (the guide's next stage).
file(WRITE ${WORK}/check.vts "expect store complateLevel ${LEVEL}\nexpect store newuserguideType 2\n")
execute_process(
    COMMAND ${VANTOR} --headless --seed 1 --mute --writable ${WORK}/data1 --script
        ${WORK}/check.vts
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
if(NOT code STREQUAL 0)
    message(FATAL_ERROR "the store after the battle: ${out}${err}")
endif()
