# Two headless runs with the same seed, each in a fresh writable folder, must end on the same
# picture: the clock, the random sequence and every background load follow game time only.
#   -DVANTOR=... -DWORK=...
file(REMOVE_RECURSE ${WORK})
foreach(run first second)
    file(MAKE_DIRECTORY ${WORK}/${run})
    execute_process(
        COMMAND ${VANTOR} --headless --seed 5 --mute --seconds 4 --writable ${WORK}/${run}/data
            --screenshot ${WORK}/${run}/title.png
        RESULT_VARIABLE code
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT code EQUAL 0 OR NOT EXISTS ${WORK}/${run}/title.png)
        message(FATAL_ERROR "run ${run} failed (${code}):\n${out}${err}")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/title.png ${WORK}/second/title.png
    RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two runs with the same seed drew different pictures")
endif()
