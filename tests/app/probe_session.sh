# Sourced by the drivers of the browser probe: starts it and ends it on their behalf.
# probe_start PROBE URL OUT: starts the probe on URL, the commands it reads going to
# OUT/commands, and waits (two minutes at most) until view A has loaded; sets pid, events,
# left and top (view A's corner on the screen). fail and stage write OUT's "failures" and
# "timings". probe_end quits the probe and adds the timings to the failures, if any.
# movie_button_shown X Y [URL] answers whether the screen shows the sample movie's blue
# button at the screen point X,Y, looking again (the screenshot kept as "movie.png") for at
# most 300 seconds while the probe runs. Given URL, a button still undrawn after 120 seconds
# has view A load URL again, once (the stage "reloaded"): a player that failed to start
# draws nothing however long it is given (docs/ci.md).
. "$(dirname "${BASH_SOURCE[0]}")/../support/nap.sh"
probe_start() {
    probe_out=$3
    events=$probe_out/events
    : >"$probe_out/commands"
    unset VQ_DISPLAY
    SECONDS=0
    "$1" "$2" "$probe_out/commands" >"$events" 2>"$probe_out/stderr" &
    pid=$!
    while [ $SECONDS -lt 120 ]; do
        grep -q '^rect ' "$events" && grep -qx 'A Loaded' "$events" && break
        kill -0 $pid 2>/dev/null || break
        nap 0.05
    done
    stage loaded
    read -r _ left top _ < <(grep '^rect ' "$events")
    left=${left:-0} top=${top:-0}
}
fail() {
    echo "$1" >>"$probe_out/failures"
}
movie_button_shown() {
    local bound=$((SECONDS + 300)) reload=$((SECONDS + 120)) url=${3:-} blue
    while [ $SECONDS -lt $bound ]; do
        if [ -n "$url" ] && [ $SECONDS -ge $reload ]; then
            echo "load $url" >>"$probe_out/commands"
            stage reloaded
            url=
        fi
        blue=$(screen_fx "p{$1,$2}.b>0.6 && p{$1,$2}.r<0.2 && p{$1,$2}.g<0.35")
        if [ "$blue" = 1 ]; then
            import -window root "png:$probe_out/movie.png" 2>/dev/null
            return 0
        fi
        kill -0 $pid 2>/dev/null || break
        nap 0.1
    done
    import -window root "png:$probe_out/movie.png" 2>/dev/null
    return 1
}
# screen_fx EXPRESSION...: each ImageMagick fx expression's value over the screen as it is
# now, on one line. One process reads the screen and writes no picture: a wait looks ten
# times a second, and a screenshot written and read again at each look took twice the CPU.
screen_fx() {
    local format=
    for e in "$@"; do
        format+="%[fx:$e] "
    done
    import -window root -format "${format% }" info: 2>/dev/null
}
stage() {
    echo "$1 ${SECONDS}s" >>"$probe_out/timings"
}
probe_end() {
    echo quit >>"$probe_out/commands"
    wait $pid
    echo "exit $?" >>"$events"
    stage ended
    if [ -s "$probe_out/failures" ]; then
        cat "$probe_out/timings" >>"$probe_out/failures"
    fi
}
