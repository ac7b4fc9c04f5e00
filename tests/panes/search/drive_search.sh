#!/usr/bin/env bash
# Drives the reader on the display xvfb-run gave: from the home screen goes to the search
# screen through the search tool's pop-up, types a word into the search box, runs the
# search and clicks the second index entry, saving the screen after each step into the
# folder given.
# Usage: drive_search.sh READER OUTDIR
set -u
reader=$1
out=$2
"$reader" >"$out/stdout" 2>"$out/stderr" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT

# The colour of a pixel of the screen as "r,g,b".
pixel() {
  import -window root "$out/now.png" 2>/dev/null
  convert "$out/now.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info: 2>/dev/null
}
# Waits (at most 60 s) until the pixel has the colour; notes the step either way.
until_pixel() {
  local step=$1 x=$2 y=$3 want=$4
  for _ in $(seq 300); do
    if [ "$(pixel "$x" "$y")" = "$want" ]; then
      echo "$step ok" >>"$out/events"
      return 0
    fi
    sleep 0.2
  done
  echo "$step timeout $(pixel "$x" "$y")" >>"$out/events"
  return 1
}

# Waits (at most 60 s) until the pixel changes from the colour it has now; notes the step.
until_changed() {
  local step=$1 x=$2 y=$3 before
  before=$(pixel "$x" "$y")
  shift 3
  "$@"
  for _ in $(seq 300); do
    if [ "$(pixel "$x" "$y")" != "$before" ]; then
      echo "$step ok" >>"$out/events"
      return 0
    fi
    sleep 0.2
  done
  echo "$step timeout $before" >>"$out/events"
  return 1
}

for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '.*Vastoria Version 13' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "${window:-}" ] || { echo "no window" >>"$out/events"; exit 1; }
xdotool mousemove 400 400
xdotool windowfocus --sync "$window"

# The home screen is up; its search tool pops up the search modes under the button, and
# the first, the simple search, shows the search screen with its box.
until_pixel home 600 321 17,34,68 || exit 1
until_changed modes 110 46 xdotool mousemove 68 58 click 1 || exit 1
xdotool mousemove 110 46 click 1
until_pixel search 100 97 255,255,255 || exit 1
xdotool mousemove 100 97 click 1
xdotool type --delay 40 canal
xdotool key Return
until_pixel results 200 176 164,180,204 || exit 1
# The blocks are drawn before their rows are filled: the first entry chosen comes last.
until_pixel chosen 150 197 201,215,236 || exit 1
import -window root "$out/results.png"
# The second index entry clicked: its row is chosen.
xdotool mousemove 60 217 click 1
until_pixel clicked 150 217 201,215,236 || exit 1
sleep 1
import -window root "$out/clicked.png"
