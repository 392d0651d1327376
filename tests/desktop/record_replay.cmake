# Records ten seconds of a scripted battle of level 1 and replays it: as recorded it matches; with one touch
# moved by a point it diverges at the frame after that touch; with a changed end store it names
# the key; cut short it is refused with its line; from a saved profile it matches too; a
# non-empty --writable is refused.
#   -DVANTOR=... -DSCRIPTS=... -DWORK=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expect_code)
    execute_process(COMMAND ${VANTOR} ${ARGN}
        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL expect_code)
        message(FATAL_ERROR "${ARGN}: status ${code}, wanted ${expect_code}:\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in text wanted)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "wanted \"${wanted}\" in:\n${text}")
    endif()
endfunction()

set(battle --headless --mute --seed 1 --scene battle --level 1 --skip-guide
    --script ${SCRIPTS}/battle_drags.vts)

# As recorded.
run(0 ${battle} --writable ${WORK}/fresh --record ${WORK}/level1.rec)
run(0 --replay ${WORK}/level1.rec)
expect_in("${out}" "the replay matches its recording")
expect_in("${out}" "(601 frames, ending on GameScene)")
file(READ ${WORK}/level1.rec recording)

# The 100th finger move one point higher: the frame after it is the first to differ.
string(REGEX MATCHALL "\ntouch moved 0 [-0-9.e]+ [-0-9.e]+\n" moves "${recording}")
list(GET moves 99 move)
string(FIND "${recording}" "${move}" at)
string(SUBSTRING "${recording}" 0 ${at} before)
string(REGEX MATCHALL "\nf [0-9a-f]+" frames "${before}")
list(LENGTH frames ran)
math(EXPR diverges "${ran} + 1")
string(REGEX REPLACE "^\ntouch moved 0 ([-0-9.e]+) ([0-9]+)\n$" "\\2" y "${move}")
math(EXPR higher "${y} + 1")
string(REGEX REPLACE "^\ntouch moved 0 ([-0-9.e]+) [0-9]+\n$" "\ntouch moved 0 \\1 ${higher}\n"
    new_move "${move}")
string(LENGTH "${move}" move_length)
math(EXPR after_at "${at} + ${move_length}")
string(SUBSTRING "${recording}" ${after_at} -1 after)
file(WRITE ${WORK}/moved.rec "${before}${new_move}${after}")
run(1 --replay ${WORK}/moved.rec)
expect_in("${err}" "diverged at frame ${diverges}: ")

# The end store is compared key by key.
string(REGEX REPLACE "\nfinal resetFlag false\n" "\nfinal resetFlag true\n" changed
    "${recording}")
file(WRITE ${WORK}/store.rec "${changed}")
run(1 --replay ${WORK}/store.rec)
expect_in("${err}" "store resetFlag: recorded \"true\", replayed \"false\"")

# A recording cut short is refused with its file and line, and nothing runs.
string(FIND "${recording}" "\nend " end_at)
math(EXPR cut_length "${end_at} + 1")
string(SUBSTRING "${recording}" 0 ${cut_length} cut)
string(REGEX MATCHALL "\n" newlines "${cut}")
list(LENGTH newlines last_line)
file(WRITE ${WORK}/cut.rec "${cut}")
run(2 --replay ${WORK}/cut.rec)
expect_in("${err}" "cut.rec:${last_line}: the recording has no end line")

# A saved profile: the recording starts from it, and so does its replay.
run(0 --headless --mute --seed 2 --writable ${WORK}/saved --script ${SCRIPTS}/saved_profile.vts)
run(0 ${battle} --writable ${WORK}/saved --record ${WORK}/saved.rec)
file(READ ${WORK}/saved.rec saved)
expect_in("${saved}" "\nprofile saved\n")
expect_in("${saved}" "\nstore money_jinbi 5000\n")
run(0 --replay ${WORK}/saved.rec --writable ${WORK}/replayed)
expect_in("${out}" "the replay matches its recording")

# A replay's folder starts empty.
run(2 --replay ${WORK}/saved.rec --writable ${WORK}/saved)
expect_in("${err}" "a replay starts from an empty folder")
