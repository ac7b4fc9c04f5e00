# The verbs of the tour's step scripts, sourced by tour.sh with $out, $limit, $failed, $why
# and $step in scope. Each verb does nothing once a verb of the step has failed; a verb that
# fails sets $failed and says why in $why. Every wait polls for what it expects, at most
# $limit tenths of a second. Regions are "LEFT TOP RIGHT BOTTOM" in screen pixels.

# The reader's own files (folders, notes, preferences, history) and its private folder.
files=${XDG_DATA_HOME:-$HOME/.local/share}/VastoriaV13
private=${XDG_STATE_HOME:-$HOME/.local/state}/vastoria
title='.*Vastoria Version 13'

fail() {
  failed=1
  why="$*"
  echo "$step failed: $*" >>"$out/events"
  return 1
}
# The screens the verbs take and compare, rewritten several times a second: in the folder
# run_group.sh gives them in memory (TOUR_SHOTS), or beside the notes.
shots=${TOUR_SHOTS:-$out}
# The screen into $shots/now.ppm (screen_probe.cpp: the tour polls it several times a second).
# grab L T R B takes only that region, all a poll's look weighs: the probe refuses a count
# outside it, so a later look elsewhere, a mark or ImageMagick's reading grabs the screen whole.
grab() { "$TOUR_PROBE" grab "$shots/now.ppm" "$@"; }
geometry_of() { echo "$(($3 - $1))x$(($4 - $2))+$1+$2"; }
# Pixels of the region that differ between the marked screen (or the one marked NAME) and now.
region_diff() {
  "$TOUR_PROBE" diff "$shots/${5:-mark}.ppm" "$shots/now.ppm" "$1" "$2" "$3" "$4"
}
# Pixels of the region that have the colour RRGGBB now.
colour_count() { "$TOUR_PROBE" colour "$shots/now.ppm" "$1" "$2" "$3" "$4" "$5"; }
# Pixels of the region (of the screen now, or of the file) darker than 40 % grey: text drawn
# on a light box.
dark_count() { "$TOUR_PROBE" dark "${5:-$shots/now.ppm}" "$1" "$2" "$3" "$4"; }
dark_at_least() {
  grab "$1" "$2" "$3" "$4"
  seen=$(dark_count "$1" "$2" "$3" "$4")
  [ "${seen:-0}" -ge "$5" ] 2>/dev/null
}
# poll COMMAND [ARG...]: runs the command until it succeeds, for at most $limit tenths of a
# second (a screenshot and its comparison take a good part of a second on a loaded machine).
# Most waits end within a second; a longer one (a movie's player starting, a step expected to
# fail) looks less often, since each look costs a screenshot the reader's cores pay for.
poll() {
  local start=$SECONDS end=$((SECONDS + (limit + 9) / 10)) pause
  while :; do
    "$@" && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    case $((SECONDS - start)) in
      0 | 1) pause=0.1 ;;
      [2-9]) pause=0.3 ;;
      *) pause=0.6 ;;
    esac
    nap $pause
  done
}
# Predicates the checks poll; each leaves what it saw in $seen.
seen=
differs_by() {
  grab "$1" "$2" "$3" "$4"
  seen=$(region_diff "$1" "$2" "$3" "$4" "${6:-mark}")
  [ "${seen:-0}" -ge "$5" ] 2>/dev/null
}
same_region() {
  grab "$2" "$3" "$4" "$5"
  seen=$(region_diff "$2" "$3" "$4" "$5" "$1")
  [ "${seen:-1}" = 0 ]
}
colour_at_least() {
  grab "$1" "$2" "$3" "$4"
  seen=$(colour_count "$1" "$2" "$3" "$4" "$5")
  [ "${seen:-0}" -ge "$6" ] 2>/dev/null
}
colour_below() {
  grab "$1" "$2" "$3" "$4"
  seen=$(colour_count "$1" "$2" "$3" "$4" "$5")
  [ -n "$seen" ] && [ "$seen" -lt "$6" ] 2>/dev/null
}
# window_geometry ID: the window's place and size on the screen as X= Y= WIDTH= HEIGHT= SCREEN=
# lines, for eval. xdotool's own counts the offset of a window in a window manager's frame
# twice (the title bar's height too low); xwininfo reads the place on the screen itself.
window_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X:/ { print "X=" $4 }
    /Absolute upper-left Y:/ { print "Y=" $4 } / Width:/ { print "WIDTH=" $2 }
    / Height:/ { print "HEIGHT=" $2 } END { print "SCREEN=0" }'
}
window_titled() {
  shown_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$window" | head -1)
  [ -n "$shown_window" ]
}
no_window_titled() { ! window_titled "$1"; }
reader_windows() {
  seen=$(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -c .)
  [ "$seen" = "$1" ]
}
# A pop-up menu of the reader shown at X Y: one of its windows, more than a tooltip's height,
# whose top-left corner lies just left of and below the point (at most LEFT pixels left of
# it, 80 unless given).
popup_at() {
  local id X Y HEIGHT WIDTH SCREEN
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "$window" ] && continue
    eval "$(window_geometry "$id" 2>/dev/null)"
    if [ "${HEIGHT:-0}" -gt 30 ] && [ "$X" -le "$1" ] && [ "$X" -ge $(($1 - ${3:-80})) ] &&
      [ "$Y" -ge $(($2 - 5)) ] && [ "$Y" -le $(($2 + 40)) ]; then
      return 0
    fi
  done
  return 1
}
frame_titled() {
  seen=$(xdotool getwindowname "$window" 2>/dev/null)
  [[ "$seen" =~ $1 ]]
}
clipboard_is() {
  seen=$(xclip -o -selection clipboard 2>/dev/null)
  [ "$seen" = "$1" ]
}
clipboard_holds() {
  seen=$(xclip -o -selection clipboard 2>/dev/null)
  [[ "$seen" == *"$1"* ]]
}
file_holds() { [ -s "$1" ] && { [ -z "${2:-}" ] || grep -qaF "$2" "$1"; }; }
pdf_holds() { [ -s "$1" ] && pdftotext "$1" - 2>/dev/null | grep -qiF "$2"; }
pdf_picture_holds() {
  [ -s "$1" ] || return 1
  rm -f "$shots"/pdf-picture-*.ppm
  pdfimages "$1" "$shots/pdf-picture" 2>/dev/null || return 1
  local picture n
  for picture in "$shots"/pdf-picture-*.ppm; do
    [ -e "$picture" ] || continue
    n=$("$TOUR_PROBE" colour "$picture" 0 0 99999 99999 "$2")
    [ "${n:-0}" -gt 0 ] 2>/dev/null && return 0
  done
  return 1
}
colour_pixel() {
  grab
  seen=$(convert "$shots/now.ppm[$(geometry_of "$1" "$2" "$3" "$4")]" -fill black +opaque "#$5" \
    -fill white -opaque "#$5" txt:- 2>/dev/null | grep -m1 "#FFFFFF" | cut -d: -f1)
  [ -n "$seen" ]
}

