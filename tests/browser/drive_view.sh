#!/bin/bash
# Drives the browser probe on the X display of its Xvfb session. Five runs:
#   drive_view.sh view PROBE PAGES OUT           PAGES is the Windows path of the test pages'
#       folder (with "/"): pages shown, resized, hidden, navigated (the history menu too),
#       searched, copied and a page's notification clicked;
#   drive_view.sh engine PROBE URL OTHER PORT OUT [TRACE EVENT...]  the probe's engine
#       behind the proxy on 127.0.0.1:PORT shows URL in both views, then OTHER in B; the
#       notification link at the top left of each page is clicked, B's first. Pages that
#       act by themselves name what ends the run instead: TRACE in the probe's standard
#       error ("-": none awaited) and each EVENT among its events, with no click;
#   drive_view.sh questions PROBE PAGES OUT      the script of page4 puts its questions when
#       its link is clicked; each dialog is answered with real clicks, one with typed text;
#   drive_view.sh login PROBE PAGES URL OUT      A loads URL, whose server asks for a name
#       and password for the realm "Abonnes": "anne" and "s3cret" are typed in the dialog,
#       VQ_DRIVE_READER_PAUSE seconds after it shows when that is set;
#   drive_view.sh fetch PROBE PAGES URL OUT      the same question, asked by a blocking load
#       of URL (the probe's "fetch"); "fetchobserve" starts that load when page3's
#       notification link is clicked, inside the engine's signal.
#   drive_view.sh popup PROBE PAGES OUT           page5's link opens its next window on each
#       click (four in all); each is found on the X display by its page's title, described
#       with xwininfo into OUT/windowN, clicked in its middle to close itself, and what is
#       still shown under that title written to OUT/leftN;
#   drive_view.sh cover PROBE PAGES OUT          A's page is painted red, its view covered
#       and hidden, the page painted green unseen, and the view shown again, its page busy
#       for a while before it can draw: the screens
#       taken until the green shows are kept as OUT/againN.png, and one showing the red is a
#       failure; then covered and hidden again, painted yellow unseen, and shown again, its
#       page drawing its first frame and only then busy for seconds: the screens until the
#       yellow shows (OUT/firstN.png) show none of the green;
#   drive_view.sh drawn PROBE PAGES URL OUT      A's view hidden, then in one command a script
#       put off in A's page until the window's shown pages have drawn and B asked for URL
#       (a page slow to end its load): the script's title comes after B's page has loaded;
#   drive_view.sh crash PROBE PAGES OUT          the engine's page processes are killed once
#       both views show page1, then again once they have loaded it again; "shown.png" is
#       the screen after the first time.
#   drive_view.sh stall PROBE PAGES OUT          the engine's network process stopped, as a
#       starved machine holds it, while B loads page4, for three of the program's waits for a
#       server (VQ_PROBE_NET_WAIT, in ms), then let go: B's page4 title is awaited;
#   drive_view.sh context PROBE PAGES OUT        A's page selected and right-clicked as a person
#       does, the button let go once the probe's real menu is up: "menu stayed" or "menu
#       closed" in OUT/menu after a moment, then the menu closed with Escape.
# OUT is a folder for the probe's output ("events", "stderr"), the screenshots and
# "failures". Waits poll the probe's output with a deadline.
set -u
. "$(dirname "$0")/../support/nap.sh"
mode=$1
probe=$2
if [ "$mode" = engine ]; then
    url=$3 other=$4 port=$5 out=$6
    shift 6
    awaited_trace=${1:-} awaited_events=("${@:2}")
elif [ "$mode" = questions ]; then
    pages=$3 out=$4 url="file:///$3/page4.html" port=""
elif [ "$mode" = popup ]; then
    pages=$3 out=$4 url="file:///$3/page5.html" port=""
elif [ "$mode" = drawn ]; then
    pages=$3 slow=$4 out=$5 url="file:///$3/page1.html" port=""
elif [ "$mode" = crash ] || [ "$mode" = stall ]; then
    pages=$3 out=$4 url="file:///$3/page1.html" port=""
elif [ "$mode" = login ] || [ "$mode" = fetch ] || [ "$mode" = fetchobserve ]; then
    pages=$3 login=$4 out=$5 url="file:///$3/page1.html" port=""
    [ "$mode" = fetchobserve ] && url="file:///$3/page3.html"
