#!/usr/bin/env bash
# Drives the reader on the display of its Xvfb session: on the home screen clicks the middle of
# the tool bar's search-mode button and notes where its pop-up window opened ("x y width
# height" of the new window on the screen, in the file "popup"), saving the screen.
# Usage: drive_toolmenu.sh READER OUTDIR
set -u
reader=$1
out=$2
. "$(dirname "$0")/../support/xdrive.sh"
start_reader "$reader" || exit 1

# The windows shown on the screen: "id x y width height", one a line.
shown_windows() {
  for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$id" | awk -v id="$id" '
      /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
      /^ +Width:/ {w = $2} /^ +Height:/ {h = $2}
      /Map State: IsViewable/ {print id, x, y, w, h}'
  done | sort
}

until_pixel home 828 321 17,34,68 || exit 1
shown_windows >"$out/before"
xdotool mousemove 68 58 click 1
for _ in $(seq 300); do
  shown_windows >"$out/after"
  comm -13 "$out/before" "$out/after" >"$out/new"
  if [ -s "$out/new" ]; then
    awk '{print $2, $3, $4, $5; exit}' "$out/new" >"$out/popup"
    echo "popup ok" >>"$out/events"
    sleep 1
    import -window root "$out/popup.png"
    exit 0
  fi
  sleep 0.2
done
echo "popup timeout" >>"$out/events"