reader_running() { reader_alive; }
# The reader as the run command starts it (xdrive.sh), its frame $window shown and focused.
ensure_reader() {
  reader_running && return 0
  report_ended_reader
  start_reader "$reader" || return 1
  # The window shows before it is drawn: a sanitized reader starting beside others on a loaded
  # machine takes long to draw its tool bar (at most 2 minutes).
  local limit=1200
  poll colour_at_least 0 40 1024 78 132D4D 20000 || return 1
  # The reader starts on the home screen, whose page the browser engine draws last: a person
  # waits for it before using the reader, and a step's first check would race its drawing.
  poll colour_at_least 0 168 714 230 1F4E79 20000
}
# A reader that a signal ended (a sanitizer's report aborts it) leaves its error output to
# the group's log and beside the group's notes, before the next start writes over it.
report_ended_reader() {
  [ -n "${pid:-}" ] || return 0
  local status=0
  wait "$pid" 2>/dev/null || status=$?
  pid=
  [ "$status" -ge 128 ] && [ "$status" -lt 255 ] || return 0
  cp "$out/stderr" "$out/stderr.ended-in-$step" 2>/dev/null
  echo "tour: the reader ended by signal $((status - 128)) in step $step; its error output ends:"
  grep -v "Couldn't connect to D-Bus\|^$" "$out/stderr" 2>/dev/null | tail -40 | sed 's/^/  /'
}
# After a failed step: Escape twice and the home button, so that the next step starts on the
# home screen with no window of the reader but its frame; when that does not do it, the
# reader is ended and the next step starts it again (a sanitized start costs far more).
# A reader kept so that fails the next step too is ended: one whose pages no longer show
# would fail every step after it, each at its full wait. Its error output so far is kept.
no_other_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$id" != "$window" ] && [ -n "$(xdotool getwindowname "$id" 2>/dev/null)" ] && return 1
  done
  return 0
}
# The reader's threads' stacks at a failed step, beside the group's notes: a reader that is
# stuck shows where. Only where gdb may attach to it (not under a strict ptrace scope).
keep_reader_stacks() {
  reader_running && command -v gdb >/dev/null || return 0
  timeout 90 gdb -p "$pid" -batch -nx -ex "thread apply all bt 40" \
    >"$out/stacks-${step//[^a-zA-Z0-9.]/-}.txt" 2>&1 </dev/null || true
}
kept_after_failure=
recover() {
  if reader_running; then
    if [ -z "$kept_after_failure" ]; then
      local failed= limit=200
      xdotool key Escape Escape 2>/dev/null
      home
      if [ -z "$failed" ] && no_other_window; then
        kept_after_failure=1
        return 0
      fi
    fi
    cp "$out/stderr" "$out/stderr.ended-after-$step" 2>/dev/null
    echo "tour: the reader is ended after step $step and started again for the next one"
    stop_reader
  fi
  kept_after_failure=
  report_ended_reader
}
# At the end of a group, or when it cannot be brought back, the reader is ended.
stop_reader() {
  if reader_running; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=
}
# The screen of the area, kept as the tour's picture of it.
keep_area_shot() { "$TOUR_PROBE" grab "$shots/area-${1//[^a-zA-Z0-9]/-}.ppm" 2>/dev/null; }
# Each area's last screen written out as its picture, once the group has ended.
write_area_shots() {
  local shot name
  for shot in "$shots"/area-*.ppm; do
    [ -f "$shot" ] || continue
    name=${shot##*/area-}
    pnmtopng "$shot" >"$out/../${name%.ppm}.png" 2>/dev/null
    rm -f "$shot"
  done
}

# --- verbs of the steps ----------------------------------------------------------------

# The reader started (or already running); its frame window shown.
start() {
  [ -n "$failed" ] && return 1
  ensure_reader || fail "the reader's frame and home screen never appeared"
}
# copied_reader [without-player] [without=FILE]: the reader ended and started again from a copy
# of its build folder elsewhere (hard links, as cheap as a copy is to read), its Flash player's
# folder left out with "without-player", the copy's FILE (a path inside it) with "without=FILE";
# own_reader gives the group its reader back, even after a failure.
copied_reader() {
  [ -n "$failed" ] && return 1
  stop_reader
  local from copy=$out/copied entry arg
  from=$(dirname "$reader")
  # The copy takes the build folder's own player, which its build puts there.
  [ "${1:-}" = without-player ] || [ -f "$from/ruffle/ruffle.js" ] ||
    fail "the build folder has no Flash player of its own ($from/ruffle): build it again once the setup has fetched it"
  [ -n "$failed" ] && return 1
  rm -rf "$copy"
  mkdir -p "$copy"
  for entry in "$from"/*; do
    case ${entry##*/} in
    # Not the program's: what the build, the tests and the package's check (which CI runs
    # beside the tour) keep there.
    CMakeFiles | Testing | tests | bench | tour | tools | network | disc | service | package | _CPack_Packages | check-* | *.ninja | *.cmake | *.a | *.json | *.tcl | *.log | *.txt | CMakeCache.txt) continue ;;
    ruffle) [ "${1:-}" = without-player ] && continue ;;
    esac
    cp -al "$entry" "$copy/" || fail "could not copy $entry"
  done
  for arg; do
    case $arg in
    without=*) rm -f "$copy/${arg#without=}" || fail "could not remove ${arg#without=}" ;;
    esac
  done
  [ -n "$failed" ] && return 1
  own_reader=${own_reader:-$reader}
  reader=$copy/${reader##*/}
  ensure_reader || fail "the copied reader's frame and home screen never appeared"
}
# The copied reader holds open no file of the original build folder, and some of its copy's
# sample.
reads_its_copy() {
  [ -n "$failed" ] && return 1
  local fd target own=0
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    # The copy and the group's notes, where the reader's output goes, may lie inside the
    # original folder.
    case $target in
    "$(dirname "$reader")"/samples/*) own=$((own + 1)) ;;
    "$(dirname "$reader")"/* | "$out"/*) ;;
    "$(dirname "$own_reader")"/*) fail "the copied reader holds $target open" ;;
    esac
  done
  ((own > 0)) || fail "the copied reader holds no file of its copy's sample open"
}
own_reader() {
  [ -n "${own_reader:-}" ] || return 0
  stop_reader
  reader=$own_reader
  own_reader=
  rm -rf "$out/copied"
}
# The reader quit through Ctrl+Q and the quit question, then started again.
restart() {
  [ -n "$failed" ] && return 1
  quit_reader || fail "the reader did not end after the quit question"
  [ -n "$failed" ] || ensure_reader || fail "the reader's frame and home screen never appeared again"
}
# Input. mark [NAME] saves the screen, once still, that the next checks compare with.
mark() {
  [ -n "$failed" ] && return 1
  settle
  cp "$shots/now.ppm" "$shots/${1:-mark}.ppm"
}
# A tool-bar button's pop-up menu (the button's middle X Y) and its item at ITEM_Y.
menu() { menu_at "$1" "$2" "$(($1 + 40))" "$3"; }
# menu_click X Y ITEM_X ITEM_Y LEFT: the pop-up menu of the button at X Y, shown at most LEFT
# pixels left of it, opened and its item at ITEM_X ITEM_Y clicked; false while the menu stays
# up (a greyed entry keeps it so).
menu_click() {
  [ -n "$failed" ] && return 1
  local bound=$limit limit=50
  xdotool mousemove "$1" "$2" click 1
  # A busy reader may lose the press on its button: a person clicks again when nothing opens.
  poll popup_at "$1" "$2" "$5" || xdotool mousemove "$1" "$2" click 1
  limit=$bound
  poll popup_at "$1" "$2" "$5" || fail "the pop-up of the button at $1,$2 never showed"
  [ -n "$failed" ] && return 1
  xdotool mousemove "$3" "$4" click 1
  # GTK does not take a click on an item that comes within half a second of the press that
  # opened its menu: the menu stays up with the item lit, and a person clicks it again.
  limit=30
  poll no_popup_at "$1" "$2" "$5" || xdotool mousemove "$3" "$4" click 1
  poll no_popup_at "$1" "$2" "$5"
}
# menu_at X Y ITEM_X ITEM_Y [LEFT]: menu_click (LEFT 80 unless given) for an entry that is
# taken. Under load GTK now and then draws the menu scrolled, its items rows above their
# places and the last rows empty, and the click finds no item: a person closes the menu and
# opens it again, once. An entry that takes neither click is greyed: the person shuts the
# menu with Escape, else it would hold the keys of whatever comes next, and menu_at is false.
menu_at() {
  menu_click "$1" "$2" "$3" "$4" "${5:-80}" && return 0
  [ -n "$failed" ] && return 1
  echo "$step: the pop-up of the button at $1,$2 took no click at $3,$4: opened again" >>"$out/events"
  xdotool key Escape
  local limit=30
  poll no_popup_at "$1" "$2" "${5:-80}"
  menu_click "$1" "$2" "$3" "$4" "${5:-80}" && return 0
  [ -n "$failed" ] && return 1
  # Gone meanwhile: the entry was taken, late.
  popup_at "$1" "$2" "${5:-80}" || return 0
  echo "$step: the entry at $3,$4 of the pop-up of the button at $1,$2 took no click twice (greyed): shut with Escape" >>"$out/events"
  xdotool key Escape
  poll no_popup_at "$1" "$2" "${5:-80}" || fail "Escape left the pop-up of the button at $1,$2 open"
  return 1
}
no_popup_at() { ! popup_at "$@"; }
# popup_shut X Y: no pop-up of the button at X Y is left up.
popup_shut() {
  [ -n "$failed" ] && return 1
  no_popup_at "$1" "$2" || fail "the pop-up of the button at $1,$2 is left open"
}
# bar_menu_follows FROM_X TO_X Y: the menu of the bar's title at FROM_X Y opened by a click,
# the pointer moved along the bar onto the title at TO_X: that title's menu replaces the
# first one, with no second click; Escape then closes it.
bar_menu_follows() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$3" click 1
  poll popup_at "$1" "$3" || fail "the menu of the title at $1,$3 never showed"
  [ -n "$failed" ] && return 1
  xdotool mousemove $((($1 + $2) / 2)) "$3" mousemove "$2" "$3"
  poll popup_at "$2" "$3" || fail "the menu of the title at $2,$3 did not open under the pointer"
  [ -n "$failed" ] && return 1
  popup_at "$1" "$3" && fail "the menu of the title at $1,$3 stayed open beside the new one"
  [ -n "$failed" ] && return 1
  xdotool key Escape
  poll no_popup_at "$2" "$3" || fail "Escape left the menu of the title at $2,$3 open"
}
# popup_text_room X Y: the pop-up of the button at X Y is open, and no letter of its entries
# (white) reaches the 4 pixels inside its right border: the longest entry shows whole with
# room after it.
popup_text_room() {
  [ -n "$failed" ] && return 1
  poll popup_at "$1" "$2" || fail "the pop-up of the button at $1,$2 never showed"
  [ -n "$failed" ] && return 1
  local id X Y HEIGHT WIDTH SCREEN found=
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "$window" ] && continue
    eval "$(window_geometry "$id" 2>/dev/null)"
    if [ "${HEIGHT:-0}" -gt 30 ] && [ "$X" -le "$1" ] && [ "$X" -ge $(($1 - 80)) ]; then
      found=1
      break
    fi
  done
  [ -n "$found" ] || fail "the pop-up's window was not found"
  [ -n "$failed" ] && return 1
  settle
  lacks $((X + WIDTH - 5)) $((Y + 2)) $((X + WIDTH - 1)) $((Y + HEIGHT - 2)) FFFFFF
}
key() {
  [ -n "$failed" ] && return 1
  xdotool key --delay 80 "$@"
}
# keyboard_letters: the accented letters the tour types (the sample's French) put on keys of
# the display's keyboard, as a French keyboard holds them, before the reader starts. xdotool
# types a letter no key holds by lending it a key for the time of its press; a reader slow to
# read its input under load reads that key once it has been taken back, and the letter is
# lost: "Alésia" was searched as "Alsia".
keyboard_letters() {
  "$TOUR_PROBE" keys eacute:Eacute egrave:Egrave agrave:Agrave acircumflex:Acircumflex ecircumflex:Ecircumflex \
    ugrave:Ugrave icircumflex:Icircumflex ocircumflex:Ocircumflex ccedilla:Ccedilla ucircumflex:Ucircumflex \
    oe:OE ediaeresis:Ediaeresis idiaeresis:Idiaeresis ae:AE udiaeresis:Udiaeresis ||
    echo "the display's keyboard has no room for all the letters the tour types" >>"$out/events"
}
# xdotool reads its text in the locale's encoding: in a session with none (C, as the package's
# tour starts the reader) it would drop every accented letter. The tour's texts are UTF-8.
type_text() {
  [ -n "$failed" ] && return 1
  # "--": a text that starts with "-" (a year before our era) is typed, not read as an option.
  LC_ALL=C.UTF-8 xdotool type --delay 40 -- "$1"
}
# A press within 2 pixels of the click before and within the reader's double-click time
# (500 ms) of it is the second click of a double click, as the system has it: the caption's
# minimise clicked so again, once the manager gave the frame back, does nothing. A person's new
# click comes after that time: apart_from_last X Y BUTTON waits for it, counted from the end
# of the xdotool that clicked before (its last request a round trip, the press already stamped
# by the server).
last_click=
apart_from_last() {
  local x y button at since
  read -r x y button at <<<"$last_click"
  [ "${button:-}" = "$3" ] && [ $((x - $1)) -le 2 ] && [ $(($1 - x)) -le 2 ] &&
    [ $((y - $2)) -le 2 ] && [ $(($2 - y)) -le 2 ] || return 0
  since=$(($(date +%s%3N) - at))
  [ "$since" -gt 500 ] || nap "$(printf '0.%03d' $((501 - since)))"
}
click() {
  [ -n "$failed" ] && return 1
  apart_from_last "$1" "$2" "${3:-1}"
  xdotool mousemove "$1" "$2" click "${3:-1}"
  last_click="$1 $2 ${3:-1} $(date +%s%3N)"
}
dclick() {
  [ -n "$failed" ] && return 1
  apart_from_last "$1" "$2" 1
  xdotool mousemove "$1" "$2" click --repeat 2 1
  # A third press is no double click's second.
  last_click=
}
# wheel X Y up|down N
wheel() {
  [ -n "$failed" ] && return 1
  local b=5
  [ "$3" = up ] && b=4
  xdotool mousemove "$1" "$2" click --repeat "$4" --delay 60 "$b"
}
drag() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$2" mousedown 1 mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) \
    mousemove "$3" "$4" mouseup 1
}
hover() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$2"
}

# Checks. changed L T R B [MIN [NAME]]: at least MIN (default 200) pixels of the region
# differ from the marked screen (or the one marked NAME).
changed() {
  [ -n "$failed" ] && return 1
  poll differs_by "$1" "$2" "$3" "$4" "${5:-200}" "${6:-mark}" ||
    fail "region $1,$2-$3,$4 did not change (${seen:-?} pixels differ)"
}
# same L T R B: the region stays as marked (checked once the screen is still).
same() {
  [ -n "$failed" ] && return 1
  settle
  same_region mark "$@" || fail "region $1,$2-$3,$4 changed (${seen:-?} pixels)"
}
# same_as NAME L T R B: the region is again as on the screen marked NAME.
same_as() {
  [ -n "$failed" ] && return 1
  poll same_region "$@" || fail "region $2,$3-$4,$5 is not as on the screen '$1' (${seen:-?} pixels differ)"
}
# not_only L T R B RRGGBB: something other than the colour is drawn in the region.
not_only() {
  [ -n "$failed" ] && return 1
  poll colour_below "$@" $((($3 - $1) * ($4 - $2))) || fail "region $1,$2-$3,$4 holds only #$5"
}
# holds L T R B RRGGBB [MIN]: at least MIN (default 20) pixels of the region have the colour.
holds() {
  [ -n "$failed" ] && return 1
  poll colour_at_least "$1" "$2" "$3" "$4" "$5" "${6:-20}" ||
    fail "region $1,$2-$3,$4 never held #$5 (${seen:-?} pixels)"
}
# shows_text L T R B [MIN]: at least MIN (default 20) pixels of the region are darker than 40 %
# grey: text drawn on a light ground, whatever its smoothing.
shows_text() {
  [ -n "$failed" ] && return 1
  poll dark_at_least "$1" "$2" "$3" "$4" "${5:-20}" ||
    fail "region $1,$2-$3,$4 never showed text (${seen:-?} dark pixels)"
}
# lacks L T R B RRGGBB: no pixel of the region has the colour (once the screen is still).
lacks() {
  [ -n "$failed" ] && return 1
  settle
  colour_below "$@" 1 || fail "region $1,$2-$3,$4 holds #$5 (${seen:-?} pixels)"
}
# movie_loses L T R B RRGGBB: the region comes to hold no pixel of the colour, within a
# movie's bound (movie_holds): a layer's frame is the movie read again from its start, which
# takes seconds on a loaded machine while the screen stays still with the frame it leaves.
movie_loses() {
  [ -n "$failed" ] && return 1
  local limit=$((limit > 900 ? limit : 900))
  poll colour_below "$@" 1 || fail "region $1,$2-$3,$4 still holds #$5 (${seen:-?} pixels)"
}
# Waits until two screens a moment apart are the same but for a blinking caret (at most
# 64 pixels), at most the bound. settle L T R B leaves that region out: a movie playing
# there never stills, and waiting on it would only wait out the bound.
settle() {
  local n
  # One look of the probe's takes the screens and weighs them, the last one left in now.ppm.
  n=$("$TOUR_PROBE" settle "$shots/now.ppm" "$limit" "$@") && return 0
  # Not a failure, but a wait that cost the whole bound: the group's notes name the step.
  echo "$step: the screen never stilled (${n:-?} pixels moving)" >>"$out/unsettled"
}
# The media window's movie, which plays on: the screen still but for it.
settle_beside_movie() { settle 243 230 750 545; }
# titled REGEX: a visible window of that title; its id in $shown_window.
titled() {
  [ -n "$failed" ] && return 1
  titled_as=$1
  poll window_titled "$1" || fail "no window titled '$1' appeared"
}
# no_window REGEX: no visible window of that title (other than the frame) any more.
no_window() {
  [ -n "$failed" ] && return 1
  poll no_window_titled "$1" || fail "the window titled '$1' stayed"
}
# windows N: N visible windows of the reader's class (the frame included).
windows() {
  [ -n "$failed" ] && return 1
  poll reader_windows "$1" || fail "${seen:-?} of the reader's windows shown, not $1"
}
# frame_title REGEX: the frame's title matches.
frame_title() {
  [ -n "$failed" ] && return 1
  poll frame_titled "$1" || fail "the frame's title is '$seen'"
}
# clip TEXT: the clipboard holds the text (after a copy).
clip() {
  [ -n "$failed" ] && return 1
  poll clipboard_holds "$1" || fail "the clipboard holds '${seen:0:60}', not '$1'"
}
# clip_is TEXT: the clipboard holds the text and nothing else.
clip_is() {
  [ -n "$failed" ] && return 1
  poll clipboard_is "$1" || fail "the clipboard holds '${seen:0:60}', not only '$1'"
}
clear_clip() {
  [ -n "$failed" ] && return 1
  printf vide | xclip -i -selection clipboard -loops 1 >/dev/null 2>&1 &
  poll clipboard_holds vide
}
# hold_clip TEXT: another program holds the text on the clipboard, for every read, until a
# copy takes the clipboard from it.
hold_clip() {
  [ -n "$failed" ] && return 1
  printf '%s' "$1" | xclip -i -selection clipboard >/dev/null 2>&1 &
  poll clipboard_is "$1"
}
# saved NAME [TEXT]: the reader's file of that name exists (and holds the text).
saved() {
  [ -n "$failed" ] && return 1
  poll file_holds "$files/$1" "${2:-}" || fail "the reader's file $1 is missing${2:+ or lacks '$2'}"
}
# written PATH TEXT: a file the person chose to write holds the text.
written() {
  [ -n "$failed" ] && return 1
  poll file_holds "$1" "$2" || fail "$1 is missing or lacks '$2'"
}
# private_file NAME [TEXT]: a file of the reader's private folder holds the text, readable by
# its owner alone (0600), in folders of the owner alone (0700).
private_file() {
  [ -n "$failed" ] && return 1
  poll file_holds "$private/$1" "${2:-}" || fail "the private file $1 is missing${2:+ or lacks '$2'}"
  [ -n "$failed" ] && return 1
  local mode
  mode=$(stat -c %a "$private/$1")
  [ "$mode" = 600 ] || fail "the private file $1 has the mode $mode"
  mode=$(stat -c %a "$(dirname "$private/$1")")
  [ "$mode" = 700 ] || fail "the folder of the private file $1 has the mode $mode"
}
# owner_only FOLDER: the folder, and every folder and file below it, are the owner's alone
# (folders 700, files 600), as a share's other users must not read them.
owner_only() {
  [ -n "$failed" ] && return 1
  local wider
  wider=$(find "$1" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) 2>&1 | head -3)
  [ -d "$1" ] && [ -z "$wider" ] || fail "$1 is missing or others may read it: ${wider:0:120}"
}
# same_file A B: both files exist and hold the same bytes.
same_file() {
  [ -n "$failed" ] && return 1
  poll cmp -s "$1" "$2" || fail "$1 and $2 differ or are missing"
}
# pdf FILE TEXT: the PDF file exists and its text holds TEXT.
pdf() {
  [ -n "$failed" ] && return 1
  poll pdf_holds "$1" "$2" || fail "$1 is missing or its text lacks '$2'"
}
# pdf_picture FILE RRGGBB: the PDF file exists and one of its pictures has pixels of the
# colour (a movie's frame printed, not a blank canvas).
pdf_picture() {
  [ -n "$failed" ] && return 1
  poll pdf_picture_holds "$1" "$2" || fail "$1 is missing or none of its pictures holds #$2"
}

# --- verbs made of the ones above, for the gestures the steps share ------------------

# The reader quit as a person does (xdrive.sh): it must end with status 0.
quits() {
  [ -n "$failed" ] && return 1
  local status
  quit_reader
  status=$?
  [ "$status" = 0 ] || fail "the reader did not end cleanly after the quit question (status $status)"
  pid=
}
# search WORDS: from the home screen, the words typed into its search box and Return; waits
# for the page to leave the home screen.
search() {
  [ -n "$failed" ] && return 1
  home
  mark searched
  click 120 123
  type_text "$1"
  key Return
  changed 256 140 986 690 5000 searched
  settle
}
# home: the home button clicked, and the home screen's banner shown.
home() {
  [ -n "$failed" ] && return 1
  click 22 58
  # The home page is the browser engine's, the slowest to draw after a start (at most 90 s).
  local limit=$((limit > 900 ? limit : 900))
  holds 0 168 714 230 1F4E79 20000
}
# az_index: the A-to-Z index opened from the home screen through the search tool's pop-up.
az_index() {
  [ -n "$failed" ] && return 1
  home
  mark az
  menu 68 58 124
  changed 0 200 245 740 3000 az
  settle
}
# open_az N: the Nth title of the A-to-Z index opened (rows of 20 pixels, the first 26 on
# screen).
open_az() {
  [ -n "$failed" ] && return 1
  az_index
  mark az
  click 60 $((212 + 20 * ($1 - 1)))
  changed 256 140 986 690 2000 az
  settle
}
# context X Y N: a right click at X Y (inside the selection), then the menu's Nth item.
context() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$2" click 3
  popup_item "$1" "$2" "$3" "right click"
}
# popup_item X Y N HOW: the Nth item of the page's menu that HOW opened at X Y, clicked.
popup_item() {
  poll popup_at "$1" "$2" || fail "no menu showed under the $4 at $1,$2"
  [ -n "$failed" ] && return 1
  xdotool mousemove $(($1 + 40)) $(($2 + 16 + 25 * ($3 - 1))) click 1
}
# click_colour L T R B RRGGBB: a click on the first pixel of the colour in the region (a link).
click_colour() {
  [ -n "$failed" ] && return 1
  poll colour_pixel "$@" || fail "no pixel #$5 in $1,$2-$3,$4"
  [ -n "$failed" ] && return 1
  xdotool mousemove $(($1 + ${seen%,*} + 1)) $(($2 + ${seen#*,} + 1)) click 1
}
# click_in TITLE X Y: a click at X Y of the window of that title (a dialog at its natural size).
click_in() {
  [ -n "$failed" ] && return 1
  titled "$1" || return 1
  xdotool mousemove --window "$shown_window" "$2" "$3" click 1
}
# click_shown X Y: a click at X Y of the window titled last (its place read with xwininfo), as
# its buttons lie wherever a window manager put it.
click_shown() {
  [ -n "$failed" ] && return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] || fail "the window titled '$titled_as' has no place on the screen"
  [ -n "$failed" ] && return 1
  click $((X + $1)) $((Y + $2))
}
# save_as PATH: the file dialog's name replaced by the path, and Return; the dialog closes.
save_as() {
  [ -n "$failed" ] && return 1
  titled "${2:-Enregistrer}" || return 1
  # A dialog just shown may not have given its name field the focus yet: typed keys would
  # go to its file list's search. Ctrl+L puts the focus in the name field from anywhere in
  # the dialog (and leaves a search); Ctrl+A then selects the name to replace.
  settle
  xdotool windowfocus --sync "$shown_window" key ctrl+l ctrl+a
  LC_ALL=C.UTF-8 xdotool type --delay 20 "$1"
  xdotool key Return
  dialog_closes "${2:-Enregistrer}"
}
# open_file PATH: the file dialog's location typed (Ctrl+L), and Return; the dialog closes.
open_file() {
  [ -n "$failed" ] && return 1
  titled "${2:-Ouvrir}" || return 1
  settle
  xdotool windowfocus --sync "$shown_window" key ctrl+l
  LC_ALL=C.UTF-8 xdotool type --delay 20 "$1"
  xdotool key Return
  dialog_closes "${2:-Ouvrir}"
}
# dialog_closes TITLE: the file dialog last found by titled leaves the screen. Until it has,
# it still covers the window below and takes the clicks meant for it, and the checks that
# follow would see its own pixels change.
dialog_closes() {
  local dialog=$shown_window
  poll window_hidden "$dialog" || fail "the window titled '$1' stayed after Return"
}
window_hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
# rtf_reads FILE LINE...: LibreOffice reads the RTF file and each LINE is a paragraph of its text.
rtf_reads() {
  [ -n "$failed" ] && return 1
  local file=$1 text line
  shift
  poll file_holds "$file" || fail "$file was never written"
  [ -n "$failed" ] && return 1
  rm -rf "$out/rtf"
  # Read back as UTF-8 whatever the locale: a person's session may have none (C).
  soffice -env:UserInstallation="file://$out/lo" --headless --convert-to 'txt:Text (encoded):UTF8' --outdir "$out/rtf" \
    "$file" >/dev/null 2>&1
  text="$out/rtf/$(basename "${file%.*}").txt"
  for line in "$@"; do
    tr -d '\r' <"$text" 2>/dev/null | grep -qxF "$line" ||
      fail "LibreOffice reads no paragraph '$line' in $file" || return 1
  done
}

# A verb no one has written yet: the step fails, saying so, rather than passing unseen (bash
# runs this in a subshell: tour.sh reads the file it leaves).
command_not_found_handle() {
  echo "$1" >>"$out/missing-verbs"
  return 127
}
# window_text: the window last found by titled shows text (dark pixels over its inside).
window_text() {
  [ -n "$failed" ] && return 1
  poll titled_with_text || fail "no window of the reader but the frame shows text"
}
# The window of the title titled last looked for (the frame apart) showing text inside its
# caption and its buttons' row (the lowest 40 pixels); looked for again each time, since a
# pop-up closing may be the first window found. Any other titled window may come first in
# the display's list: a 1×1 window of the toolkit's own, off screen and named after the
# program.
titled_with_text() {
  local X Y WIDTH HEIGHT SCREEN
  window_titled "${titled_as:-.}" || return 1
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] || return 1
  dark_at_least "$X" $((Y + 20)) $((X + WIDTH)) $((Y + HEIGHT - 40)) 20
}
# answer [CAPTION]: a question box of the reader (captioned with its title, or with the
# caption given), when one shows within a few seconds, answered with Return (its default
# button, OK or Yes).
answer() {
  [ -n "$failed" ] && return 1
  local caption=${1:-'.*Vastoria Version 13'}
  local limit=50
  poll window_titled "$caption" || return 0
  xdotool windowfocus --sync "$shown_window" key Return 2>/dev/null
  local limit=300
  poll no_window_titled "$caption" || fail "the question box stayed"
}
# open_folders: the window "Mes dossiers" shown, through the "..." pop-up unless it is up.
# close_folders: "Mes dossiers" closed by its FERMER button; a click the window did not take
# while it was still busy (a slow machine finishing an import) is made again.
close_folders() {
  [ -n "$failed" ] && return 1
  local try limit=100
  for try in 1 2 3; do
    xdotool mousemove 767 616 click 1
    poll no_window_titled 'Mes dossiers' && return 0
  done
  fail "the window titled 'Mes dossiers' stayed"
}
open_folders() {
  [ -n "$failed" ] && return 1
  window_titled 'Mes dossiers' && return 0
  menu 340 58 84
  titled 'Mes dossiers'
}

# started_twice: the reader started twice at once, as two quick clicks on its menu entry
# do: whichever start takes the reader's files first, the other hands over to it, as to a
# reader already running, and ends with status 0 without a box; the one left runs on, its
# frame and home screen shown, with no other window of the reader.
one_of_two_ended() { ! kill -0 "$1" 2>/dev/null || ! kill -0 "$2" 2>/dev/null; }
started_twice() {
  [ -n "$failed" ] && return 1
  stop_reader
  local first second ended status=0 limit=1200
  "$reader" >"$out/stdout" 2>>"$out/stderr" &
  first=$!
  local first_start second_start
  first_start=$(process_start "$first")
  "$reader" >"$out/stdout.second" 2>>"$out/stderr" &
  second=$!
  second_start=$(process_start "$second")
  if poll one_of_two_ended "$first" "$second"; then
    if kill -0 "$first" 2>/dev/null; then
      ended=$second
      pid=$first pid_start=$first_start
    else
      ended=$first
      pid=$second pid_start=$second_start
    fi
    wait "$ended" || status=$?
    [ "$status" = 0 ] || fail "the reader that handed over ended with status $status"
  else
    fail "neither reader ended: the second start never handed over to the first"
    kill "$second" 2>/dev/null
    wait "$second" 2>/dev/null
    pid=$first pid_start=$first_start
  fi
  trap 'reader_alive && kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
  [ -n "$failed" ] && return 1
  wait_reader_window || fail "the reader left never showed its frame"
  [ -n "$failed" ] && return 1
  poll colour_at_least 0 168 714 230 1F4E79 20000 || fail "the reader left never showed its home screen"
  settle
  other_reader_window && fail "a window of the reader shows beside the frame"
  [ -n "$failed" ] && return 1
  xdotool mousemove 400 400
  xdotool windowfocus --sync "$window"
}

# The folders' file whole: its header, then as many folders as its count says, and its
# last line; answers the count.
folders_whole() {
  awk 'NR == 1 { ok = $0 == "DOSSIERS:13.0:13" } NR == 2 { n = $0 } /^DOSSIER:13\.0$/ { m++ }
       END { if (!ok || n == "" || n != m + 0 || $0 != "0") exit 1; print n }' "$files/vqdos.v13" 2>/dev/null
}
# The preferences' file whole: its header, its count of pairs, the pairs and its last line.
prefs_whole() {
  awk 'NR == 1 { ok = $0 == "PREF:13.0:13" } NR == 3 { n = $0 } END { if (!ok || NR != 4 + 2 * n || $0 != "0") exit 1 }' \
    "$files/vqprf.v13" 2>/dev/null
}
folders_above() { [ "$(folders_whole)" -gt "$1" ] 2>/dev/null; }
# The temporary files of the reader's private folder (its texts, results, lists and online
# replies), one a line.
run_temporaries() {
  find "${XDG_STATE_HOME:-$HOME/.local/state}/vastoria" -maxdepth 1 -type f \
    \( -name 'jq*.TMP' -o -name 'JQ*.TMP' -o -name 'JQ*.qsv' -o -name 'LO*.TMP' \) 2>/dev/null | sort
}
# start_after_kill WHEN: the reader started again after a kill comes up alone, with no box,
# having removed the temporary files $left that the killed run left.
start_after_kill() {
  local file
  ensure_reader || fail "$1: the reader's frame and home screen never appeared after a kill"
  [ -n "$failed" ] && return 1
  settle
  other_reader_window && fail "$1: the start after a kill showed a box"
  for file in $left; do
    [ -e "$file" ] && fail "$1: the start left the killed run's temporary file ${file##*/}"
  done
  [ -z "$failed" ]
}
# kill_reader: the reader killed (SIGKILL) and waited for; $left names the temporary files
# the killed run left. A reader that ended meanwhile is not killed: its number may be
# another process's since.
kill_reader() {
  if reader_running; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  pid=
  left=$(run_temporaries)
}
# killed_saves ROUNDS: the reader killed (SIGKILL), then ROUNDS times started, an article
# searched and shown, a folder made in "Mes dossiers" (the list is saved as it changes) and
# seen saved, then a second folder made or the text size changed in the preferences (saved
# on OK), and the reader killed a random moment, up to half a second, after that input:
# anywhere in the save or after it. Each next start comes up alone, with no box, and
# removes the temporary files the killed run left; the folders' and the preferences' files
# are whole, with every folder saved before the kill.
killed_saves() {
  [ -n "$failed" ] && return 1
  local round saved got size=829 left= file
  # The reader the steps before left is killed first: each round starts after a kill.
  reader_running && kill_reader
  for round in $(seq "$1"); do
    start_after_kill "round $round" || return 1
    search suez
    open_folders
    saved=$(folders_whole || echo 0)
    mark
    click 259 245
    poll folders_above "$saved" || fail "round $round: the new folder was never saved"
    [ -n "$failed" ] && return 1
    saved=$(folders_whole)
    if [ $((RANDOM % 2)) = 0 ]; then
      click 259 245
    else
      close_folders
      menu 268 58 224
      titled 'Préférences'
      [ -n "$failed" ] && return 1
      # The large text, then the normal one: each OK saves a change.
      size=$((size == 829 ? 780 : 829))
      click "$size" 223
      click 712 628
    fi
    nap "0.$((RANDOM % 5))$((RANDOM % 10))"
    kill_reader
    got=$(folders_whole) || fail "round $round: the folders' file is not whole after the kill"
    [ -n "$failed" ] || [ "$got" -ge "$saved" ] || fail "round $round: $saved folders were saved, $got are left"
    [ -n "$failed" ] || [ ! -e "$files/vqprf.v13" ] || prefs_whole || fail "round $round: the preferences' file is not whole after the kill"
    echo "tour: kill $round: $saved folders saved before it, $got whole after it; it left $(for file in $left; do printf '%s ' "${file##*/}"; done)" >>"$out/events"
    [ -n "$failed" ] && return 1
  done
  start_after_kill "after the last kill"
}

# The notes' file whole: its header, then as many notes as its count says, and its last
# line; answers the count.
notes_whole() {
  awk 'NR == 1 { ok = $0 == "NOTES:13.0:13" } NR == 2 { n = $0 } /^POSTIT:13\.0:13$/ { m++ }
       END { if (!ok || n == "" || n != m + 0 || $0 != "0") exit 1; print n }' "$files/vqnote.v13" 2>/dev/null
}
# killed_notes ROUNDS: the reader killed (SIGKILL), then ROUNDS times started, "Le canal de
# Suez" searched and shown, a note typed in "Mes notes" (saved as it is typed and as the
# window closes) and the window closed by FERMER, and the reader killed a random moment, up
# to half a second, after that click: anywhere in the save or after it. Each next start
# comes up alone, with no box, and removes the temporary files the killed run left; the
# notes' file is whole, with every note saved before the round.
killed_notes() {
  [ -n "$failed" ] && return 1
  local round saved got left= file
  reader_running && kill_reader
  for round in $(seq "$1"); do
    start_after_kill "round $round" || return 1
    saved=$(notes_whole || echo 0)
    search suez
    menu 340 58 104
    titled 'Mes notes'
    [ -n "$failed" ] && return 1
    mark
    click 636 470
    type_text "Note $round du tour"
    changed 476 390 796 566 100
    [ -n "$failed" ] && return 1
    click 768 614
    nap "0.$((RANDOM % 5))$((RANDOM % 10))"
    kill_reader
    got=$(notes_whole) || fail "round $round: the notes' file is not whole after the kill"
    [ -n "$failed" ] || [ "$got" -ge "$saved" ] || fail "round $round: $saved notes were saved, $got are left"
    echo "tour: notes kill $round: $saved notes saved before it, $got whole after it" >>"$out/events"
    [ -n "$failed" ] && return 1
  done
  start_after_kill "after the last kill"
}

# --- the thematic rooms, the atlas and the media window's movie ---------------------------

# The rooms' movies and the atlas's maps play in the Flash player, which a loaded machine
# starts slowly: their checks wait as long as the home page's (at most 90 s).
movie_holds() {
  local limit=$((limit > 900 ? limit : 900))
  holds "$@"
}
# choose_theme: a theme's button of the classification's movie clicked (the green one), pointed
# at first as a hand does, and again while the player does not yet hear the pointer (three
# times at most): the theme's documents are listed under the count line.
choose_theme() {
  [ -n "$failed" ] && return 1
  # The movie shown first (its glossary band); the player's first start is slow.
  movie_holds 256 480 986 620 783C8C 5000
  movie_click_until_text 600 400 0 476 225 740 60 || fail "no theme's documents were listed (${seen:-?} dark pixels)"
}
# movie_click_until_text X Y L T R B MIN: a movie's button at X Y pointed at and clicked, three
# times at most, until the region shows MIN dark pixels of text: a loaded player may not yet
# hear the pointer when it has drawn.
movie_click_until_text() {
  local try limit=150
  for try in 1 2 3; do
    xdotool mousemove $(($1 - 10)) $(($2 + 10))
    xdotool mousemove "$1" "$2" click 1
    poll dark_at_least "$3" "$4" "$5" "$6" "$7" && return 0
  done
  return 1
}
# geo_room: the geography room chosen in the rooms pop-up until its movie shows (a pick the
# loaded player missed is made again, twice at most).
geo_room() {
  [ -n "$failed" ] && return 1
  # Each pick starts the player again: the first is given as long as its slowest start.
  local try limit=900
  for try in 1 2; do
    home
    menu 104 58 164
    [ -n "$failed" ] && return 1
    poll colour_at_least 256 140 986 690 2850A0 5000 && return 0
  done
  fail "the geography room's movie never showed (${seen:-?} pixels)"
}
# titled_room: the room's screen with its title in the top band and the arts room's movie
# in the room's colour.
titled_room() {
  shows_text 256 84 986 130 20
  movie_holds 256 140 986 690 8C2D46 20000
}
# open_world_map: the geography room's blue button clicked, pointed at first as a person's
# hand does; clicked again while the map does not come (the player may not yet hear the
# pointer when its movie is new), three times at most.
open_world_map() {
  [ -n "$failed" ] && return 1
  click_until_colour 532 507 256 140 986 690 5A965A 50000
}
# click_until_colour X Y L T R B RRGGBB MIN: the point pointed at from beside it, then
# clicked, again while the region holds fewer than MIN pixels of the colour (a new movie's
# player may not yet hear the pointer), three times at most.
click_until_colour() {
  local try limit=150
  for try in 1 2 3; do
    xdotool mousemove $(($1 - 12)) $(($2 - 7))
    xdotool mousemove "$1" "$2" click 1
    poll colour_at_least "$3" "$4" "$5" "$6" "$7" "$8" && return 0
  done
  return 1
}
# atlas_docks: the world map's first band over the page, the preview of its zones in the
# left dock and its places listed under it.
atlas_docks() {
  movie_holds 256 140 986 690 5A965A 50000
  movie_holds 6 200 240 344 2850A0 500
  not_only 0 420 243 550 FFFFFF
}
# italy_map: the first zone of the world map's preview clicked until the map of Italy shows
# at its place's frame: its first two bands (the world map has one band of its first colour).
italy_map() {
  [ -n "$failed" ] && return 1
  click_until_colour 62 261 256 140 986 690 82965A 20000 ||
    fail "the map of Italy never showed (${seen:-?} pixels)"
}
# map_place X Y: a place of the atlas's list clicked: its row is lit, the map is shown again
# zoomed in on the place and, once the screen is still, the top band of the map of Italy,
# where the place lies, takes more of the view than the whole fitted map did, over the next
# band, with nothing of the player over it.
map_place() {
  [ -n "$failed" ] && return 1
  mark
  click "$1" "$2"
  changed 0 420 243 740 500
  settle
  holds 256 140 986 690 5A965A 150000
  holds 256 140 986 690 82965A 20000
}
# relief_atlas: the 3D atlas program's window opens.
relief_atlas() {
  titled '^Atlas 3D$'
  [ -n "$failed" ] && return 1
  # The tour's X server has no window manager to keep the program raised, and the frame may
  # come back over it: seen in front, it shows its relief and Escape closes it; left behind,
  # it ends with the reader.
  if poll colour_at_least 40 40 680 520 285AA0 20000; then
    holds 40 40 680 520 F0F0F0 5000
    key Escape
    no_window '^Atlas 3D$'
    no_process Atlas_App.exe
  fi
}
# projector_shows: the projector's window names the movie it was handed and shows its
# poster's night sky; Escape closes it and the program ends.
projector_shows() {
  titled '^Projecteur - ariane\.dcr$'
  holds 200 150 620 480 1E3C78 3000
  escape_closes '^Projecteur'
  no_window '^Projecteur'
  no_process projit.exe
}
# covered_movie: the cranes' movie drawn in the media window over "La Camargue", then a
# new search: the movie's sky shows no more over the page found.
covered_movie() {
  click 470 374
  movie_holds 256 140 986 690 AAC8EB 20000
  search phare
  lacks 256 140 986 690 AAC8EB
}

# --- searches and lists --------------------------------------------------------------

# A shown window of the reader other than the frame, whether captioned or not (the search
# forms' message boxes have an empty caption); its id in $shown_window.
other_reader_window() {
  local id HEIGHT X Y WIDTH SCREEN
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "$window" ] && continue
    eval "$(window_geometry "$id" 2>/dev/null)"
    [ "${HEIGHT:-0}" -gt 40 ] || continue
    shown_window=$id
    dark_at_least "$X" "$Y" $((X + WIDTH)) $((Y + HEIGHT - 40)) 50 && return 0
  done
  return 1
}
# box_text: a message box of the reader (captioned or not) shows text over its buttons.
box_text() {
  [ -n "$failed" ] && return 1
  poll other_reader_window || fail "no window of the reader but the frame shows text"
}
# phonetic_choice: the sound-alike chooser's first word picked and searched. Its words are
# waited for, as a person sees them before clicking one; a window just mapped may not hear
# its first clicks under load, so the word and the button are clicked again while it stays
# (three times at most).
phonetic_choice() {
  [ -n "$failed" ] && return 1
  local try X Y WIDTH HEIGHT SCREEN
  titled 'Forme approchante' || return 1
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  shows_text $((X + 16)) $((Y + 61)) $((X + 243)) $((Y + 232)) 20
  for try in 1 2 3; do
    window_titled 'Forme approchante' || return 0
    xdotool mousemove --window "$shown_window" 51 93 click 1
    xdotool mousemove --window "$shown_window" 181 279 click 1
    local limit=100
    poll no_window_titled 'Forme approchante' && return 0
  done
  no_window 'Forme approchante'
}
# phonetic_word_reads: the sound-alike chooser's offered word, on its first row, is drawn
# white on the list's dark frame, not in a link's blue.
phonetic_word_reads() {
  [ -n "$failed" ] && return 1
  local X Y WIDTH HEIGHT SCREEN
  titled 'Forme approchante' || return 1
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  holds $((X + 18)) $((Y + 84)) $((X + 243)) $((Y + 104)) FFFFFF 15
  lacks $((X + 18)) $((Y + 84)) $((X + 243)) $((Y + 104)) 0000FF
}
# full_text_options: after a simple search, its full-text results opened in the left dock
# and their display options ("Afficher", "Classer", "Filtrer") shown over them.
full_text_options() {
  [ -n "$failed" ] && return 1
  # The full-text group's header (its count over the grey-blue band) takes the place of its
  # row "Résultats texte intégral" once opened.
  if ! colour_at_least 0 224 180 240 A4B4CC 1500; then
    click 60 237
    holds 0 224 180 240 A4B4CC 1500
    settle
  fi
  # The options stay shown from one search to the next: the box is ticked only when the
  # label "Afficher" is not drawn.
  colour_at_least 4 274 60 288 A4B4CC 300 && return 0
  mark before_options
  click 190 231
  holds 4 274 60 288 A4B4CC 300
  settle
}
# The text of a region of a marked screen (its dark pixels, whatever the row's highlight)
# drawn again in another region now.
text_of() {
  convert "$1[$(geometry_of "$2" "$3" "$4" "$5")]" -colorspace Gray -threshold 40% +repage "$6" 2>/dev/null
}
text_moved() {
  grab
  text_of "$shots/$1.ppm" $2 "$shots/was.pbm"
  text_of "$shots/now.ppm" $3 "$shots/is.pbm"
  # A row with no text (a list drawn otherwise) proves nothing.
  [ "$(dark_count $2 "$shots/$1.ppm")" -ge 50 ] 2>/dev/null || {
    seen="no text"
    return 1
  }
  # The selected row's text is drawn a little bolder: up to 60 pixels of the strokes may
  # differ (two titles of the same length differ by over a hundred).
  seen=$(compare -metric AE "$shots/was.pbm" "$shots/is.pbm" null: 2>&1 | cut -d' ' -f1)
  [ "${seen:-999}" -lt 60 ] 2>/dev/null
}
# sort_alpha: the full-text results sorted by "Classer: alphabétique"; for "canal" the
# relevance order (hits weighed by each text's length) puts "Le Nil" over "Les chemins de
# fer en France", the alphabetical one (titles filed without their article) the other way
# round.
sort_alpha() {
  [ -n "$failed" ] && return 1
  full_text_options || return 1
  mark unsorted
  click 108 301
  poll text_moved unsorted "18 374 228 394" "18 394 228 414" ||
    fail "the third row did not become the fourth (${seen:-?} pixels differ)"
  [ -n "$failed" ] && return 1
  poll text_moved unsorted "18 394 228 414" "18 374 228 394" ||
    fail "the fourth row did not become the third (${seen:-?} pixels differ)"
}
# tiles: the results of media_search shown as tiles ("Afficher: vignettes" among the
# list's options): the rows' lines give way to tiles, each a picture over its title. Only a
# list that holds media offers tiles.
tiles() {
  [ -n "$failed" ] && return 1
  mark rows
  click 190 399
  holds 4 442 60 456 A4B4CC 300
  settle
  mark rows
  click 108 449
  changed 0 502 245 740 3000 rows
}