else
    pages=$3 out=$4 url="file:///$3/page1.html" port=""
fi
commands=$out/commands
events=$out/events
: >"$commands"
unset VQ_DISPLAY
# shellcheck disable=SC2086
"$probe" "$url" "$commands" $port >"$events" 2>"$out/stderr" &
pid=$!

fail() {
    echo "$1" >>"$out/failures"
}
# Waits until the events hold the line (fixed text) at least N times.
wait_for() {
    local line=$1 count=${2:-1}
    for _ in $(seq 1 400); do
        [ "$(grep -cxF -- "$line" "$events")" -ge "$count" ] && return 0
        kill -0 $pid 2>/dev/null || break
        nap 0.05
    done
    fail "never: $line ($count)"
    return 1
}
send() {
    echo "$1" >>"$commands"
    wait_for "done $1" "${2:-1}"
}
# The probe's hexadecimal of a text, in the program's Windows-1252.
hex() { printf '%s' "$1" | iconv -f UTF-8 -t CP1252 | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }
shot() {
    import -window root "png:$out/$1.png" 2>/dev/null
}
# True when the screenshot's rectangle (x y width height) holds no dark pixel.
clear_in() {
    local min
    min=$(convert "$out/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:minima]' info: 2>/dev/null)
    awk -v m="${min:-0}" 'BEGIN { exit !(m > 0.4) }'
}
# True when the screenshot's rectangle holds dark pixels (a page's text).
dark_in() {
    local min
    min=$(convert "$out/$1.png" -crop "$4x$5+$2+$3" +repage -colorspace gray -format '%[fx:minima]' info: 2>/dev/null)
    awk -v m="${min:-1}" 'BEGIN { exit !(m < 0.4) }'
}
# Takes the shot until the rectangle is clear and, when a second one is given, that one
# shows the page: WebKit draws in its own time.
shot_until_clear() {
    for _ in $(seq 1 100); do
        shot "$1"
        if clear_in "$1" "$2" "$3" "$4" "$5" && { [ $# -lt 9 ] || dark_in "$1" "$6" "$7" "$8" "$9"; }; then
            return 0
        fi
        nap 0.1
    done
    fail "never clear: $1"
}
# Takes the shot until the rectangle shows the page.
shot_until_dark() {
    for _ in $(seq 1 100); do
        shot "$1"
        dark_in "$1" "$2" "$3" "$4" "$5" && return 0
        nap 0.1
    done
    fail "never shown: $1"
}
click() {
    xdotool mousemove "$1" "$2" click "${3:-1}"
}

wait_for "A Loaded" && wait_for "B Loaded" || { kill $pid; exit 0; }
read -r _ left top right bottom < <(grep '^rect ' "$events")
if [ "$mode" = context ]; then
    send realmenu
    send selectall
    windows=$(xdotool search --onlyvisible --classname '^browser_probe$' 2>/dev/null | wc -l)
    shown() { [ "$(xdotool search --onlyvisible --classname '^browser_probe$' 2>/dev/null | wc -l)" -gt "$windows" ]; }
    # A press of the window's own first, beside the view, as on the way to the page, and
    # some while before the right click. GTK lets a release close a menu half a second
    # after its press: a menu slower than that to come up is tried again.
    verdict="menu slow"
    for try in 1 2 3; do
        click $((left - 5)) $((top - 5))
        nap 1
        xdotool mousemove $((left + 50)) $((top + 40)) mousedown 3
        pressed=$(date +%s%N)
        up=
        for _ in $(seq 1 200); do shown && up=1 && break; nap 0.02; done
        xdotool mouseup 3
        [ -n "$up" ] || { fail "no menu"; break; }
        if [ $((($(date +%s%N) - pressed) / 1000000)) -lt 400 ]; then
            verdict="menu stayed"
            for _ in $(seq 1 15); do
                nap 0.1
                shown || { verdict="menu closed"; break; }
            done
        fi
        shown && xdotool key Escape
        for _ in $(seq 1 200); do [ "$(grep -c '^menuanswer ' "$events")" -ge "$try" ] && break; nap 0.05; done
        [ "$verdict" = "menu slow" ] || break
    done
    # Not in the events: the probe writes there at its own place, over what others add.
    echo "$verdict" >"$out/menu"
    for _ in $(seq 1 200); do grep -q '^menuanswer ' "$events" && break; nap 0.05; done
    send quit || kill $pid
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
if [ "$mode" = engine ]; then
    send "loadb $other"
    wait_for "B Loaded" 2
    if [ -n "$awaited_trace" ]; then
        awaited() {
            [ "$awaited_trace" = - ] || grep -qF -- "$awaited_trace" "$out/stderr" || return 1
            local e
            for e in "${awaited_events[@]}"; do grep -qxF -- "$e" "$events" || return 1; done
        }
        for _ in $(seq 1 600); do
            awaited && break
            nap 0.05
        done
        awaited || fail "never: $awaited_trace ${awaited_events[*]}"
        send quit
        wait $pid
        echo "exit $?" >>"$events"
        exit 0
    fi
    # B's refusal goes to standard error and A's notification to the events, each in the
    # engine's own time: a click the page was not ready for yet is made again.
    b_refused() { grep -q '#observe address refused' "$out/stderr"; }
    a_observed() { grep -q ' Observe ' "$events"; }
    for i in $(seq 0 599); do
        b_refused && a_observed && break
        if [ $((i % 40)) -eq 0 ]; then
            b_refused || click $((left + 410 + 100)) $((top + 50))
            a_observed || click $((left + 100)) $((top + 50))
        fi
        nap 0.05
    done
    send quit
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
nbsp=$'\xc2\xa0'
# The probe's line for the dialog asking that message, once it is up.
asked() {
    local line
    for _ in $(seq 1 400); do
        line=$(grep "^dialog $(hex "$1")\( \|$\)" "$events" | tail -n 1)
        [ -n "$line" ] && { echo "$line"; return 0; }
        nap 0.05
    done
    fail "never asked: $1"
    return 1
}
# Clicks the item of the dialog's line.
press() {
    local at
    at=$(tr ' ' '\n' <<<"$1" | grep "^$2:" | cut -d: -f2)
    [ -n "$at" ] || { fail "no item $2 in: $1"; return 1; }
    click "${at%,*}" "${at#*,}"
}
if [ "$mode" = login ] || [ "$mode" = fetch ] || [ "$mode" = fetchobserve ]; then
    # A page's question names the host; a blocking load's names its port too.
    server=127.0.0.1 answered='^A UpdateTitle 6F7576657274'
    if [ "$mode" != login ]; then
        server=${login#http://} answered='^fetched '
        server=${server%%/*}
        if [ "$mode" = fetch ]; then
            echo "fetch $login" >>"$commands"
        else
            send "fetchonobserve $login"
            click $((left + 100)) $((top + 50))
        fi
    else
        echo "load $login" >>"$commands"
    fi
    if line=$(asked "Entrez le nom et le mot de passe de «$nbsp""Abonnes$nbsp» sur $server."); then
        # A reader slower than the wait for a server's answer, when the test asks for one.
        [ -n "${VQ_DRIVE_READER_PAUSE:-}" ] && nap "$VQ_DRIVE_READER_PAUSE"
        press "$line" 933
        xdotool type --delay 40 anne
        press "$line" 935
        xdotool type --delay 40 s3cret
        press "$line" 940
    fi
    for _ in $(seq 1 200); do grep -q "$answered" "$events" && break; nap 0.05; done
    send quit || kill $pid
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
if [ "$mode" = cover ]; then
    # colour_is SHOT R G B: the middle of A's page has about that colour.
    colour_is() {
        [ "$(convert "$out/$1.png" -format "%[fx:abs(p{$(((left + right) / 2)),$(((top + bottom) / 2))}.r*255-$2)<40 && \
abs(p{$(((left + right) / 2)),$(((top + bottom) / 2))}.g*255-$3)<40 && \
abs(p{$(((left + right) / 2)),$(((top + bottom) / 2))}.b*255-$4)<40]" info: 2>/dev/null)" = 1 ]
    }
    # A page's script runs in the page's own time: the colour is also the page's title,
    # whose change the probe tells.
    paint() {
        send "load javascript:document.documentElement.style.background='$1';document.body.style.visibility='hidden';document.title='$1';void(0)"
        wait_for "A UpdateTitle $(hex "$1")"
    }
    paint red
    for _ in $(seq 1 100); do
        shot painted
        colour_is painted 255 0 0 && break
        nap 0.1
    done
    colour_is painted 255 0 0 || fail "never red"
    # shown_again NAME SCRIPT OLD NEW: A's view covered and hidden once it has drawn OLD (an
    # "R G B"), SCRIPT run and the page painted NEW unseen, then the view shown again: the
    # screens (OUT/NAMEn.png) until the page's NEW shows, none of which may show OLD.
    shown_again() {
        local n seen=0
        send cover
        send hide
        for _ in $(seq 1 100); do
            shot hidden
            # shellcheck disable=SC2086
            colour_is hidden $3 || break
            nap 0.1
        done
        send "load javascript:$2;document.title='$1';void(0)"
        wait_for "A UpdateTitle $(hex "$1")"
        paint "$4"
        send show
        for n in $(seq 1 200); do
            shot "$1$n"
            # shellcheck disable=SC2086
            colour_is "$1$n" $3 && fail "the page left shown again: $1$n.png"
            # shellcheck disable=SC2086
            colour_is "$1$n" $5 && { seen=1; break; }
        done
        [ $seen = 1 ] || fail "never $4 once shown again"
    }
    # The page busy for seconds before it can draw, as a movie's player on a loaded machine
    # may be; then the page drawing its first frame, busy only after it: the cover may come
    # off at that frame, which is the page's, never at the drawing left.
    shown_again again "document.addEventListener('visibilitychange',function(){if(!document.hidden)for(t=Date.now();Date.now()-t<3000;);})" \
        "255 0 0" lime "0 255 0"
    shown_again first "document.addEventListener('visibilitychange',function(){if(!document.hidden)requestAnimationFrame(function(){c=new(MessageChannel);c.port1.onmessage=function(){for(t=Date.now();Date.now()-t<3000;);};c.port2.postMessage(0);});})" \
        "0 255 0" yellow "255 255 0"
    send quit
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
if [ "$mode" = drawn ]; then
    send hide
    send "drawnloadb $slow"
    if wait_for "A UpdateTitle $(hex drawn)" && wait_for "B Loaded" 2; then
        loaded=$(grep -nxF "B Loaded" "$events" | sed -n 2p | cut -d: -f1)
        ran=$(grep -nxF "A UpdateTitle $(hex drawn)" "$events" | head -1 | cut -d: -f1)
        [ "$ran" -lt "$loaded" ] && fail "the script ran before B's page had loaded"
    fi
    send quit || kill $pid
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
# The engine's processes of that name under the probe (its children, or a sandbox's).
engine_processes() {
    ps -eo pid=,ppid=,comm= | awk -v root=$pid -v wanted="$1" '
        { parent[$1] = $2; name[$1] = $3 }
        END {
            for (p in parent) {
                if (name[p] !~ wanted) continue
                for (q = parent[p]; q > 1; q = parent[q])
                    if (q == root) { print p; break }
            }
        }'
}
if [ "$mode" = stall ]; then
    network=$(engine_processes '^WebKitNetworkP')
    if [ -z "$network" ]; then
        fail "no network process"
    else
        # shellcheck disable=SC2086
        kill -STOP $network
        send "loadb file:///$pages/page4.html"
        nap $((3 * ${VQ_PROBE_NET_WAIT:-30000} / 1000))
        # shellcheck disable=SC2086
        kill -CONT $network
        wait_for "B UpdateTitle $(hex Questions)"
    fi
    send quit
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
if [ "$mode" = crash ]; then
    # The page processes; killed, they end as a crash does.
    kill_pages() {
        local pages
        pages=$(engine_processes '^WebKitWebProces')
        [ -n "$pages" ] || { fail "no page process"; return 1; }
        # shellcheck disable=SC2086
        kill -KILL $pages
    }
    if kill_pages && wait_for "A Loaded" 2 && wait_for "B Loaded" 2; then
        shot_until_dark shown $((left + 10)) $((top + 10)) 380 280
        kill_pages
        # Ended again, the pages stay as they are: what the probe reports after a moment.
        for _ in $(seq 1 100); do
            [ "$(grep -c "process crashed" "$out/stderr")" -ge 4 ] && break
            nap 0.05
        done
        nap 2
    fi
    send quit
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
if [ "$mode" = popup ]; then
    opened() {
        xdotool search --onlyvisible --name '^Ouverte$' 2>/dev/null
    }
    # Clicks at X Y until the events hold the line N times (again when a loaded machine
    # lost the click).
    click_until() {
        for _ in 1 2 3; do
            click "$1" "$2"
            for _ in $(seq 1 100); do
                [ "$(grep -cxF -- "$3" "$events")" -ge "$4" ] && return 0
                nap 0.1
            done
        done
        wait_for "$3" "$4"
    }
    for i in 1 2 3 4; do
        click_until $((left + 100)) $((top + 50)) "C Loaded" "$i" || break
        id=""
        for _ in $(seq 1 200); do
            id=$(opened | head -n 1)
            [ -n "$id" ] && break
            nap 0.05
        done
        [ -n "$id" ] || { fail "no window $i"; break; }
        xwininfo -id "$id" >"$out/window$i"
        eval "$(xdotool getwindowgeometry --shell "$id")"
        # The page closes its window when clicked.
        click_until $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "C closed" "$i" || break
        for _ in $(seq 1 100); do
            [ -z "$(opened)" ] && break
            nap 0.05
        done
        opened >"$out/left$i"
    done
    send quit || kill $pid
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
if [ "$mode" = questions ]; then
    click $((left + 100)) $((top + 50))
    line=$(asked "Continuer l’œuvre ?") && press "$line" 940
    line=$(asked "Quitter ?") && press "$line" 941
    if line=$(asked "Votre nom ?"); then
        press "$line" 933
        xdotool type --delay 40 '!'
        press "$line" 940
    fi
    line=$(asked "Rien ?") && press "$line" 941
    line=$(asked "Fini") && press "$line" 940
    for _ in $(seq 1 200); do grep -q '^A UpdateTitle 616E7377657273' "$events" && break; nap 0.05; done
    # A probe stuck in a question reads no more commands.
    send quit || kill $pid
    wait $pid
    echo "exit $?" >>"$events"
    exit 0
fi
echo "$left $top $right $bottom" >"$out/rect"
shot_until_dark shown "$left" "$top" 400 300
send "size 200 150"
shot_until_clear resized $((left + 200)) "$top" 200 300 "$left" "$top" 200 150
send "size 400 300"
send hide
shot_until_clear hidden "$left" "$top" 400 300
send show
# The page is back before it is clicked: a click while WebKit has not shown it again is lost.
shot_until_dark reshown "$left" "$top" 400 300

# A link followed (clicked again when a loaded machine lost the click), back and forward.
for _ in 1 2 3; do
    click $((left + 100)) $((top + 230))
    for _ in $(seq 1 100); do
        grep -qxF "A UpdateUrl file:///$pages/page2.html 0" "$events" && break 2
        nap 0.1
    done
done
wait_for "A UpdateUrl file:///$pages/page2.html 0"
wait_for "A Loaded" 2
send back
wait_for "A Loaded" 3
send forward
wait_for "A Loaded" 4
# Back again, then the history menu's second entry, chosen with the keys in the menu that
# pops up under the pointer.
send back
wait_for "A Loaded" 5
menus() {
    xdotool search --onlyvisible --classname '^browser_probe$' 2>/dev/null | wc -l
}
windows=$(menus)
xdotool mousemove $((left + 350)) $((top + 280))
echo history >>"$commands"
for _ in $(seq 1 200); do [ "$(menus)" -gt "$windows" ] && break; nap 0.05; done
xdotool key Down Down Return
wait_for "done history"
wait_for "A Loaded" 6

# Find, the selection, the right-click menu and the clipboard.
send "find autre"
send "find zebre"
# The selection comes from the page a moment after the find.
for i in $(seq 1 50); do
    send selection "$i"
    grep -q '^selection .' "$events" && break
done
send selectall
click $((left + 50)) $((top + 40)) 3
for _ in $(seq 1 200); do grep -q '^menu ' "$events" && break; nap 0.05; done
send copy
send clipboard

# A page's notification reaches the view under the pointer only.
send "load file:///$pages/page3.html"
send "loadb file:///$pages/page3.html"
wait_for "A Loaded" 7
wait_for "B Loaded" 2
click $((left + 100)) $((top + 50))
for _ in $(seq 1 200); do grep -q ' Observe ' "$events" && break; nap 0.05; done
send quit
wait $pid
echo "exit $?" >>"$events"
