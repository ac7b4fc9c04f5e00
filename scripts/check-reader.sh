#!/usr/bin/env bash
# Starts the optimised reader, as the run command does, on the sample's home screen and checks
# that it draws the very screen the sanitized test build draws: an optimiser that drops a unit
# (a pane class nobody names) or a fault only the optimised code shows changes the picture.
# Both builds must exist: scripts/run-tests.sh makes them.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. scripts/reader_shot.sh
reader_shot check-reader "$work" release build/release ./vastoria
reader_shot check-reader "$work" test build/test ./vastoria
# The home screen has its tool bar, the day's event with its picture and the dock's colours:
# a bare frame has a few dozen colours at most.
colours=$(identify -format '%k' "$work/release/shot.png")
if [ "$colours" -lt 300 ]; then
  echo "check-reader: the optimised reader's home screen has only $colours colours"
  exit 1
fi
if ! compare -metric AE "$work/release/shot.png" "$work/test/shot.png" null: 2>"$work/ae.txt"; then
  echo "check-reader: the optimised and test readers draw different home screens" \
    "($(cat "$work/ae.txt") pixels differ)"
  mkdir -p build/check-reader
  cp "$work/release/shot.png" build/check-reader/release.png
  cp "$work/test/shot.png" build/check-reader/test.png
  echo "check-reader: both pictures are in build/check-reader/"
  exit 1
fi
echo "check-reader: the optimised reader draws the home screen ($colours colours)"