# tiles_in_order: the tiles of media_search's four media, in the rows' order: the first
# tile is the lighthouse, the document the page shows, drawn whole in its cell (its lamp and
# the sea at its foot) and the lit one, the second the windmill (its roof and its walls).
tiles_in_order() {
  [ -n "$failed" ] && return 1
  holds 5 502 97 640 C9D7EC 3000
  lacks 97 502 189 640 C9D7EC
  holds 5 502 97 590 F0D040 20
  holds 5 502 97 590 3070C0 300
  holds 97 502 189 590 A04020 30
  holds 97 502 189 590 D8D0B8 300
}

# --- the media window, the dictionary, the chronology and the glossary -------------------

# frame_size W H: the frame resized by the display, as a window manager or a person's drag does.
frame_size() { xdotool windowsize "$window" "$1" "$2" 2>/dev/null; }
# The media window is drawn inside the frame, not a window of its own: it is seen by its
# title strip over the page (its caption is the product's name alone).
media_window() {
  [ -n "$failed" ] && return 1
  holds 200 188 830 228 C8D6E8 5000
}
# still L T R B: the region stops changing and stays so for two seconds (a player reloading
# its movie stands still a moment before it plays on), within the bound.
region_still() {
  local end=$((SECONDS + (limit + 9) / 10)) since
  grab
  cp "$shots/now.ppm" "$shots/still.ppm"
  since=$SECONDS
  while [ "$SECONDS" -lt "$end" ]; do
    nap 0.3
    grab "$1" "$2" "$3" "$4"
    seen=$(region_diff "$1" "$2" "$3" "$4" still)
    if [ "${seen:-1}" != 0 ]; then
      cp "$shots/now.ppm" "$shots/still.ppm"
      since=$SECONDS
    elif [ $((SECONDS - since)) -ge 2 ]; then
      return 0
    fi
  done
  return 1
}
still() {
  [ -n "$failed" ] && return 1
  region_still "$@" || fail "region $1,$2-$3,$4 never stood still (${seen:-?} pixels changing)"
}
# The media window closed by its close box, and the page under it drawn again.
media_close() {
  [ -n "$failed" ] && return 1
  click 819 177
  # A busy reader may lose the click: a person clicks the close box again.
  local bound=$limit limit=50
  poll colour_below 200 188 830 228 C8D6E8 1 || click 819 177
  limit=$bound
  lacks 200 188 830 228 C8D6E8
}
# The video of "La fusée Ariane" fills its media window, its extensions folded in the
# strip at its right; the strip shows them, its legend beside the video, and "MASQUER LES
# EXTENSIONS" folds them back.
video_extensions() {
  [ -n "$failed" ] && return 1
  search ariane
  click_colour 256 320 986 690 0000FF
  media_window
  mark
  click 815 330
  changed 620 240 830 400 3000
  mark
  click 720 240
  changed 620 240 830 400 3000
  media_close
}
# The cranes' movie of "La Camargue" (its second link) shown in the media window; the
# player's first start is slow (at most 90 s).
cranes_movie() {
  [ -n "$failed" ] && return 1
  search camargue
  click_colour 256 356 986 690 0000FF
  media_window
  local limit=$((limit > 900 ? limit : 900))
  holds 243 230 750 545 AAC8EB 50000
}
# movie_loading: the cranes' movie asked for in the media window; until the player draws
# it, the page says "Chargement..." in white in its middle, then the movie's sky takes it.
movie_loading() {
  [ -n "$failed" ] && return 1
  search camargue
  click_colour 256 356 986 690 0000FF
  media_window
  local bound=$limit limit=300
  holds 400 360 600 420 FFFFFF 30
  limit=$((bound > 900 ? bound : 900))
  holds 243 230 750 545 AAC8EB 50000
  limit=$bound
  [ -n "$failed" ] && return 1
  settle_beside_movie
  colour_below 400 360 600 420 FFFFFF 1 || fail "region 400,360-600,420 holds #FFFFFF (${seen:-?} pixels)"
  media_close
}
# The movie's stop button rewinds it and stills it; its play button sets it going again.
flash_media() {
  [ -n "$failed" ] && return 1
  cranes_movie
  click 660 623
  still 243 230 750 545
  mark
  click 684 623
  changed 243 230 750 545 50
  media_close
}
# The media window's "add to folder" files the shown medium in the current folder, which
# the folders window shows.
media_add() {
  [ -n "$failed" ] && return 1
  cranes_movie
  click 221 623
  titled 'Mes dossiers'
  not_only 472 262 800 584 D6DEE8
  saved vqdos.v13 ELEM
  click 767 616
  no_window 'Mes dossiers'
  media_close
}
# The media window's print button opens "Impression" in the window's place: its ANNULER and
# IMPRIMER show whole at the window's bottom right. IMPRIMER, then Print in the print dialog.
media_print() {
  [ -n "$failed" ] && return 1
  click 251 623
  titled Impression
  holds 598 603 818 627 224477 3800
  click 767 615
  click_in Imprimer 706 487
  no_window Impression
}
# The lighthouse's movie printed from its media window: its dialog shows the movie stilled
# by night (the lit lantern), not the player's error page, and IMPRIMER prints through the
# browser, which puts that frame on the paper.
flash_print() {
  [ -n "$failed" ] && return 1
  search phares
  click_colour 256 140 986 690 0000FF
  media_window
  movie_holds 218 230 597 515 0F1432 60000
  click 251 623
  titled Impression
  movie_holds 207 240 817 550 FADC3C 2000
  click 767 615
  pdf_picture "$VQ_PRINTER_PDF" FADC3C
  media_close
}
# "La fusée Ariane" (eight seconds) plays in the media window: stop comes on in its first
# seconds, as soon as it has left its start, and, clicked, stills it back at its start,
# where rewind and stop are off again.
video_stop() {
  [ -n "$failed" ] && return 1
  search ariane
  click_colour 256 320 986 690 0000FF
  media_window
  local bound=$limit limit=40
  holds 650 613 670 633 132D4D 80
  limit=$bound
  click 660 623
  still 250 235 745 605
  holds 627 613 670 633 A0A0A0 200
  media_close
}
# The cranes' movie stopped three times, set going again between: each stop rests it on a
# frame of its sky, never on black.
flash_stops() {
  [ -n "$failed" ] && return 1
  cranes_movie
  local round
  for round in 1 2 3; do
    click 660 623
    still 243 230 750 545
    holds 243 230 750 545 AAC8EB 50000
    mark
    click 684 623
    changed 243 230 750 545 50
  done
  media_close
}
# The media window locked, then the page beside it clicked: the page comes over it, and
# Ctrl+F6, the key that goes to the next window, brings the locked window back in front.
locked_reach() {
  [ -n "$failed" ] && return 1
  search 'canal du Midi'
  click 380 360
  media_window
  click 798 207
  click 900 600
  lacks 200 188 830 228 C8D6E8
  key ctrl+F6
  media_window
  click 798 207
  media_close
}
# The media window maximised by its caption's button fills the frame, its title strip at
# the top; the same button, now at the frame's right, gives it back its place.
media_maximise() {
  [ -n "$failed" ] && return 1
  search 'canal du Midi'
  click 380 360
  media_window
  click 803 177
  holds 0 56 1024 96 C8D6E8 5000
  lacks 200 188 830 228 C8D6E8
  # The caption's button now shows the restore picture: the front window's top edge, and
  # nothing at the top left, where the maximise picture's square starts.
  holds 990 49 996 51 000000 12
  lacks 989 47 991 49 000000
  click 993 50
  media_window
  media_close
}
# A headword typed in the dictionary and Return: its entry replaces the first one.
dictionary_word() {
  [ -n "$failed" ] && return 1
  if ! window_titled 'Dictionnaire'; then
    home
    menu 268 58 124
  fi
  titled 'Dictionnaire'
  [ -n "$failed" ] || xdotool windowfocus --sync "$shown_window" 2>/dev/null
  mark
  type_text volcan
  key Return
  changed 410 170 810 400 300
  key Escape
  no_window 'Dictionnaire'
}
# The chronology opened from the search pop-up and the label of its first event clicked:
# the event's article replaces the timeline.
# The chronology opened from the search tool's pop-up, its timeline drawn.
open_chrono() {
  [ -n "$failed" ] && return 1
  home
  mark
  menu 68 58 164
  changed 0 80 1024 744 50000
}
chrono_event() {
  [ -n "$failed" ] && return 1
  open_chrono
  mark
  click 400 637
  changed 256 140 986 690 5000
}
# press X Y: the left button pressed there and held down. release lets it go, after a failed
# check too, so that no later step begins with the button held.
press() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$2" mousedown 1
}
release() { xdotool mouseup 1; }
# The glossary's word of the classification's movie (the band under the themes) clicked:
# the word's entry, its article, opens. The player's first start is slow (at most 90 s).
glossary_word() {
  [ -n "$failed" ] && return 1
  home
  menu 68 58 144
  local limit=$((limit > 900 ? limit : 900))
  holds 256 480 986 620 783C8C 5000
  mark
  # The band is clicked where it is drawn: the movie is fitted to the pane's size.
  click_colour 256 480 986 620 783C8C
  changed 256 140 986 690 5000
  holds 256 140 986 690 FFFFFF 300000
}

