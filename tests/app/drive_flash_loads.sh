#!/bin/bash
# Drives the browser probe over a Flash page that is asked for more while it plays:
#   drive_flash_loads.sh PROBE URL OUT NEXT FIRST THEN [CLICK]
# waits until view A shows the first movie (FIRST, "X:Y:R:G:B", a point of the view and
# its colour), then hands the probe the commands of the file NEXT all at once, as a pane
# hands the view its scripts in one go, and waits until the view shows what they lead to
# (THEN, such points apart by ","); a line of NEXT "until X:Y:R:G:B" first waits for that
# point's colour, a line "nap S" S seconds. A point gone red-orange is the player's message of a movie it could not
# read over the player. Given CLICK ("X:Y"), the point is then clicked
# (again while unanswered) until the page sends a notification. OUT receives "events",
# "stderr", "failures", "timings" and the last screenshot, "shown.png". The waits are
# bounded in seconds.
set -u
. "$(dirname "$0")/probe_session.sh"
probe=$1 url=$2 out=$3 next=$4 first=$5 then=$6 click=${7:-}
# shows_fx X:Y:R:G:B: the fx expression of the screen having about that colour at that point
# of the view; message_fx X:Y[:...]: of the point gone red-orange.
shows_fx() {
    local x y r g b
    IFS=: read -r x y r g b <<<"$1"
    x=$((left + x)) y=$((top + y))
    echo "abs(p{$x,$y}.r*255-$r)<25 && abs(p{$x,$y}.g*255-$g)<25 && abs(p{$x,$y}.b*255-$b)<25"
}
message_fx() {
    local x y
    IFS=: read -r x y _ <<<"$1"
    x=$((left + x)) y=$((top + y))
    echo "p{$x,$y}.r>0.9 && p{$x,$y}.g<0.67 && p{$x,$y}.b<0.43"
}
# shown_within X:Y:R:G:B: the view comes to show that colour at that point (300 s at most).
shown_within() {
    local bound=$((SECONDS + 300))
    while [ $SECONDS -lt $bound ]; do
        [ "$(screen_fx "$(shows_fx "$1")")" = 1 ] && return 0
        kill -0 $pid 2>/dev/null || return 1
        nap 0.1
    done
    return 1
}
probe_start "$probe" "$url" "$out"
drawn=0
shown_within "$first" && drawn=1
stage drawn
if [ $drawn = 1 ]; then
    # A line "until X:Y:R:G:B" of NEXT waits for the view to show that, the lines before it
    # handed over.
    while IFS= read -r line; do
        case $line in
        until\ *)
            shown_within "${line#until }" || {
                fail "never shown: ${line#until }"
                break
            }
            ;;
        # "nap S": the page left to itself S seconds, as a person lingers elsewhere.
        nap\ *) nap "${line#nap }" ;;
        *) echo "$line" >>"$out/commands" ;;
        esac
    done <"$next"
    reached=0
    bound=$((SECONDS + 300))
    [ -s "$out/failures" ] && bound=0
    # Each point's message and colour, read in one look at the screen.
    expressions=()
    for point in ${then//,/ }; do
        expressions+=("$(message_fx "$point")" "$(shows_fx "$point")")
    done
    while [ $SECONDS -lt $bound ] && [ $reached = 0 ]; do
        read -ra values <<<"$(screen_fx "${expressions[@]}")"
        reached=1
        i=0
        for point in ${then//,/ }; do
            if [ "${values[i]:-0}" = 1 ]; then
                fail "the player's message over the movie at $point"
                break 2
            fi
            [ "${values[i + 1]:-0}" = 1 ] || reached=0
            i=$((i + 2))
        done
        kill -0 $pid 2>/dev/null || break
        [ $reached = 1 ] || nap 0.1
    done
    [ $reached = 1 ] || [ -s "$out/failures" ] || fail "never shown: $then"
    stage shown
    if [ $reached = 1 ] && [ -n "$click" ]; then
        IFS=: read -r cx cy <<<"$click"
        # A loaded machine's player may miss a click that comes as soon as it has drawn:
        # clicked again every fifteen seconds, the pointer entering anew, two minutes at most.
        bound=$((SECONDS + 120))
        while [ $SECONDS -lt $bound ] && ! grep -q ' Observe ' "$events"; do
            xdotool mousemove $((left + 2)) $((top + 2)) sleep 0.2 mousemove $((left + cx)) $((top + cy)) \
                sleep 0.2 click 1
            clicked=$((SECONDS + 15))
            while [ $SECONDS -lt $clicked ] && ! grep -q ' Observe ' "$events"; do
                kill -0 $pid 2>/dev/null || break 2
                nap 0.05
            done
        done
        grep -q ' Observe ' "$events" || fail "never answered: the click at $click"
    fi
else
    fail "never drawn: $first"
fi
stage answered
import -window root "png:$out/shown.png" 2>/dev/null
probe_end
exit 0
