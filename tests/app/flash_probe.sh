# Sourced by the drivers of the browser probe over a Flash page, after nap.sh, with the
# output folder in $out:
#   start_probe PROBE URL   starts the probe on the page: its events go to $out/events
#                           (named by $events), its errors to $out/stderr, it reads its
#                           commands from $out/commands, and its process is $pid;
#   fail TEXT               notes a failure in $out/failures;
#   movie_button_shown X Y  answers whether the screen shows the sample movie's blue button
#                           at the screen point X,Y, looking again (the screenshot kept as
#                           "movie.png") for at most 300 seconds while the probe runs.
start_probe() {
    events=$out/events
    : >"$out/commands"
    unset VQ_DISPLAY
    "$1" "$2" "$out/commands" >"$events" 2>"$out/stderr" &
    pid=$!
}
fail() {
    echo "$1" >>"$out/failures"
}
movie_button_shown() {
    local bound=$((SECONDS + 300)) blue
    while [ $SECONDS -lt $bound ]; do
        import -window root "png:$out/movie.png" 2>/dev/null
        blue=$(convert "$out/movie.png" -format "%[fx:p{$1,$2}.b>0.6 && p{$1,$2}.r<0.2 && p{$1,$2}.g<0.35]" info: 2>/dev/null)
        [ "$blue" = 1 ] && return 0
        kill -0 $pid 2>/dev/null || return 1
        nap 0.1
    done
    return 1
}