# glossary_entry: the glossary's word of the classification's movie (its band under the
# themes) clicked until the word's entry shows its text above where the themes were (the
# player may not yet hear the pointer when it has drawn).
glossary_entry() {
  [ -n "$failed" ] && return 1
  home
  menu 68 58 144
  movie_holds 256 480 986 620 783C8C 5000
  [ -n "$failed" ] && return 1
  movie_click_until_text 620 537 256 140 986 320 300 || fail "the word's entry never showed (${seen:-?} dark pixels)"
}

# --- the thematic rooms' rows --------------------------------------------------------------

# history_room_tab [X]: the history room chosen in the rooms pop-up until its movie shows,
# then a tab's button (the first unless X, the button's column, is told) pointed at and
# clicked (again while the new movie does not yet hear the pointer): the room's dock lists
# the room's articles under its level.
history_room_tab() {
  [ -n "$failed" ] && return 1
  pick_room 184 96641E history 5000 || return 1
  movie_click_until_text "${1:-410}" 400 0 462 230 662 600 ||
    fail "the room's dock listed no rows (${seen:-?} dark pixels)"
}
# room_row: the third row of the room's list (its third article) clicked: that article
# replaces the one shown, title band and text.
room_row() {
  [ -n "$failed" ] && return 1
  mark
  click 80 512
  changed 256 84 986 130 200
  changed 256 140 986 690 2000
}

