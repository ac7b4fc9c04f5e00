#!/bin/bash
# Drives the browser probe over a Flash page whose movie starts stopped, on the X display of
# its Xvfb session:
#   drive_flash_still.sh PROBE URL OUT X Y [SCRIPT [print]]
# sends SCRIPT (a "javascript:" address, loaded into view A as the print dialog sends its
# own) as soon as view A's page has loaded, and waits until the movie's blue button shows at
# X,Y of the view: the stilled movie has drawn its frame. With "print" it then waits until
# the page keeps that frame for the paper and prints A's page into the PDF printer's file.
# OUT receives "events", "stderr" and "failures". The waits are bounded in seconds.
set -u
. "$(dirname "$0")/probe_session.sh"
probe=$1 url=$2 out=$3 dx=$4 dy=$5 script=${6:-} print=${7:-}
until_seen() {
    local bound=$((SECONDS + $2))
    while [ $SECONDS -lt $bound ]; do
        grep -qx "$1" "$events" && return 0
        kill -0 $pid 2>/dev/null || return 1
        nap 0.05
    done
    return 1
}
probe_start "$probe" "$url" "$out"
grep -qx 'A Loaded' "$events" || fail "never loaded"
[ -n "$script" ] && echo "load $script" >>"$out/commands"
x=$((left + dx)) y=$((top + dy))
shown=0
movie_button_shown "$x" "$y" && shown=1
[ $shown = 1 ] || fail "never drawn: the movie's button"
if [ $shown = 1 ] && [ -n "$script" ]; then
    # The player answers as the page's first embed, with both of the plug-in's methods
    # ("answers", 616E7377657273).
    echo "load javascript:document.title=document.embeds.length===1&&typeof(document.embeds[0].StopPlay)==='function'&&typeof(document.embeds[0].GotoFrame)==='function'?'answers':'mute'" \
        >>"$out/commands"
    until_seen 'A UpdateTitle 616E7377657273' 10 || fail "no embed answers: StopPlay() and GotoFrame()"
fi
if [ $shown = 1 ] && [ -n "$print" ]; then
    # The page takes the title it is given, which the probe tells in hexadecimal: "kept"
    # (6B657074) once the frame kept for the paper is there.
    kept=0
    bound=$((SECONDS + 60))
    while [ $SECONDS -lt $bound ]; do
        echo "load javascript:document.title=document.getElementById('paper-frame')?'kept':'waiting'" \
            >>"$out/commands"
        until_seen 'A UpdateTitle 6B657074' 1 && kept=1 && break
    done
    [ $kept = 1 ] || fail "never kept for the paper: the movie's frame"
    echo print >>"$out/commands"
    until_seen 'done print' 120 || fail "never printed"
fi
probe_end
exit 0
