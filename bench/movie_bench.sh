#!/usr/bin/env bash
# How long a room's movie and the classification's take to show and to answer a click,
# against the same browser engine showing a still page of the same pane: the optimised
# reader on the bundled sample, on an Xvfb display of its own (the tour's), driven by the
# pointer as a person does. Each round starts the reader once for each movie and, twice
# (the home screen between), asks it from the home screen: the rooms' first room by its
# card, the classification by the search tool's pop-up. The times to the movie's first
# drawn frame, then to the answer of a button clicked at once (the first tab's page, a
# theme's documents listed), are taken from the asking click. Then the room is shown once
# more, and the tool bar's back arrow, from the home screen, asks the tab's page again: a
# still page of the same pane, the reference. Last, another movie than the one left is
# asked the same way: the classification after the room, the history room (by the tool
# bar's rooms pop-up) after the dossiers' room. The figures are wall times (what a person
# waits), each round's as ratios to its own still page; each movie's medians are printed,
# with the click's own answer (from the movie's frame) and the screens of a movie shown
# again that still showed the movie left. Last, each from a settled screen: the movie's
# button clicked once its page has settled, against the still page asked once the home
# screen has.
# Usage: movie_bench.sh READER PROBE OUTDIR   (scripts/run-bench.sh movies)
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

