# Runs `vantor` on SCRIPT (headless, or in a window under Xvfb) in a fresh writable folder and
# checks the exit code, lines of the output and the files the script should have written.
#   -DVANTOR=... -DSCRIPT=... -DWORK=... -DEXPECT_CODE=0|1|2 [-DEXPECT_OUTPUT=text]
#   [-DEXPECT_OUTPUT2=text] [-DEXPECT_FILE=name]
#   [-DXVFB_RUN=path]: run in a window on a virtual display instead of headless
#   [-DSCENE=name]: start at that screen (--scene); [-DFRAMES=n]: stop after n frames
#   [-DLEVEL=n]: the battle of main level n (--level); [-DCLOCK=moment]: --clock
#   [-DGUIDE=1]: a new player with the new-player guide; otherwise --skip-guide, so a script
#   about something else is not held up by the guide's talks and highlights
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
if(DEFINED XVFB_RUN)
    set(launch ${XVFB_RUN} -a -s "-screen 0 800x1000x24" ${VANTOR})
else()
    set(launch ${VANTOR} --headless)
endif()
set(EXTRA_ARGS)
if(DEFINED SCENE)
    list(APPEND EXTRA_ARGS --scene ${SCENE})
endif()
if(DEFINED LEVEL)
    list(APPEND EXTRA_ARGS --level ${LEVEL})
endif()
if(DEFINED CLOCK)
    list(APPEND EXTRA_ARGS --clock ${CLOCK})
endif()
if(NOT GUIDE)
    list(APPEND EXTRA_ARGS --skip-guide)
endif()
if(DEFINED FRAMES)
    list(APPEND EXTRA_ARGS --frames ${FRAMES})
endif()
execute_process(
    COMMAND ${launch} --seed 1 --mute --writable ${WORK}/data ${EXTRA_ARGS} --script ${SCRIPT}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
message("${out}${err}")
# The sanitizers exit with status 1 too, which a script that is meant to fail also returns.
if("${out}${err}" MATCHES "SUMMARY: [A-Za-z]+Sanitizer")
    message(FATAL_ERROR "a sanitizer reported an error")
endif()
if(NOT code STREQUAL EXPECT_CODE)
    message(FATAL_ERROR "exit code ${code}, expected ${EXPECT_CODE}")
endif()
foreach(expected EXPECT_OUTPUT EXPECT_OUTPUT2)
    if(DEFINED ${expected})
        string(FIND "${out}${err}" "${${expected}}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the output lacks: ${${expected}}")
        endif()
    endif()
endforeach()
if(DEFINED EXPECT_FILE AND NOT EXISTS ${WORK}/${EXPECT_FILE})
    message(FATAL_ERROR "the script did not write ${EXPECT_FILE}")
endif()