# --- the online service's verbs ------------------------------------------------------------

# reader_on_listener LOG: the step's own listener, once it logged its port ("port N"), is
# the reader's online service: the reader is started on it.
reader_on_listener() {
  local limit=100 port
  poll grep -q '^port ' "$1" || fail "the step's listener did not start"
  port=$(sed -n 's/^port //p' "$1")
  export VQ_SERVICE_URL=https://127.0.0.1:$port
  [ -n "$failed" ] || ensure_reader || fail "the reader's frame and home screen never appeared"
}
# reader_on_group_service PID URL: the step's listener PID ended, and the reader started
# again on the group's service at URL.
reader_on_group_service() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  stop_reader
  export VQ_SERVICE_URL=$2
  [ -n "$failed" ] && return 1
  ensure_reader || fail "the reader's frame and home screen never appeared again"
}
# silent_start: the reader started again while its service takes the connection and never
# answers (a listener of the step's own on a free port of 127.0.0.1, logging each connection
# opened and closed): its frame and home screen come up, and a click on the chronology's card
# opens its screen, while the reader's connection test still holds its connection open, not
# once it has given up on it. The group's reader then starts again on the group's service.
silent_start() {
  [ -n "$failed" ] && return 1
  stop_reader
  local log=$out/silent.log group_service=$VQ_SERVICE_URL silent
  : >"$log"
  python3 - "$log" <<'PY' &
import select, socket, sys
log = open(sys.argv[1], "a", buffering=1)
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
log.write("port %d\n" % listener.getsockname()[1])
held = []
while True:
    for s in select.select([listener] + held, [], [])[0]:
        if s is listener:
            held.append(listener.accept()[0])
            log.write("open\n")
        elif not s.recv(4096):
            held.remove(s)
            s.close()
            log.write("closed\n")
PY
  silent=$!
  local limit=100
  reader_on_listener "$log"
  if [ -z "$failed" ]; then
    grep -qx open "$log" || fail "the reader never reached its service"
    grep -qx closed "$log" && fail "the reader's first screen came up only once its connection test had given up"
  fi
  # The reader answers the person meanwhile: the chronology's card opens its screen.
  mark
  click 582 325
  changed 0 80 1024 744 50000
  [ -n "$failed" ] || ! grep -qx closed "$log" || fail "the reader answered the click only once its connection test had given up"
  reader_on_group_service "$silent" "$group_service"
}

