#!/usr/bin/env bash
# Drives the reader on the display of its Xvfb session: from the home screen goes to the search
# screen through the search tool's pop-up, types a word into the search box, runs the
# search and clicks the second index entry, saving the screen after each step into the
# folder given.
# Usage: drive_search.sh READER OUTDIR
set -u
reader=$1
out=$2
. "$(dirname "$0")/../../support/xdrive.sh"
start_reader "$reader" || exit 1

# The home screen is up; its search tool pops up the search modes under the button, and
# the first, the simple search, shows the search screen with its box. The day's event box
# keeps to the frame's right edge: its "en savoir plus" button ends 196 px from it.
until_pixel home 828 321 17,34,68 || exit 1
until_changed modes 110 84 xdotool mousemove 68 58 click 1 || exit 1
xdotool mousemove 110 84 click 1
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
