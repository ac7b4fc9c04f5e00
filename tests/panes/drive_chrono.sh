#!/usr/bin/env bash
# Drives the reader on the display of its Xvfb session: from the home screen opens the chronology
# through the search tool's pop-up and saves the screen once the timeline is drawn.
# Usage: drive_chrono.sh READER OUTDIR X Y, where X,Y is a point of the timeline's view.
set -u
reader=$1
out=$2
. "$(dirname "$0")/../support/xdrive.sh"
start_reader "$reader" || exit 1

# The search tool pops up its modes; the fifth is the chronology.
until_pixel home 828 321 17,34,68 || exit 1
until_changed modes 110 84 xdotool mousemove 68 58 click 1 || exit 1
until_changed chrono "$3" "$4" xdotool mousemove 100 156 click 1 || exit 1
# The pointer away from the timeline, whose labels light under it; the drawing settles.
xdotool mousemove 1023 767
sleep 2
import -window root "$out/chrono.png"