# service_front MODE LOG: a front of the group's online service, a listener of the step's
# own on a free port of 127.0.0.1 over the service's certificate, started in the background
# ($front): it passes every request on to the service, but in the mode "hold" the online
# base's searches, which it takes and never answers, holding the connection open, as a
# service that hangs does; in the mode "cut" the first document of the online base, whose
# answer it sends without its length and cut after its first field, then ends the
# connection without TLS's closing alert, as a service killed midway does; in the mode
# "page" the online base's searches and the remarks, which it answers with an HTML page of
# its own, as a portal or a failing server does. It logs "port N" once it listens, each
# document asked and each request it held, cut or answered with its page.
service_front() {
  local keys
  keys=$(dirname "${VQ_SERVICE_CA:-}")
  [ -f "$keys/host.key" ] || fail "the online service's certificate is not at hand"
  [ -n "$failed" ] && return 1
  : >"$2"
  python3 - "$keys/host.pem" "$keys/host.key" "${VQ_SERVICE_URL##*:}" "$2" "$1" <<'PY' &
import re, socket, ssl, sys, threading
cert, key, upstream, log, mode = sys.argv[1], sys.argv[2], int(sys.argv[3]), open(sys.argv[4], "a", buffering=1), sys.argv[5]
server = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
server.load_cert_chain(cert, key)
client = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
client.check_hostname = False
client.verify_mode = ssl.CERT_NONE
cut = []
def request(s):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = s.recv(65536)
        if not piece:
            return None
        data += piece
    length = re.search(rb"(?i)\r\ncontent-length:\s*(\d+)", data)
    while length and len(data.partition(b"\r\n\r\n")[2]) < int(length.group(1)):
        piece = s.recv(65536)
        if not piece:
            break
        data += piece
    return data
def serve(raw):
    try:
        s = server.wrap_socket(raw, server_side=True)
        data = request(s)
        if not data:
            return
        path = data.split(b" ")[1].decode("latin-1")
        if mode == "hold" and path.startswith("/cgi/docs?search"):
            log.write("held %s\n" % path)
            while s.recv(1):
                pass
            return
        if mode == "page" and (path.startswith("/cgi/docs?search") or path == "/cgi/remarque"):
            log.write("page %s\n" % path)
            page = (b"<!DOCTYPE html>\n<html><head><title>Service indisponible</title></head>\n"
                    b"<body><h1>Service indisponible</h1></body></html>\n")
            s.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" % len(page) + page)
            s.unwrap()
            s.close()
            return
        if path.startswith("/cgi/docs?docu"):
            log.write("document %s\n" % path)
        up = client.wrap_socket(socket.create_connection(("127.0.0.1", upstream)))
        up.sendall(data)
        answer = b""
        while True:
            piece = up.recv(65536)
            if not piece:
                break
            answer += piece
        up.close()
        if mode == "cut" and path.startswith("/cgi/docs?docu") and not cut:
            cut.append(path)
            head, _, body = answer.partition(b"\r\n\r\n")
            head = re.sub(rb"(?i)\r\ncontent-length:[^\r]*", b"", head)
            second = body.find(b"\n<field>1#")
            answer = head + b"\r\n\r\n" + body[: second + 1 if second >= 0 else len(body) // 2]
            log.write("cut %s\n" % path)
        s.sendall(answer)
        # Closed without the closing alert in the mode "cut" (Python sends none unless asked).
        if mode != "cut":
            s.unwrap()
        s.close()
    except (OSError, ssl.SSLError, ValueError):
        pass
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(16)
log.write("port %d\n" % listener.getsockname()[1])
while True:
    threading.Thread(target=serve, args=(listener.accept()[0],), daemon=True).start()
PY
  front=$!
}
# stalled_search WORD: the reader started again on the service's front in the mode "hold"
# (service_front). WORD, which only the service's documents hold, searched on the home
# screen: once the service has been silent for the client's wait (30 s), a box says a
# network problem stopped the search, and the reader goes on: OK closes it and the
# chronology's card opens its screen. The group's reader then starts again on the group's
# service.
stalled_search() {
  [ -n "$failed" ] && return 1
  stop_reader
  local log=$out/stalled.log group_service=$VQ_SERVICE_URL front began
  service_front hold "$log" || return 1
  reader_on_listener "$log"
  if [ -z "$failed" ]; then
    home
    click 120 123
    type_text "$1"
    key Return
    began=$SECONDS
    limit=100
    poll grep -q '^held ' "$log" || fail "the search never reached the service"
    # The client's wait, and the box's own drawing on a loaded machine.
    limit=900
    box_text
    [ -n "$failed" ] || [ $((SECONDS - began)) -ge 20 ] || fail "the box came before the service's wait was over"
    box_copies "Suite à un problème de connexion réseau"
    close_box
    limit=$pass_limit
    mark
    click 582 325
    changed 0 80 1024 744 50000
  fi
  reader_on_group_service "$front" "$group_service"
}
# on_page_front VERB ARG...: the reader started again on the service's front in the mode
# "page" (service_front), whose log is $page_log, VERB run with its arguments, then the
# group's reader started again on the group's service.
on_page_front() {
  [ -n "$failed" ] && return 1
  stop_reader
  local group_service=$VQ_SERVICE_URL front
  page_log=$out/page.log
  service_front page "$page_log" || return 1
  reader_on_listener "$page_log"
  [ -n "$failed" ] || "$@"
  reader_on_group_service "$front" "$group_service"
}
# page_answered PATH: the service's front answered a request for PATH with its page, and a
# box says a network problem stopped what was asked, not the page's text.
page_answered() {
  limit=100
  poll grep -q "^page $1" "$page_log" || fail "nothing reached the service at $1"
  limit=$pass_limit
  box_text
  box_copies "Suite à un problème de connexion réseau"
}
# page_search WORD: WORD, which only the service's documents hold, searched on the home
# screen while the service answers with its page (on_page_front): the page is no list of
# documents, and the box says a network problem stopped the search, not that nothing was
# found; then the chronology's card opens its screen.
page_search() { on_page_front searched_on_page "$1"; }
searched_on_page() {
  home
  click 120 123
  type_text "$1"
  key Return
  page_answered /cgi/docs?search
  close_box
  mark
  click 582 325
  changed 0 80 1024 744 50000
}
# page_remark: a suggestion typed in "Vos remarques" and sent while the service answers with
# its page (on_page_front): the page is no answer of its, and the box that follows says a
# network problem stopped the remark, not the page's markup; Escape then closes the window.
page_remark() { on_page_front remarked_on_page; }
remarked_on_page() {
  home
  menu 340 58 124
  titled 'De Vous'
  settle
  click_in 'De Vous' 220 329
  settle
  click_in 'De Vous' 259 267
  type_text 'Un sujet'
  click_in 'De Vous' 191 446
  page_answered /cgi/remarque
  # As the box of the service's answer is, over the window that sent it.
  key Return
  settle
  key Escape
  no_window 'De Vous'
}
# cut_document: the reader started again on the service's front in the mode "cut"
# (service_front); "canal" searched and the online block's first document clicked: its
# answer comes cut after its first field, with no length and no closing alert, and a box
# says a network problem stopped it, where no window shows the cut document. Clicked again
# once the box is closed, the document is asked of the service anew (the cut one was not
# kept) and opens whole in its window. The group's reader then starts again on the group's
# service.
cut_document() {
  [ -n "$failed" ] && return 1
  stop_reader
  local log=$out/cut.log group_service=$VQ_SERVICE_URL front
  service_front cut "$log" || return 1
  reader_on_listener "$log"
  if [ -z "$failed" ]; then
    search canal
    holds 0 600 243 615 000080 1500
    click 80 623
    poll grep -q '^cut ' "$log" || fail "the document was never asked of the service"
    box_text
    box_copies "Suite à un problème de connexion réseau"
    close_box
    window_titled 'Document en ligne' && fail "the cut document was shown as whole"
    click 80 623
    titled 'Document en ligne'
    window_text
    [ -n "$failed" ] || [ "$(grep -c '^document ' "$log")" -ge 2 ] ||
      fail "the document was not asked of the service again: the cut one was kept"
    key Escape
    no_window 'Document en ligne'
  fi
  reader_on_group_service "$front" "$group_service"
}

# The sample's online service (run_group.sh starts it) answered a request for PATH with a
# page: its log holds "METHOD PATH 200".
service_answered() { grep -qE "^[A-Z]+ $1 200( |$)" "$out/service.log" 2>/dev/null; }
# account_page [TITLE]: the account dialog shows its page of that title ("Mon compte" unless
# told) with text, and closes on Escape.
account_page() {
  [ -n "$failed" ] && return 1
  local page=${1:-Mon compte}
  titled "$page" || return 1
  window_text || return 1
  poll escape_closes "$page" || fail "the window titled '$page' stayed"
}
# modal_over_frame TITLE: the window of that title is up over the frame, which takes no input
# meanwhile: the tools button and the home screen's "PRÉFÉRENCES" open nothing, and the
# window stays shown in front as it was; Escape then closes it, and the frame's tools pop-up
# opens the preferences again.
modal_over_frame() {
  [ -n "$failed" ] && return 1
  titled "$1" || return 1
  window_text || return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  mark front
  click 268 58
  click 655 133
  settle
  popup_at 268 58 && fail "the disabled frame's tools button opened its pop-up"
  window_titled 'Préférences' && fail "the disabled frame opened the preferences"
  [ -n "$failed" ] && return 1
  same_as front "$X" $((Y + 24)) $((X + WIDTH)) $((Y + HEIGHT))
  [ -n "$failed" ] && return 1
  poll escape_closes "$1" || fail "the window titled '$1' stayed"
  menu 268 58 224
  titled 'Préférences'
  key Escape
  no_window 'Préférences'
}
# escape_closes REGEX: Escape, pressed in the window of that title (found again: the window
# the text check saw may be a pop-up closing), closed it. The reader may take the key only
# once its window has the focus, which a loaded machine gives late: pressed again while the
# window stays.
escape_closes() {
  window_titled "$1" || return 0
  xdotool windowfocus --sync "$shown_window" key Escape 2>/dev/null
  poll_briefly no_window_titled "$1"
}
# poll_briefly COMMAND [ARG...]: poll for about a second, inside a longer poll.
poll_briefly() {
  local limit=10
  poll "$@"
}
# service_away: the sample's online service ends while the reader runs, as a service that
# goes away does; the group's later steps find none.
# Its port refuses connections (the ended process stays a zombie of run_group.sh's).
service_gone() {
  local port=${VQ_SERVICE_URL##*:}
  ! (exec 3<>"/dev/tcp/127.0.0.1/${port%%/*}") 2>/dev/null
}
service_away() {
  [ -n "$failed" ] && return 1
  [ -n "${TOUR_SERVICE_PID:-}" ] || fail "no online service runs to end"
  [ -n "$failed" ] && return 1
  kill "$TOUR_SERVICE_PID" 2>/dev/null
  poll service_gone || fail "the online service did not end"
}
# page_line X Y TEXT: the web page's text at X,Y, selected with the pointer, holds TEXT.
page_line() {
  [ -n "$failed" ] && return 1
  poll selected_line "$1" "$2" "$3" || fail "the page's line never held '$3' (selected '${seen:0:60}')"
}
# service_mark: what the local service has logged so far, for service_not_asked.
service_mark() { service_lines=$(wc -l < "$out/service.log" 2>/dev/null || echo 0); }
# service_asked PATH FIELDS: since service_mark, the local service answered PATH with those
# fields' names (the reader had to ask it again: it kept nothing of an earlier answer).
service_asked_line() {
  tail -n +"$((${service_lines:-0} + 1))" "$out/service.log" 2>/dev/null | grep -qxE "[A-Z]+ $1 200 $2"
}
service_asked() {
  [ -n "$failed" ] && return 1
  poll service_asked_line "$1" "$2" || fail "the local service was not asked for $1 ($2) since the mark"
}
# service_not_asked PATH: since service_mark, the local service has had no request for PATH
# (the reader works offline, or has what it would ask).
service_not_asked() {
  [ -n "$failed" ] && return 1
  tail -n +"$((${service_lines:-0} + 1))" "$out/service.log" 2>/dev/null | grep -qE "^[A-Z]+ $1 " &&
    fail "the local service was asked for $1 since the mark, where the reader needs not ask it"
  return 0
}
# selected_line X Y TEXT: the text at X,Y (its paragraph, or the block it stands alone in),
# selected by a triple click there, holds TEXT (X's primary selection). No button is held
# while the pointer moves: a press on text already selected, then moved, drags that text
# away, and a drag that synthetic events start may never see its release, holding the
# pointer and swallowing the next steps' clicks.
selected_line() {
  xdotool mousemove "$1" "$2" click --repeat 3 --delay 80 1 2>/dev/null
  seen=$(xclip -o -selection primary 2>/dev/null)
  [[ "$seen" == *"$3"* ]]
}
# updates_answer: the update check went to the local service, which answered it, and its
# page fills the web page screen (the left dock folded): the line of its answer is the
# service's.
updates_answer() {
  [ -n "$failed" ] && return 1
  poll service_answered '/synchro' || fail "the local service was never asked for the update check"
  poll selected_line 40 220 'Votre édition est à jour' ||
    fail "the update page's answer never showed where the page draws it (selected '${seen:0:60}')"
}
# page_title_band: the strip above the web page shows the page's title, dark on its band
# (right of the left dock, left of the strip's buttons, above the address box).
page_title_band() {
  [ -n "$failed" ] && return 1
  poll dark_at_least 258 82 820 101 20 || fail "the title band above the page stayed blank ($seen dark pixels)"
  cp "$shots/now.ppm" "$shots/title.ppm" 2>/dev/null
  return 0
}

# --- the print preview's and the quit's verbs ---------------------------------------------

# The first line of the preview's page at least 5 pixels high with at least three marks
# apart (the title, below the page's small header):
# "INK GAPS", the width its marks cover and the width of the gaps of 3 pixels or more
# between them. A plain PBM comes in on stdin.
first_line_spread='
import sys
d = sys.stdin.read().split()
w, h = int(d[1]), int(d[2])
bits = "".join(d[3:])
rows = [bits[r * w:(r + 1) * w] for r in range(h)]
r = 0
while r < h:
    if "1" not in rows[r]:
        r += 1
        continue
    top = r
    while r < h and "1" in rows[r]:
        r += 1
    cols = [any(rows[y][x] == "1" for y in range(top, r)) for x in range(w)]
    ink = sum(cols)
    marks, gaps, x = 0, 0, 0
    while x < w and not cols[x]:
        x += 1
    while x < w:
        marks += 1
        while x < w and cols[x]:
            x += 1
        s = x
        while x < w and not cols[x]:
            x += 1
        if x < w and x - s >= 3:
            gaps += x - s
    if marks >= 3 and r - top >= 5:
        print(ink, gaps)
        break
'
# The preview's page (inside its edges) shows its first line of text as words: its marks
# cover more width than the gaps between them (letter by letter, the gaps are several times
# the letters).
words_on_page() {
  local ink gaps
  grab
  read -r ink gaps < <(convert "$shots/now.ppm[$(geometry_of 335 125 690 640)]" -colorspace gray \
    -threshold 60% -compress none pbm:- 2>/dev/null | python3 -c "$first_line_spread")
  seen="marks ${ink:-none} wide, gaps ${gaps:-none} wide"
  [ -n "$ink" ] && [ "$ink" -gt "$gaps" ]
}
# preview_words: the preview window "Impression" is up and its page's title reads as words.
preview_words() {
  [ -n "$failed" ] && return 1
  titled Impression
  [ -n "$failed" ] && return 1
  poll words_on_page || fail "the preview draws its title letter by letter ($seen)"
}
# The gaps of 3 pixels or more (or as many as its argument says) between the ink of a pbm
# band read on stdin: at 100 % the space between two words, never the room between two
# letters of a word.
band_word_gaps='
import sys
least = int(sys.argv[1]) if len(sys.argv) > 1 else 3
d = sys.stdin.read().split()
w, h = int(d[1]), int(d[2])
bits = "".join(d[3:])
cols = [any(bits[y * w + x] == "1" for y in range(h)) for x in range(w)]
gaps, run, seen = 0, 0, False
for c in cols:
    if c:
        gaps += seen and run >= least
        run, seen = 0, True
    else:
        run += 1
print(gaps)
'
# words_as_pdf NAME L T R B PDF: the screen marked NAME shows, in the band of one line of
# text, as many gaps between words as the PDF's line that begins with the band's first word
# has words, less one: letters drawn apart inside words add gaps of their own.
words_as_pdf() {
  [ -n "$failed" ] && return 1
  local shown words
  shown=$(convert "$shots/$1.ppm[$(geometry_of "$2" "$3" "$4" "$5")]" -colorspace gray -threshold 50% \
    -compress none pbm:- 2>/dev/null | python3 -c "$band_word_gaps")
  words=$(pdftotext -layout "$6" - 2>/dev/null | grep -m1 "$7" | LC_ALL=C.UTF-8 wc -w)
  seen="$shown gaps on the screen, $words words in the PDF's line"
  [ -n "$shown" ] && [ "${words:-0}" -gt 3 ] && [ "$shown" -eq $((words - 1)) ] ||
    fail "the line is not drawn word by word as the PDF prints it ($seen)"
}
# words_apart NAME L T R B N: the screen marked NAME shows, in the band of one line of the
# largest text, N gaps of 4 pixels or more: the spaces between the N + 1 words it holds,
# none drawn against the next.
words_apart() {
  [ -n "$failed" ] && return 1
  local shown
  shown=$(convert "$shots/$1.ppm[$(geometry_of "$2" "$3" "$4" "$5")]" -colorspace gray -threshold 50% \
    -compress none pbm:- 2>/dev/null | python3 -c "$band_word_gaps" 4)
  seen="$shown gaps"
  [ "${shown:-0}" -eq "$6" ] || fail "the band shows $seen between its words, not $6: words drawn against each other"
}
# rule_across L T R B PERCENT: a row of the region is dark across PERCENT % of its width or
# more (a rule drawn across a page), looked for until the wait ends once the screen is still:
# a preview turned to landscape may be caught still being drawn.
rule_across() {
  [ -n "$failed" ] && return 1
  settle
  poll rule_seen "$@" || fail "no rule across the region ($seen)"
}
# rule_seen L T R B PERCENT: the widest dark row of the region on the screen now.
rule_seen() {
  local widest
  grab
  widest=$(convert "$shots/now.ppm[$(geometry_of "$1" "$2" "$3" "$4")]" -colorspace gray -threshold 50% \
    -compress none pbm:- 2>/dev/null | python3 -c '
import sys
d = sys.stdin.read().split()
w, h = int(d[1]), int(d[2])
bits = "".join(d[3:])
print(max(bits[y * w:(y + 1) * w].count("1") for y in range(h)))')
  seen="$widest of $(($3 - $1)) pixels"
  [ -n "$widest" ] && [ "$widest" -ge $((($3 - $1) * $5 / 100)) ]
}
# pdf_across FILE: the PDF's first page is a landscape sheet whose header (its top line) is
# centred on the sheet's width, not on the upright sheet's. The coordinates are read as the
# C locale writes them, whatever the locale the tour runs in.
pdf_turned_across() {
  local size header
  size=$(pdfinfo -f 1 -l 1 "$1" 2>/dev/null | sed -n 's/^Page *1 size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p')
  header=$(pdftotext -f 1 -l 1 -bbox "$1" - 2>/dev/null |
    sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)".*/\1 \2 \3/p' |
    LC_ALL=C awk '$2 < 20 { if (l == "" || $1 < l) l = $1; if ($3 > r) r = $3 } END { if (l != "") print (l + r) / 2 }')
  seen="page ${size:-none}, header centred at ${header:-none}"
  [ -n "$size" ] && [ -n "$header" ] &&
    python3 -c "import sys; w, h, c = map(float, sys.argv[1:]); sys.exit(not (w > h and abs(c - w / 2) < 0.05 * w))" $size "$header"
}
pdf_across() {
  [ -n "$failed" ] && return 1
  poll pdf_turned_across "$1" || fail "$1 is not a turned page with its header across it ($seen)"
}
# pdf_lines FILE TEXT...: each TEXT is a line of its own of the PDF as pdftotext lays it out
# (its spaces around left out).
pdf_has_lines() {
  local file=$1 text line
  shift
  text=$(pdftotext -layout "$file" - 2>/dev/null | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$text" || { seen="no line '$line'"; return 1; }
  done
}
pdf_lines() {
  [ -n "$failed" ] && return 1
  local file=$1
  shift
  poll pdf_has_lines "$file" "$@" || fail "$file lacks a line of its own ($seen)"
}
# pdf_page FILE PAGE TEXT RRGGBB: the PDF file's page holds the text, and drawn at 50 dots
# an inch no pixel of the colour (a mark of the screen, such as a list's chosen row, that is
# no part of the paper).
pdf_page_shows() {
  [ -s "$1" ] || return 1
  pdftotext -f "$2" -l "$2" "$1" - 2>/dev/null | grep -qF -- "$3" || {
    seen="no text '$3' on page $2"
    return 1
  }
  rm -f "$shots"/pdf-page-*.ppm
  pdftoppm -r 50 -f "$2" -l "$2" "$1" "$shots/pdf-page" 2>/dev/null || return 1
  local page n
  for page in "$shots"/pdf-page-*.ppm; do
    [ -e "$page" ] || break
    n=$("$TOUR_PROBE" colour "$page" 0 0 99999 99999 "$4")
    seen="$n pixels of #$4 on page $2"
    [ "$n" = 0 ] 2>/dev/null
    return
  done
  seen="page $2 not drawn"
  return 1
}
pdf_page() {
  [ -n "$failed" ] && return 1
  poll pdf_page_shows "$@" || fail "$1: $seen"
}
# pdf_counts FILE N: pdfinfo counts N pages or more in the file (the count left in $seen).
pdf_counts() {
  seen=$(pdfinfo "$1" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ "${seen:-0}" -ge "$2" ] 2>/dev/null
}
# pdf_pages_at_least FILE N: the file is a PDF of N pages or more.
pdf_pages_at_least() {
  [ -n "$failed" ] && return 1
  poll pdf_counts "$1" "$2" || fail "$1 holds ${seen:-no} pages, fewer than $2"
}
# print_range_greyed: in the print dialog (GTK's, "Imprimer") of a preview, which prints its
# pages whole, a click on "Pages :" and "2-3" typed in its field leave "Toutes les pages"
# chosen (its radio drawn blue): no range is offered that the print would drop.
print_range_greyed() {
  [ -n "$failed" ] && return 1
  titled '^Imprimer$' || return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$shown_window")"
  xdotool mousemove $((X + 35)) $((Y + 426)) click 1 mousemove $((X + 193)) $((Y + 426)) click 1
  type_text 2-3
  settle
  holds $((X + 30)) $((Y + 359)) $((X + 42)) $((Y + 371)) 3584E4 5
}
# gone: the window titled last found is no longer shown, as after a click on one of its
# buttons; a box of the same title that follows it is another window.
gone() {
  [ -n "$failed" ] && return 1
  poll no_box_shown || fail "the window titled '$titled_as' stayed after its button"
}
# close_box: the box box_text found answered with Return (its OK), and gone.
no_box_shown() { ! xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -qx "$shown_window"; }
close_box() {
  [ -n "$failed" ] && return 1
  xdotool windowfocus --sync "$shown_window" key Return 2>/dev/null
  poll no_box_shown || fail "the box stayed after Return"
}
# box_copies TEXT: Ctrl+C in the box last found puts its caption and text on the clipboard,
# and the text holds TEXT.
box_copies() {
  [ -n "$failed" ] && return 1
  clear_clip
  xdotool windowfocus --sync "$shown_window" key ctrl+c 2>/dev/null
  clip "$1"
}

# --- the A-to-Z's field and the results sorted by theme ------------------------------------

# az_return TEXT: the A-to-Z opened from the search tool's pop-up, TEXT typed into its field
# and Return pressed twice: the field's Return opens nothing and gives the keys to the list,
# whose Return opens the entry the letters brought in the page.
az_return() {
  [ -n "$failed" ] && return 1
  az_index
  mark typed
  type_text "$1"
  changed 0 200 245 740 200 typed
  settle
  mark entry
  key Return
  settle
  same_as entry 256 140 986 690
  key Return
  changed 256 140 986 690 2000 entry
  settle
}
# sort_theme: the full-text results sorted by "Classer: thème" become the themes' lines; a
# click on the first theme ("histoire") opens it under its documents, and a click on its
# second document ("Le canal du Midi" for "canal") opens that article.
sort_theme() {
  [ -n "$failed" ] && return 1
  full_text_options || return 1
  mark flat
  click 90 301
  changed 0 334 245 420 300 flat
  settle
  mark themes
  click 8 345
  changed 0 354 245 420 300 themes
  settle
  mark theme_open
  click 70 381
  changed 256 140 986 690 2000 theme_open
  settle
}
# media_search WORDS: the advanced form (the search tool's pop-up) searching WORDS "Dans
# les médias", its second source; the found media fill the list under the form.
media_search() {
  [ -n "$failed" ] && return 1
  home
  mark form
  menu 68 58 104
  changed 0 130 245 740 3000 form
  settle
  menu_at 198 286 80 346 180
  # The choice taken (its button turns orange) is the pop-up gone: letters typed while it
  # still holds the pointer and keys would be lost.
  holds 190 278 208 294 C85A28 200
  settle
  click 100 200
  type_text "$1"
  # The form keeps the date of an earlier search: media carry none.
  click 134 333
  key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  mark asked
  click 176 359
  changed 0 388 245 740 500 asked
  settle
}

# --- the media window's video ---
# plays L T R B [N]: the region moves by itself, as a playing video does: it changes by at
# least N pixels (default 200) from a screen taken now, and again from the changed one.
# The player's first start on a loaded machine is as slow as the movies' (at most 90 s);
# once it plays, the next change comes within the step's own bound.
plays() {
  [ -n "$failed" ] && return 1
  local turn bound=$limit
  local limit=$((limit > 900 ? limit : 900))
  for turn in 1 2; do
    grab
    cp "$shots/now.ppm" "$shots/playing.ppm"
    poll differs_by "$1" "$2" "$3" "$4" "${5:-200}" playing ||
      fail "region $1,$2-$3,$4 stood still (${seen:-?} pixels differ)"
    [ -n "$failed" ] && return 1
    limit=$bound
  done
}

# --- the advanced form's date and lexicon, the statistics' country chooser ---------------
# date_criterion PERIOD: in the advanced form shown, the period typed into its date line and
# Return; waits for the document found to take the page.
date_criterion() {
  [ -n "$failed" ] && return 1
  mark before_date
  click 134 333
  type_text "$1"
  key Return
  changed 256 140 986 690 2000 before_date
  settle
}
# lexicon_open [whole]: the advanced form brought up from the home screen (with "whole", set
# first to search the whole encyclopedia with no date: the form keeps the source and the
# period of earlier searches, which narrow the search of the word picked) and its button
# "Lexique" clicked; the window's list shows its entries.
lexicon_open() {
  [ -n "$failed" ] && return 1
  home
  menu 68 58 104
  settle
  if [ "${1:-}" = whole ]; then
    menu_at 198 286 80 306 180
    settle
    click 134 333
    key ctrl+a BackSpace
  fi
  click 179 150
  titled Lexique
  [ -n "$failed" ] && return 1
  # Centred on the frame, 240 by 320: its rows under the title.
  shows_text 396 250 628 500 300
}
# country_search NAME: from the home screen, the link to the statistics by country, the
# form's country button, and the country's patch of the chooser's map (France blue,
# Allemagne green, Egypte orange) clicked once the map is drawn; waits for the chooser to
# go and the country's statistics page to take the page.
country_search() {
  [ -n "$failed" ] && return 1
  local colour
  case "$1" in
  France) colour=0000C8 ;;
  Allemagne) colour=00963C ;;
  *) colour=E68200 ;;
  esac
  home
  click 100 360
  settle
  mark before_country
  click 12 240
  titled 'Choix du pays'
  # The player draws the map a while after the window shows (at most 60 s), and may hear the
  # pointer only some time after it drew: the country is clicked again until the window goes.
  local limit=$((limit > 600 ? limit : 600)) tries
  for tries in 1 2 3 4 5 6; do
    click_colour 112 150 912 604 "$colour"
    [ -n "$failed" ] && return 1
    limit=100 poll no_window_titled 'Choix du pays' && break
  done
  no_window 'Choix du pays'
  changed 256 140 986 690 2000 before_country
  settle
}