if [ "${1:-}" != --on-display ]; then
  reader=${1:?the reader program}
  probe=${2:?the screen probe program}
  out=${3:?a folder for the notes}
  for tool in Xvfb xdotool xauth mcookie; do
    if ! command -v "$tool" >/dev/null; then
      echo "movie benchmark skipped: no $tool (the tour's display needs Debian's xvfb, xdotool, xauth)"
      exit 0
    fi
  done
  # The reader shows on a screen through its display module, whose pages are WebKit's.
  display=$(dirname "$reader")/vqdisplay.so
  if [ ! -f "$display" ] || ! ldd "$display" 2>/dev/null | grep -q 'libwebkit'; then
    echo "movie benchmark skipped: no display module with the WebKit engine beside $reader"
    exit 0
  fi
  if [ ! -f "$root/build/ruffle/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
    echo "movie benchmark skipped: no Flash player in build/ruffle (bash scripts/setup.sh)"
    exit 0
  fi
  mkdir -p "$out"
  home=$(mktemp -d "${TMPDIR:-/tmp}/vq-moviebench.XXXXXX") || exit 1
  trap 'rm -rf "$home"' EXIT
  env -u VQ_DISPLAY -u VQ_SNAPSHOT_ON_IDLE -u VQ_SCREEN HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_STATE_HOME="$home/state" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    VQ_RUNTIME_DIR="$home/run" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory XVFB_LOG="$out/xvfb.log" \
    bash "$root/tests/support/xvfb_session.sh" bash "$0" --on-display "$reader" "$probe" "$out"
  exit $?
fi

reader=$2
export TOUR_PROBE=$3
out=$4
# The tour's verbs name the step in their notes and wait at most $limit tenths of a second.
# shellcheck disable=SC2034
step=movies
failed=
why=
limit=900
. "$root/tests/support/xdrive.sh"
. "$root/tests/tour/verbs.sh"
rounds=${VQ_BENCH_ROUNDS:-3}
settle=${VQ_BENCH_SETTLE:-2}

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# until_seen COMMAND...: the time (ms since the epoch) of the first screen that answers the
# predicate, looked at as often as the probe can (at most 60 s); empty when it never does.
until_seen() {
  local end=$(($(now_ms) + 60000))
  while [ "$(now_ms)" -lt "$end" ]; do
    if "$@"; then
      now_ms
      [ -n "${VQ_BENCH_SHOTS:-}" ] && cp "$shots/now.ppm" "$VQ_BENCH_SHOTS/$1-$(now_ms).ppm"
      return 0
    fi
  done
  return 1
}
# The room's movie drawn (its tabs' buttons in the room's colour, where the tab's page is
# white) and the tab's page (white below its band).
room_area="300 300 940 420 3C5A82 20000"
movie_drawn() { colour_at_least $room_area; }
tab_page() { colour_at_least 256 220 986 690 FFFFFF 300000; }
# The classification's movie drawn (its glossary band under the themes), and a theme's
# documents listed in the left dock once a theme's button is clicked.
classif_area="256 480 986 620 783C8C 5000"
classif_drawn() { colour_at_least $classif_area; }
theme_listed() { dark_at_least 0 352 225 740 60; }
# The history room's movie drawn (its band in the room's colour) and its first tab's rows
# listed in the left dock.
history_area="256 140 986 690 96641E 5000"
history_drawn() { colour_at_least $history_area; }
history_listed() { dark_at_least 0 462 230 662 600; }
# waiting L T R B RRGGBB MIN: the pane shows its page before the movie of that area is
# drawn: neither the home screen nor the movie, the page's white. A screen that shows the
# movie left (left_area) before it is noted in the round's file stale. The movie may come
# before any screen of its page waiting: a screen of it (for another movie than the one
# left, with nothing of that one) ends the wait too, and its time is the frame's (noted in
# drawn_first). The same movie's frame then cannot be told from the movie left by the
# screen alone (the view's cover keeps that one out of sight): it is counted in direct.
# Every count of a look comes from one read of its screen, as a still page's look takes one,
# and the grab takes only the part of the screen those counts read, as the still page's does:
# the whole screen took a few ms more a look.
waiting() {
  grab 0 140 986 690
  local home here left white
  # shellcheck disable=SC2086
  read -r home here left white < <("$TOUR_PROBE" colour "$shots/now.ppm" 0 168 714 230 1F4E79 \
    "$1" "$2" "$3" "$4" "$5" ${left_area% *} 256 220 986 690 FFFFFF)
  [ "$home" -lt 20000 ] 2>/dev/null || return 1
  if [ "$*" = "$left_area" ] && [ "$here" -ge "$6" ] 2>/dev/null; then
    : >"$out/drawn_first"
    echo "$(now_ms)" >>"$out/direct"
    [ -n "${VQ_BENCH_SHOTS:-}" ] && cp "$shots/now.ppm" "$VQ_BENCH_SHOTS/direct-$(now_ms).ppm"
    return 0
  fi
  if [ "$left" -ge "${left_area##* }" ] 2>/dev/null; then
    echo "$(now_ms)" >>"$out/stale"
    [ -n "${VQ_BENCH_SHOTS:-}" ] && cp "$shots/now.ppm" "$VQ_BENCH_SHOTS/stale-$(now_ms).ppm"
    return 1
  fi
  if [ "$here" -ge "$6" ] 2>/dev/null; then
    : >"$out/drawn_first"
    return 0
  fi
  [ "$here" -lt "$6" ] 2>/dev/null && [ "$white" -ge 300000 ] 2>/dev/null
}
# shellcheck disable=SC2034
home_shown() {
  local limit=900
  holds 0 168 714 230 1F4E79 20000
}

# timed_click X Y: a timed click (the verbs' press holds the button down, and a verb that
# used it would get a click). xdotool's click sleeps its delay (100 ms) after the button's
# release before it ends, and the screens are looked at only once it has: each timed click
# would carry that sleep, with the page on the screen long before it ends.
timed_click() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$2" click --delay 0 1
}
# ask_room, ask_classif: the movie asked from the home screen, by the card of the rooms or
# by "Classification" in the search tool's pop-up; each prints the time of the asking click.
# The pointer lies on what it clicks before the time is taken, as the still page's lies on
# the back arrow: a person's wait starts with the press. Moved in the timed click, the
# pointer's entry into the home screen's page held the card's click 10 to 15 ms.
ask_room() {
  xdotool mousemove 130 325
  now_ms
  timed_click 130 325
}
ask_history() {
  xdotool mousemove 104 58 click 1
  poll popup_at 104 58 || fail "the rooms' pop-up never showed"
  nap 0.6
  xdotool mousemove 144 184
  now_ms
  timed_click 144 184
}
ask_classif() {
  xdotool mousemove 68 58 click 1
  poll popup_at 68 58 || fail "the search tool's pop-up never showed"
  # GTK takes no click on an item within half a second of the press that opened its menu.
  nap 0.6
  xdotool mousemove 108 144
  now_ms
  timed_click 108 144
}
# The first tab's button, or a theme's, clicked as soon as the movie shows.
click_room() { timed_click 460 360; }
click_classif() {
  xdotool mousemove 590 410
  timed_click 600 400
}
click_history() {
  xdotool mousemove 400 410
  timed_click 410 400
}

