#!/usr/bin/env bash
# Records two runs in a real window driven by real mouse events (xdotool, under Xvfb: the title's
# start button, a drag in a battle) and replays each headless: both must end as the window did,
# frame for frame, with the same store.
#   window_record.sh VANTOR WORK   (inside xvfb-run)
set -euo pipefail
vantor="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "window_record: $*" >&2
    for out in "$work"/*.out; do
        echo "--- $out" >&2
        cat "$out" >&2
    done
    exit 1
}

# The game's window once it is on the screen.
game_window() {
    timeout 30 xdotool search --sync --onlyvisible --name '^Vantor$' | head -n 1
}

# The title (a fixed seed): the loading screen takes 6 s of game time, then the start button
# (centre 532.5, 512.5 in design coordinates: 222, 586 in the 450 x 800 window).
"$vantor" --seed 3 --mute --skip-guide --seconds 14 --writable "$work/title" \
    --record "$work/title.rec" >"$work/title.out" 2>&1 &
game=$!
window="$(game_window)" || fail "the title's window did not appear"
sleep 10
xdotool mousemove --window "$window" 222 586 click 1
wait "$game" || fail "the title run failed"

# A battle (the recording picks its own seed and clock): the hero dragged left and right.
"$vantor" --mute --scene battle --level 1 --skip-guide --seconds 8 --writable "$work/battle" \
    --record "$work/battle.rec" >"$work/battle.out" 2>&1 &
game=$!
window="$(game_window)" || fail "the battle's window did not appear"
sleep 3
xdotool mousemove --window "$window" 225 600 mousedown 1
for x in 210 190 170 150 170 190 210 230 250 270 290 270 250; do
    sleep 0.1
    xdotool mousemove --window "$window" "$x" 600
done
xdotool mouseup 1
wait "$game" || fail "the battle run failed"

grep -q '^end [0-9]* PlaneConfigScene$' "$work/title.rec" ||
    fail "the start button's click did not reach the hangar: $(grep '^end' "$work/title.rec")"
grep -q '^touch began 0 ' "$work/title.rec" || fail "no click recorded on the title"
[ "$(grep -c '^touch moved 0 ' "$work/battle.rec")" -ge 5 ] || fail "no drag recorded"
grep -q '^seed ' "$work/battle.rec" || fail "the battle's recording has no seed"

for name in title battle; do
    "$vantor" --replay "$work/$name.rec" >"$work/$name-replay.out" 2>&1 ||
        fail "the $name recording does not replay headless as it ran in the window"
done
echo "window_record: both window recordings replay headless to the same end and store"
