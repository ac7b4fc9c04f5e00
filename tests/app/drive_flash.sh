#!/bin/bash
# Drives the browser probe over a Flash page on the X display of its Xvfb session:
#   drive_flash.sh PROBE URL OUT [X Y]
# waits until view A shows a movie's blue button at X,Y of the view (the player has loaded
# and drawn the movie; by default the middle of the sample movie), keeps that screenshot as
# "movie.png", clicks the button (again if it goes unanswered) and waits for the page's
# notification. OUT receives "events", "stderr" and "failures".
set -u
probe=$1 url=$2 out=$3 dx=${4:-160} dy=${5:-140}
events=$out/events
: >"$out/commands"
unset VQ_DISPLAY
"$probe" "$url" "$out/commands" >"$events" 2>"$out/stderr" &
pid=$!
fail() {
    echo "$1" >>"$out/failures"
}
for _ in $(seq 1 400); do
    grep -q '^rect ' "$events" && grep -qx 'A Loaded' "$events" && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
done
read -r _ left top _ < <(grep '^rect ' "$events")
x=$((${left:-0} + dx)) y=$((${top:-0} + dy))
shown=0
for _ in $(seq 1 300); do
    import -window root "png:$out/movie.png" 2>/dev/null
    blue=$(convert "$out/movie.png" -format "%[fx:p{$x,$y}.b>0.6 && p{$x,$y}.r<0.2 && p{$x,$y}.g<0.35]" info: 2>/dev/null)
    [ "$blue" = 1 ] && shown=1 && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if [ $shown = 1 ]; then
    # Under load the player can miss a click that comes as soon as it has drawn, and can
    # take seconds to answer one: click again, at most three times, until the page answers.
    for _ in 1 2 3; do
        xdotool mousemove "$x" "$y" click 1
        for _ in $(seq 1 300); do
            grep -q ' Observe ' "$events" && break
            sleep 0.05
        done
        grep -q ' Observe ' "$events" && break
    done
else
    fail "never drawn: the movie's button"
fi
echo quit >>"$out/commands"
wait $pid
echo "exit $?" >>"$events"