# movie_times KIND AGAIN: the movie of KIND (room, classif, history) asked from the home
# screen; prints "FRAME CLICK" in ms. Once the pane has shown a movie (AGAIN=1, left_area
# the area of the movie left), a frame counts once the pane has shown its page waiting,
# and a screen before it that shows the movie left is noted.
movie_times() {
  home
  [ -n "$failed" ] && return 1
  # VQ_BENCH_LINGER=S: the person stays S seconds on the home screen before asking the
  # movie, as the benchmark's pointer otherwise never does.
  [ -n "${VQ_BENCH_LINGER:-}" ] && nap "$VQ_BENCH_LINGER"
  local asked frame answered drawn=classif_drawn answer=theme_listed area=$classif_area
  [ "$1" = room ] && drawn=movie_drawn answer=tab_page area=$room_area
  [ "$1" = history ] && drawn=history_drawn answer=history_listed area=$history_area
  asked=$("ask_$1") || return 1
  rm -f "$out/drawn_first"
  if [ "$2" = 1 ]; then
    # shellcheck disable=SC2086
    frame=$(until_seen waiting $area) || {
      fail "the $1 movie's page never showed before its movie"
      return 1
    }
  fi
  [ -f "$out/drawn_first" ] || frame=$(until_seen "$drawn") || {
    fail "the $1 movie never showed: is the reader built with the browser engine?"
    return 1
  }
  "click_$1"
  answered=$(until_seen "$answer") || {
    fail "the $1 movie never answered the click"
    return 1
  }
  echo "$((frame - asked)) $((answered - asked))"
}
# still_time: the room's movie shown once more, then the tool bar's back arrow twice: the home
# screen, then the tab's page, asked while the pane still holds the movie. Prints the time
# of that page in ms. A run that has not opened the tab's page yet opens it first. With
# SETTLE, the home screen lies that many seconds, the pointer on the arrow, before its click.
still_time() {
  if [ "$1" != room ]; then
    home
    click 130 325
    until_seen movie_drawn >/dev/null || fail "the room's movie never showed"
    click_room
    until_seen tab_page >/dev/null || fail "the tab's page never showed"
  fi
  home
  click 130 325
  until_seen movie_drawn >/dev/null || fail "the room's movie never showed again"
  click 150 58
  home_shown
  [ -n "$failed" ] && return 1
  [ -n "${2:-}" ] && nap "$2"
  local asked shown
  asked=$(now_ms)
  timed_click 150 58
  shown=$(until_seen tab_page) || {
    fail "the back arrow never brought the tab's page back"
    return 1
  }
  echo $((shown - asked))
}
# settled_click KIND: the movie of KIND asked from the home screen, and once it has shown,
# its button clicked after the pointer has lain on it VQ_BENCH_SETTLE seconds (2 by
# default): the click on a movie's page that has settled, timed from its press to its
# answer, as the settled still page's (still_time with a settle) is. Prints the time in ms.
settled_click() {
  home
  [ -n "$failed" ] && return 1
  local drawn=classif_drawn answer=theme_listed at="600 400" asked answered
  [ "$1" = room ] && drawn=movie_drawn answer=tab_page at="460 360"
  if [ "$1" = room ]; then
    click 130 325
  else
    ask_classif >/dev/null
  fi
  until_seen "$drawn" >/dev/null || {
    fail "the $1 movie never showed to settle"
    return 1
  }
  # shellcheck disable=SC2086
  xdotool mousemove $at
  nap "$settle"
  asked=$(now_ms)
  # shellcheck disable=SC2086
  timed_click $at
  answered=$(until_seen "$answer") || {
    fail "the settled $1 movie never answered the click"
    return 1
  }
  echo $((answered - asked))
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$out/events"
# Each round runs the reader twice, once for each movie: each movie's first start is the
# run's first.
for kind in room classif; do
  : >"$out/rounds-$kind"
  for round in $(seq "$rounds"); do
    ensure_reader || {
      echo "movie benchmark: the reader's frame and home screen never appeared (see $out)" >&2
      exit 1
    }
    # The movie left is the one asked again, then the room shown for the still page.
    : >"$out/stale"
    : >"$out/direct"
    if [ "$kind" = room ]; then left_area=$room_area other=classif; else left_area=$classif_area other=history; fi
    # A wait that fails inside one of these leaves its note in the events, not in $failed:
    # the last round's figures must not stand for this one's.
    first= second= still= next= settled= settled_ref=
    first=$(movie_times "$kind" 0) && second=$(movie_times "$kind" 1) && still=$(still_time "$kind") &&
      left_area=$room_area && next=$(movie_times "$other" 1) && settled=$(settled_click "$kind") &&
      settled_ref=$(still_time room "$settle")
    if [ -n "$failed" ] || [ -z "$settled_ref" ]; then
      echo "movie benchmark: $kind, round $round: ${why:-a wait failed} (see $out/events)" >&2
      stop_reader
      exit 1
    fi
    set -- $first $second $next
    stale=$(wc -l <"$out/stale")
    direct=$(wc -l <"$out/direct")
    echo "$round $1 $2 $3 $4 $still $5 $6 $stale $direct $settled $settled_ref" >>"$out/rounds-$kind"
    echo "$kind round $round: first movie ${1} ms to its frame, ${2} ms to its click; second ${3} and" \
      "${4} ms; still page ${still} ms; the $other movie after the room ${5} and ${6} ms;" \
      "screens of the movie left: $stale; the same movie drawn with no page waiting seen: $direct;" \
      "settled: the movie's click ${settled} ms, the still page's ${settled_ref} ms"
    stop_reader
  done
done

# Each column's median over the rounds: the times, then each ratio to its round's still page.
column() { awk -v c="$1" '{ printf "%s ", $c }' "$out/rounds-$kind" | median; }
column_vs_still() { awk -v c="$1" '{ printf "%.3f ", ($6 > 0 ? $c / $6 : 0) }' "$out/rounds-$kind" | median; }
answer() { awk -v f="$1" -v t="$2" '{ printf "%s ", $t - $f }' "$out/rounds-$kind" | median; }
answer_vs_still() { awk -v f="$1" -v t="$2" '{ printf "%.3f ", ($6 > 0 ? ($t - $f) / $6 : 0) }' "$out/rounds-$kind" | median; }
echo "rounds=$rounds"
# The rooms' counters keep their names; the classification's carry its prefix.
for kind in room classif; do
  prefix=
  [ "$kind" = classif ] && prefix=classif_
  echo "${prefix}still_page_ms=$(column 6)"
  for pair in 2:first_frame 3:first_click 4:second_frame 5:second_click 7:other_frame 8:other_click; do
    i=${pair%%:*}
    name=${pair#*:}
    echo "${prefix}${name}_ms=$(column $i) ${prefix}${name}_vs_still=$(column_vs_still $i)"
  done
  # The click's own answer, from the movie's first frame seen to the answer seen: what a
  # click on a movie's page costs beside the still page's click.
  for pair in 4:5:second_answer 7:8:other_answer; do
    from=${pair%%:*}
    rest=${pair#*:}
    to=${rest%%:*}
    name=${rest#*:}
    echo "${prefix}${name}_ms=$(answer "$from" "$to") ${prefix}${name}_vs_still=$(answer_vs_still "$from" "$to")"
  done
  # The click on a settled movie's page against the settled still page's, in the same round.
  echo "${prefix}settled_still_ms=$(column 12)"
  echo "${prefix}settled_click_ms=$(column 11)" \
    "${prefix}settled_click_vs_still=$(awk '{ printf "%.3f ", ($12 > 0 ? $11 / $12 : 0) }' "$out/rounds-$kind" | median)"
  echo "${prefix}left_movie_screens=$(awk '{ n += $9 } END { print n + 0 }' "$out/rounds-$kind")"
  echo "${prefix}direct_frames=$(awk '{ n += $10 } END { print n + 0 }' "$out/rounds-$kind")"
done