# --- the online pop-up's refused entries ----------------------------------------------------

# The reader's visible windows taller than a tooltip.
tall_windows() {
  local id HEIGHT X Y WIDTH SCREEN
  seen=0
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    HEIGHT=0
    eval "$(window_geometry "$id" 2>/dev/null)"
    [ "${HEIGHT:-0}" -gt 30 ] && seen=$((seen + 1))
  done
  [ "$seen" = "$1" ]
}
# refused_entry X Y ITEM_Y: the entry at ITEM_Y of the pop-up of the button at X Y, chosen,
# is refused: once the screen is still, the pop-up is still open and the reader shows no
# more windows than before but the pop-up, tooltips apart (an entry that is offered closes
# the pop-up, and the account entries open their dialog); Escape then closes the pop-up.
refused_entry() {
  [ -n "$failed" ] && return 1
  local before
  tall_windows -1
  before=$seen
  menu_click "$1" "$2" "$(($1 + 40))" "$3" 80
  settle
  popup_at "$1" "$2" || fail "the pop-up closed: the entry was taken"
  [ -n "$failed" ] && return 1
  tall_windows $((before + 1)) ||
    fail "$seen of the reader's windows show, $before before the pop-up: the entry opened one"
  [ -n "$failed" ] && return 1
  key Escape
  poll no_popup_at "$1" "$2" || fail "Escape left the pop-up open"
}

# --- the media window's frame toggle ---------------------------------------------------------
# The lighthouse of "Les phares de Bretagne" opens at night in the media window; its frame
# toggle shows it by day, then by night again. The day sky fills its area: no start button of
# the player lies over it.
lighthouse_frames() {
  [ -n "$failed" ] && return 1
  search phares
  click_colour 256 140 986 690 0000FF
  media_window
  movie_holds 218 230 597 515 0F1432 60000
  click 780 623
  movie_holds 218 230 597 515 96C8FA 85000
  click 780 623
  movie_holds 218 230 597 515 0F1432 60000
  media_close
}
# room_fills: the room's movie fills its area's width: its title band reaches the area's
# right side (the movie's page fits it to the pane once the pane has its place).
# room_loading: the rooms' first room asked for from the home screen; until the player draws
# its movie, its page says "Chargement..." in its middle, black on the page's white, under
# the busy pointer; then the room's movie takes its place.
room_loading() {
  room_asked || return 1
  movie_holds 256 140 986 690 3C5A82 20000
  lacks 540 395 700 435 000000
}
# room_asked: the rooms' first room asked for from the home screen, its page saying
# "Chargement..." before its movie shows.
room_asked() {
  [ -n "$failed" ] && return 1
  home
  click 130 325
  local limit=300
  holds 540 395 700 435 000000 30
}
# room_tab_while_loading: the rooms' first room asked for from the home screen and its first
# tab's button clicked while the page still says "Chargement...": once the movie shows, the
# click takes effect and the tab's own page shows, its title on the room's colour over white.
room_tab_while_loading() {
  room_asked || return 1
  click 460 360
  colour_at_least 540 395 700 435 000000 30 ||
    fail "the movie showed before the click could be made while it loaded"
  movie_holds 256 140 986 215 3C5A82 20000
  movie_holds 256 220 986 690 FFFFFF 200000
  shows_text 256 215 986 300 40
}
room_fills() {
  movie_holds 850 150 980 240 8C2D46 5000
}

# --- a session on a used profile, and its log --------------------------------------------
# clean_log: the log the reader wrote in its state folder since its last start holds no
# error: no exception, no system error, no missing picture.
clean_log() {
  [ -n "$failed" ] && return 1
  local log="${XDG_STATE_HOME:-$HOME/.local/state}/vastoria/vq.log" bad
  [ -f "$log" ] || fail "the reader left no log in $log"
  [ -n "$failed" ] && return 1
  bad=$(grep -a -m1 -E ' Exception : |#Ansi Error|not found' "$log")
  [ -z "$bad" ] || fail "the log holds an error: $bad"
}

# --- the lexicon's type-ahead ---------------------------------------------------------------

# lexicon_seek LETTERS: in the open lexicon window, the strip "Chercher :" clicked and the
# letters typed there; the list goes to the first word they begin a second after the last.
lexicon_seek() {
  [ -n "$failed" ] && return 1
  click_in 'Lexique' 30 37
  type_text "$1"
}

# --- the lexicon's buttons -------------------------------------------------------------------

# lexicon_button TITLE Choisir|Fermer: the button under the list of the lexicon window, or of
# its sub-list, of that title, clicked.
lexicon_button() {
  [ -n "$failed" ] && return 1
  case "$2" in
  Choisir) click_in "$1" 59 298 ;;
  *) click_in "$1" 179 298 ;;
  esac
}
# only_frame: the reader shows no window but its frame, tooltips apart (a message box would be
# one).
only_frame() {
  [ -n "$failed" ] && return 1
  poll tall_windows 1 || fail "$seen of the reader's windows shown, tooltips apart, not its frame alone"
}

# --- the media window's zoom buttons ---------------------------------------------------------
# zoom_count: pixels of the canal's blue line in the media window's picture area.
zoom_count() {
  settle
  colour_count 196 231 619 607 2060C0
}
# The canal's picture, fitted to the media window, clicked smaller with "réduire", then
# larger than fitted with "agrandir" twice: its blue line covers fewer pixels, then more.
picture_zoom() {
  [ -n "$failed" ] && return 1
  # With "keys", the window's "-" and "+" keys instead of its buttons, then Escape.
  local smaller=(click 527 623) larger=(click 585 623)
  [ "${1:-}" = keys ] && smaller=(key minus) larger=(key plus)
  search 'canal du Midi'
  click 380 360
  media_window
  # Fitted: the sea at the picture's right end reaches the area's right side.
  holds 560 320 619 520 C8E0F0 5000
  [ -n "$failed" ] && return 1
  local fitted
  fitted=$(zoom_count)
  "${smaller[@]}"
  poll colour_below 196 231 619 607 2060C0 "$fitted" ||
    fail "zooming out left the picture at ${seen:-?} pixels of its line (fitted: $fitted)"
  "${larger[@]}"
  "${larger[@]}"
  poll colour_at_least 196 231 619 607 2060C0 $((fitted + 1)) ||
    fail "zooming in left the picture at ${seen:-?} pixels of its line (fitted: $fitted)"
  if [ "${1:-}" = keys ]; then
    key Escape
    lacks 200 188 830 228 C8D6E8
  else
    media_close
  fi
}

# --- windows kept in front, the left dock's buttons -------------------------------------------
# remarks_front: the remarks window shown, the frame's caption is clicked: the window stays
# in front of the frame, drawn as before but for its caption (now the inactive one's), and
# its welcome page shows no empty box where the
# kinds it does not offer sit (a window opened on no document or site offers one kind, the
# lowest of the four); its FERMER closes it.
remarks_front() {
  [ -n "$failed" ] && return 1
  titled 'De Vous' || return 1
  local X Y WIDTH HEIGHT SCREEN front=$shown_window
  eval "$(window_geometry "$front" 2>/dev/null)"
  mark front
  click 900 9
  settle
  same_as front "$X" $((Y + 24)) $((X + WIDTH)) $((Y + HEIGHT))
  lacks $((X + 50)) $((Y + 165)) $((X + 390)) $((Y + 300)) FFFFFF
  [ -n "$failed" ] && return 1
  xdotool mousemove --window "$front" 476 467 click 1
  no_window 'De Vous'
}

# --- text selection over links ---------------------------------------------------------------
# drag_colour X1 Y1 X2 Y2 COLOUR DX: a drag DX pixels to the right along the line, from the
# first pixel of that colour in the area (a link's text).
drag_colour() {
  [ -n "$failed" ] && return 1
  poll colour_pixel "$1" "$2" "$3" "$4" "$5" || fail "no pixel #$5 in $1,$2-$3,$4"
  [ -n "$failed" ] && return 1
  local x=$(($1 + ${seen%,*} + 1)) y=$(($2 + ${seen#*,} + 1))
  drag "$x" "$y" $((x + $6)) "$y"
}
# word_menu X Y N: a double click on the word at X Y, then its selection menu's Nth item.
word_menu() {
  [ -n "$failed" ] && return 1
  xdotool mousemove "$1" "$2" click --repeat 2 1
  # The menu opens at the word's hit point, a pixel or two right of the pointer.
  poll popup_at $(($1 + 5)) "$2" || fail "no menu showed over the word double-clicked at $1,$2"
  [ -n "$failed" ] && return 1
  xdotool mousemove $(($1 + 40)) $(($2 + 16 + 25 * ($3 - 1))) click 1
}

# --- the media window: scrolling, Flash zoom, article pictures, stilled previews -----------
# picture_scroll: the canal's picture zoomed in three steps past the media window's area
# gets scroll bars; the wheel over it brings its lower part into view.
picture_scroll() {
  [ -n "$failed" ] && return 1
  search 'canal du Midi'
  click 380 360
  media_window
  holds 560 320 619 520 C8E0F0 3000
  click 585 623
  click 585 623
  click 585 623
  settle
  mark zoomed
  wheel 400 400 down 3
  changed 196 231 600 590 2000 zoomed
  media_close
}
# flash_zoom: "agrandir" on the cranes' movie fills the black bands beside it with its sky;
# "réduire" twice shows it smaller than at first, black over and under it.
flash_zoom() {
  [ -n "$failed" ] && return 1
  cranes_movie
  holds 200 240 238 540 000000 8000
  click 585 623
  movie_holds 200 240 238 540 AAC8EB 8000
  click 527 623
  click 527 623
  movie_holds 243 232 750 262 000000 10000
  media_close
}
# article_picture: the lighthouse's picture in "Les phares de Bretagne" clicked opens its
# picture in the media window: the lantern's yellow and the rock's grey show there.
article_picture() {
  [ -n "$failed" ] && return 1
  search phares
  click 336 400
  media_window
  holds 196 231 619 607 F0D040 300
  holds 196 231 619 607 707070 3000
  media_close
}
# still_preview: the atlas's world map and its preview rest on their first frame with no start
# button of the player over them: the map's whole first band and the preview's three zones show.
still_preview() {
  movie_holds 256 140 986 690 5A965A 120000
  movie_holds 6 200 240 344 2850A0 4400
}

# --- processes the reader starts -------------------------------------------------------------

# no_process NAME: no process of that name left under the reader; one that ended but was
# never waited for (a zombie) still counts.
reader_children_named() {
  seen=$(ps --ppid "$pid" -o comm= 2>/dev/null | grep -cx "$1")
  [ "$seen" = 0 ]
}
no_process() {
  [ -n "$failed" ] && return 1
  poll reader_children_named "$1" || fail "$seen process(es) '$1' left under the reader"
}

# --- the rooms' tab pages and the glossary's opening ----------------------------------------------

# pick_room ITEM_Y RRGGBB NAME MIN: the room at that item of the rooms pop-up chosen until its
# movie shows MIN pixels of the room's colour (a pick the loaded player missed is made again,
# twice at most).
pick_room() {
  # Each pick starts the player again: the first is given as long as its slowest start.
  local try limit=900
  for try in 1 2; do
    home
    menu 104 58 "$1"
    [ -n "$failed" ] && return 1
    poll colour_at_least 256 140 986 690 "$2" "$4" && return 0
  done
  fail "the $3 room's movie never showed (${seen:-?} pixels)"
}
# movie_click_until_colour X Y L T R B RRGGBB MIN: a movie's button at X Y pointed at and
# clicked, three times at most, until the region holds MIN pixels of the colour.
movie_click_until_colour() {
  local try limit=150
  for try in 1 2 3; do
    xdotool mousemove $(($1 - 10)) $(($2 + 10))
    xdotool mousemove "$1" "$2" click 1
    poll colour_at_least "$3" "$4" "$5" "$6" "$7" "$8" && return 0
  done
  return 1
}
# dossier_room_tab: the dossiers room chosen in the rooms pop-up until its movie shows, then
# its first tab's button clicked: the tab's own page shows, its title on the room's colour
# over a white page.
dossier_room_tab() {
  [ -n "$failed" ] && return 1
  pick_room 144 3C5A82 dossiers 20000 || return 1
  movie_click_until_colour 460 360 256 220 986 690 FFFFFF 200000 ||
    fail "the tab's page never showed (${seen:-?} white pixels)"
  holds 256 140 986 215 3C5A82 20000
  shows_text 256 215 986 300 40
}
# glossary_defined: the glossary window shows, beside its list, the heading and the
# definition of the word it opens on, and closes on Escape.
glossary_defined() {
  [ -n "$failed" ] && return 1
  titled '^Glossaire Vexillologique$' || return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] || fail "the glossary window has no size"
  shows_text $((X + 200)) $((Y + 30)) $((X + WIDTH - 10)) $((Y + 200)) 60
  [ -n "$failed" ] && return 1
  poll escape_closes '^Glossaire Vexillologique$' || fail "the glossary window stayed"
}

# --- whole pictures and texts where a newcomer looks -----------------------------------------

# tip_on_screen: the tooltip that shows (a window of the reader's other than the frame, at
# most 30 pixels high) lies whole on the 1024 x 768 screen.
tip_window() {
  local id X Y WIDTH HEIGHT SCREEN
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "$window" ] && continue
    eval "$(window_geometry "$id" 2>/dev/null)"
    if [ "${HEIGHT:-99}" -le 30 ] && [ "${WIDTH:-0}" -gt 10 ]; then
      seen="${WIDTH}x$HEIGHT at $X,$Y"
      tip_area="$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
      return 0
    fi
  done
  return 1
}
# other_window X Y WIDTH HEIGHT: another program's window shown over the screen there, then
# closed, as a person's other programs come and go over the reader.
other_window() {
  [ -n "$failed" ] && return 1
  xmessage -geometry "${3}x${4}+${1}+${2}" "Un autre programme" >/dev/null 2>&1 &
  local other=$!
  poll window_titled '^xmessage$' || fail "the other program's window never showed"
  nap 0.5
  kill "$other" 2>/dev/null
  wait "$other" 2>/dev/null
  poll no_window_titled '^xmessage$' || fail "the other program's window never went"
}
tip_on_screen() {
  [ -n "$failed" ] && return 1
  poll tip_window || fail "no tooltip showed"
  [ -n "$failed" ] && return 1
  local left top right bottom
  read -r left top right bottom <<<"$tip_area"
  [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1024 ] && [ "$bottom" -le 768 ] ||
    fail "the tooltip ($seen) runs off the screen"
}
# find_caption: the find window shown ($shown_window) writes its caption in the band above
# its field.
find_caption() {
  [ -n "$failed" ] && return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] || fail "the find window has no size"
  shows_text $((X + 14)) $((Y + 36)) $((X + 236)) $((Y + 54)) 60
}
# whole_arrow L T R B: an arrow button shows its arrow, dark when it acts, grey when it does
# not: more than a sliver of its picture.
arrow_pixels() {
  grab "$1" "$2" "$3" "$4"
  local acting idle
  acting=$(colour_count "$1" "$2" "$3" "$4" 3C5A8C)
  idle=$(colour_count "$1" "$2" "$3" "$4" AAAAAA)
  seen=$((${acting:-0} + ${idle:-0}))
  [ "$seen" -ge 10 ]
}
whole_arrow() {
  [ -n "$failed" ] && return 1
  poll arrow_pixels "$@" || fail "the button at $1,$2-$3,$4 shows no arrow ($seen pixels of one)"
}
# arrow_inside L T R B RRGGBB: a button of exactly that region shows its arrow whole: at
# least 15 pixels of the ink, none on the region's edges (a picture larger than its button
# is drawn cut at the button's edge), the rest the button's navy ground.
arrow_inside_pixels() {
  grab "$1" "$2" "$3" "$4"
  local l=$1 t=$2 r=$3 b=$4 ink=$5 edges
  seen=$(colour_count "$l" "$t" "$r" "$b" "$ink")
  edges=$(($(colour_count "$l" "$t" "$r" $((t + 1)) "$ink") + $(colour_count "$l" $((b - 1)) "$r" "$b" "$ink") +
    $(colour_count "$l" "$t" $((l + 1)) "$b" "$ink") + $(colour_count $((r - 1)) "$t" "$r" "$b" "$ink")))
  [ "${seen:-0}" -ge 15 ] && [ "$edges" -eq 0 ] &&
    [ "$(colour_count "$l" "$t" "$r" "$b" 132D4D)" -ge $(((r - l) * (b - t) / 2)) ]
}
arrow_inside() {
  [ -n "$failed" ] && return 1
  poll arrow_inside_pixels "$@" || fail "the button at $1,$2-$3,$4 shows no whole arrow of #$5 ($seen pixels)"
}
# heading_without_rule: the glossary window shown ($shown_window) heads its definition with
# the word, and no rule runs under it (the underline of a style the style file lacks).
rule_length() { "$TOUR_PROBE" rule "$shots/now.ppm" "$1" "$2" "$3" "$4"; }
heading_without_rule() {
  [ -n "$failed" ] && return 1
  local X Y WIDTH HEIGHT SCREEN
  eval "$(window_geometry "$shown_window" 2>/dev/null)"
  [ -n "${WIDTH:-}" ] || fail "the window has no size"
  no_rule $((X + 195)) $((Y + 28)) $((X + 595)) $((Y + 62)) 60
}
# no_rule L T R B [MIN]: the region shows text (MIN dark pixels, 20 unless told) and, once the
# screen is still, no rule runs across it (the underline of a style the style file lacks).
no_rule() {
  [ -n "$failed" ] && return 1
  shows_text "$1" "$2" "$3" "$4" "${5:-20}"
  [ -n "$failed" ] && return 1
  settle
  seen=$(rule_length "$1" "$2" "$3" "$4")
  [ "${seen:-99}" -lt 20 ] || fail "a rule of $seen pixels runs under the text of $1,$2-$3,$4"
}
# points_right L T R B: the button's sign leans as a triangle pointing right does: its ink
# is heavier on its left half, where the base stands.
leans_right() {
  grab "$1" "$2" "$3" "$4"
  local middle=$((($1 + $3) / 2)) left right
  left=$(dark_count "$1" "$2" "$middle" "$4")
  right=$(dark_count "$middle" "$2" "$3" "$4")
  seen="$left on its left, $right on its right"
  [ "${left:-0}" -gt $((${right:-0} + 5)) ]
}
points_right() {
  [ -n "$failed" ] && return 1
  poll leans_right "$@" || fail "the button at $1,$2-$3,$4 does not point right ($seen)"
}

