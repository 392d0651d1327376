# Synthesises one sound: cmake -DSOX=sox -DLAME=lame -DRECIPE=name.sox -DOUTPUT=name.mp3
# -P make_sound.cmake.
#
# A recipe is the argument list of `sox -n -r 44100 -c 2 out.wav ARGS`: the synth generators and
# the effects after them, spread over lines as wanted; "#" starts a comment line. The WAV is then
# encoded by lame at 128 kbit/s. A missing tool stops the build with the package to install.
foreach(pair "SOX;sox;sox" "LAME;lame;lame")
    list(GET pair 0 var)
    list(GET pair 1 name)
    list(GET pair 2 package)
    if(NOT ${var} OR ${var} MATCHES "NOTFOUND$" OR NOT EXISTS "${${var}}")
        message(FATAL_ERROR "${name} is missing: install ${package} to build ${OUTPUT}")
    endif()
endforeach()

file(STRINGS ${RECIPE} lines)
set(arguments)
foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(APPEND arguments ${words})
endforeach()
if(NOT arguments)
    message(FATAL_ERROR "${RECIPE}: the recipe holds no sox arguments")
endif()

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
set(wav ${OUTPUT}.wav)
execute_process(
    COMMAND ${SOX} -n -r 44100 -c 2 -b 16 ${wav} ${arguments}
    RESULT_VARIABLE result
    ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    file(REMOVE ${wav})
    message(FATAL_ERROR "sox failed on ${RECIPE}: ${error}")
endif()
execute_process(
    COMMAND ${LAME} --quiet -b 128 ${wav} ${OUTPUT}.part
    RESULT_VARIABLE result
    ERROR_VARIABLE error)
file(REMOVE ${wav})
if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "lame failed on ${RECIPE}: ${error}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
