#!/bin/bash
# Drives the browser probe over a Flash page on the X display of its Xvfb session:
#   drive_flash.sh PROBE URL OUT [X Y]
# waits until view A shows a movie's blue button at X,Y of the view (the player has loaded
# and drawn the movie; by default the middle of the sample movie), keeps that screenshot as
# "movie.png", clicks the button (again while it goes unanswered) and waits for the page's
# notification. OUT receives "events", "stderr", "failures" and "timings": the second at which
# each stage ended, which tells a loaded machine's slow player from one that never answered.
# The waits are bounded in seconds, not in rounds: a round's screenshot takes ten times as
# long on a loaded machine.
set -u
. "$(dirname "$0")/probe_session.sh"
probe=$1 url=$2 out=$3 dx=${4:-160} dy=${5:-140}
answered() {
    grep -q ' Observe ' "$events"
}
probe_start "$probe" "$url" "$out"
x=$((left + dx)) y=$((top + dy))
shown=0
movie_button_shown "$x" "$y" "$url" && shown=1
stage drawn
if [ $shown = 1 ]; then
    # Under load the player can miss a click that comes as soon as it has drawn, and can
    # take seconds to answer one: click again every fifteen seconds, for at most two
    # minutes, until the page answers. The pointer leaves the button between clicks, so
    # that each click comes with the pointer entering the button again.
    answerBound=$((SECONDS + 120))
    while [ $SECONDS -lt $answerBound ] && ! answered; do
        xdotool mousemove $((x - dx + 2)) $((y - dy + 2)) sleep 0.2 mousemove "$x" "$y" sleep 0.2 click 1
        stage clicked
        clickBound=$((SECONDS + 15))
        while [ $SECONDS -lt $clickBound ] && ! answered; do
            kill -0 $pid 2>/dev/null || break 2
            nap 0.05
        done
    done
    answered || fail "never answered: the movie's button"
else
    fail "never drawn: the movie's button"
fi
stage answered
probe_end
exit 0