# --- the frame's caption on the tour's display, which has no window manager ----------------
# frame_geometry: the frame window's place and size on the screen, "X Y WIDTH HEIGHT".
frame_geometry() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0 SCREEN WINDOW
  eval "$(window_geometry "$window" 2>/dev/null)"
  seen="$X $Y ${WIDTH}x$HEIGHT"
  echo "$X $Y $WIDTH $HEIGHT"
}
frame_is_bar() {
  set -- $(frame_geometry)
  [ "$3" -gt 0 ] && [ "$3" -le 200 ] && [ "$4" -le 40 ] && [ "$2" -ge 700 ]
}
frame_is_whole() {
  set -- $(frame_geometry)
  [ "$3" -ge 1024 ] && [ "$4" -ge 768 ]
}
# Under a window manager a minimised frame is iconified (the manager's WM_STATE): it leaves no
# bar of its own.
frame_is_iconic() {
  seen=$(xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p')
  [ "$seen" = Iconic ]
}
# minimised: the frame is the bar a minimised window leaves at the bottom left of the screen,
# or, under a window manager, iconified.
minimised() {
  [ -n "$failed" ] && return 1
  if [ -n "${TOUR_WINDOW_MANAGER:-}" ]; then
    poll frame_is_iconic || fail "the manager did not iconify the frame (its state: ${seen:-none})"
    return
  fi
  poll frame_is_bar || fail "the frame is no bar at the bottom of the screen (it is at $seen)"
}
# on_bar dclick|restore|maximise|key KEYS: what a person does on the bar a minimised frame
# leaves (a double click, its restore or maximise button, keys). Under a window manager there
# is none: the frame comes back through the manager, as from a task bar (what Return on the
# bar does), and other keys go to it then.
on_bar() {
  [ -n "$failed" ] && return 1
  if [ -n "${TOUR_WINDOW_MANAGER:-}" ]; then
    xdotool windowactivate --sync "$window" 2>/dev/null
    # The frame mapped again takes a click on its caption only once it is drawn.
    settle
    [ "$1" = key ] && [ "$2" != Return ] && key "${@:2}"
    return 0
  fi
  case $1 in
  dclick) dclick 60 756 ;;
  restore) click 113 756 ;;
  maximise) click 128 756 ;;
  key) key "${@:2}" ;;
  esac
}
# busy VERB...: the verb played while the reader reads none of its input, as a reader busy
# with a long load or a loaded machine leaves it (the reader held with SIGSTOP), then let go:
# it reads the person's input late, all at once.
busy() {
  [ -n "$failed" ] && return 1
  reader_alive || fail "no reader of the tour's runs to hold"
  [ -n "$failed" ] && return 1
  # Under a window manager the manager gives the frame back: no press of the reader's own.
  [ -n "${TOUR_WINDOW_MANAGER:-}" ] && { "$@"; return; }
  kill -STOP "$pid"
  "$@"
  nap 0.5
  kill -CONT "$pid"
}
frame_is_restored() {
  set -- $(frame_geometry)
  [ "$3" -ge 300 ] && [ "$3" -lt 1024 ] && [ "$2" -ge 0 ] && [ "$2" -lt 300 ]
}
# restored_frame: the frame has left the maximised state for its own smaller place, its
# caption at the top inside the screen.
restored_frame() {
  [ -n "$failed" ] && return 1
  poll frame_is_restored || fail "the frame did not take its own smaller place (it is at $seen)"
}
# whole_frame: the frame covers the screen again, its tool bar drawn.
whole_frame() {
  [ -n "$failed" ] && return 1
  poll frame_is_whole || fail "the frame did not come back whole (it is at $seen)"
  holds 0 40 1024 78 132D4D 20000
}

# open_timeline: the chronology opened with its timeline in view across the page, as a first
# opening shows it. The chronology comes back as it was left: on an event's article when one
# was opened from it (the strip's dark left arrow missing), which the dock's button takes back
# to the timeline, and with the extensions the article showed beside it (their dark "MÉDIAS"
# heading), which "MASQUER LES EXTENSIONS" folds so that the strip's year field and its search
# button stand at the page's right.
open_timeline() {
  [ -n "$failed" ] && return 1
  open_chrono
  [ -n "$failed" ] && return 1
  settle
  colour_at_least 256 145 278 188 132D4D 400 || click 92 181
  holds 256 145 278 188 132D4D 400
  [ -n "$failed" ] && return 1
  settle
  colour_at_least 820 110 960 126 13304D 1000 && click 905 92
  holds 945 152 985 182 5A78A0 200
}
# chrono_year TEXT: in the open chronology, the year field at the strip's right emptied, the
# text typed there and the search button beside it clicked.
chrono_year() {
  [ -n "$failed" ] && return 1
  click 940 166
  key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  type_text "$1"
  click 964 166
}
# service_got PATH FIELDS: the local service has answered a request for PATH whose form had
# those fields (their names, comma-separated, as its log writes them; never their values).
service_got_line() { grep -qxE "[A-Z]+ $1 200 $2" "$out/service.log" 2>/dev/null; }
service_got() {
  [ -n "$failed" ] && return 1
  poll service_got_line "$1" "$2" || fail "the local service never answered $1 with the fields $2"
}
# page_says X Y TEXT: the text the page draws at X,Y (selected with the pointer) holds TEXT.
page_says() {
  [ -n "$failed" ] && return 1
  poll selected_line "$1" "$2" "$3" ||
    fail "the page never said '$3' at $1,$2 (selected '${seen:0:60}')"
}
# downloaded_file PACKAGE/FILE [TEXT]: the download left that file, owner-only, in the
# package's folder inside the reader's temporary folder (below its state folder), holding
# TEXT when it is given.
downloaded_file() {
  [ -n "$failed" ] && return 1
  local file=${XDG_STATE_HOME:?}/vastoria/$1
  [ -s "$file" ] && [ "$(stat -c %a "$file")" = 600 ] && grep -qF "${2:-}" "$file" ||
    fail "the download did not leave $1 in the temporary folder"
}
# no_downloaded_file PACKAGE/FILE: nothing of that file lies in the package's folder inside
# the reader's temporary folder, under its name or a temporary one.
no_downloaded_file() {
  [ -n "$failed" ] && return 1
  local folder=${XDG_STATE_HOME:?}/vastoria/${1%/*}
  [ -z "$(ls -A "$folder" 2>/dev/null)" ] || fail "the download left $(ls -A "$folder" | head -1) in ${1%/*}"
}
# page_press X Y CHECK ARGS...: a button of a page clicked until CHECK holds (three clicks at
# most, five seconds each), as a person clicks again a button that did nothing: a page
# just drawn may not have taken its first click yet.
page_press() {
  [ -n "$failed" ] && return 1
  local x=$1 y=$2 try
  shift 2
  for try in 1 2 3; do
    xdotool mousemove "$x" "$y" click 1
    local limit=50
    poll "$@" && return 0
  done
  fail "the page's button at $x,$y did nothing ($*)"
}
# A box of that title up.
box_up() { window_titled "$1"; }

# --- the day's copy of the online complement ------------------------------------------------

# prefs_choose X Y [X Y...]: the preferences opened from the tools pop-up, each choice at X,Y
# clicked, and OK. Working offline is "Oui" at 734 442, "Non" at 802 442; the update by
# Internet "automatique" at 735 466, "à la demande" at 735 484.
prefs_choose() {
  [ -n "$failed" ] && return 1
  menu 268 58 224
  titled 'Préférences' || return 1
  settle
  while [ $# -ge 2 ]; do
    click "$1" "$2"
    shift 2
  done
  click 712 628
  no_window 'Préférences'
}
# home_anew: the home screen shown anew, as after another screen, and still: its complement
# loads its page again (the home button on the home screen itself changes nothing).
home_anew() {
  [ -n "$failed" ] && return 1
  home
  mark
  click 582 325
  changed 0 80 1024 744 50000
  home
  settle
}
# The reader's folder holds a day's copy of the complement ("DDMMYY.htm").
day_copy_there() { compgen -G "${XDG_DATA_HOME:?}/VastoriaV13/[0-9][0-9][0-9][0-9][0-9][0-9].htm" >/dev/null; }
# service_cut PATH: the local service sends its answers at PATH cut short from now on, the
# header announcing the whole, as a connection that drops midway; service_whole PATH again.
service_control() {
  [ -n "$failed" ] && return 1
  curl -sf --cacert "${VQ_SERVICE_CA:?}" "${VQ_SERVICE_URL:?}/control/$1?path=$2" >/dev/null ||
    fail "the local service did not take the request to send $2 $1"
}
service_cut() { service_control cut-short "$1"; }
service_whole() { service_control whole "$1"; }
# no_day_copy: the reader's folder holds no day's copy of the complement (a page that did
# not come whole is no copy to keep).
no_day_copy() {
  [ -n "$failed" ] && return 1
  day_copy_there && fail "a day's copy was saved: $(head -c 300 "$(compgen -G "${XDG_DATA_HOME:?}/VastoriaV13/[0-9][0-9][0-9][0-9][0-9][0-9].htm" | head -1)" | tr '\n' ' ')"
  return 0
}
# complement_copy: the day's copy of the complement saved as the reader saves it, from the
# service's page shown with the update by Internet automatic; then the update on demand
# again, so that a connected home screen shows the copy.
complement_copy() {
  [ -n "$failed" ] && return 1
  prefs_choose 735 466
  home_anew
  poll day_copy_there || fail "no day's copy of the complement was saved in the reader's folder"
  prefs_choose 735 484
}
# mount_volume LABEL: the sample's third disc mounted as a volume of that label, as the
# desktop mounts one (a folder of that name below the mount points, VQ_VOLUMES).
mount_volume() {
  [ -n "$failed" ] && return 1
  # Copied beside the mount points first: the volume shows whole, at once.
  local staged
  staged=$(mktemp -d "${VQ_VOLUMES:?}.XXXXXX") && cp -r "${TOUR_DISC3:?}/." "$staged" &&
    mv "$staged" "$VQ_VOLUMES/$1" || fail "the volume $1 could not be mounted"
}
unmount_volume() { rm -rf "${VQ_VOLUMES:?}/$1"; }
# mount_damaged_volume LABEL FILE: the third disc mounted as mount_volume does, its FILE
# (a path below the volume's root) emptied, as a scratched disc reads.
mount_damaged_volume() {
  [ -n "$failed" ] && return 1
  local staged
  staged=$(mktemp -d "${VQ_VOLUMES:?}.XXXXXX") && cp -r "${TOUR_DISC3:?}/." "$staged" && : >"$staged/$2" &&
    mv "$staged" "$VQ_VOLUMES/$1" || fail "the damaged volume $1 could not be mounted"
}
# no_media_window: no media window is up (its title band is not drawn).
no_media_window() {
  [ -n "$failed" ] && return 1
  poll colour_below 200 188 830 228 C8D6E8 1 || fail "a media window is shown"
}
# picture_copy: the picture shown has its copy in the reader's temporary folder (below its
# state folder), a ".img" file that a picture reader (ImageMagick's identify, reading the
# bytes whatever the name) reads as a picture.
picture_copies() { find "${XDG_STATE_HOME:?}/vastoria" -name '*.img' -size +0 2>/dev/null; }
picture_copy_read() {
  local copy
  for copy in $(picture_copies); do
    seen=$(identify -format '%m %wx%h' - <"$copy" 2>/dev/null) && [ -n "$seen" ] && return 0
  done
  return 1
}
picture_copy() {
  [ -n "$failed" ] && return 1
  poll picture_copy_read || fail "no picture copy in the reader's temporary folder"
}
# picture_copy_logged: once its window closed, the picture's copy is listed in the run's path
# log (vqfiles.txt), whose files the reader deletes when it ends.
picture_copy_listed() {
  local copy
  for copy in $(picture_copies); do
    grep -qF "$(basename "$copy")" "${XDG_STATE_HOME:?}/vastoria/vqfiles.txt" 2>/dev/null && return 0
  done
  return 1
}
picture_copy_logged() {
  [ -n "$failed" ] && return 1
  poll picture_copy_listed || fail "the picture's copy is not in the run's path log"
}
