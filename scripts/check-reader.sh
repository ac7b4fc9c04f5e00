#!/usr/bin/env bash
# Starts the optimised reader, as the run command does, on the sample's home screen and checks
# that it draws the very screen the sanitized test build draws: an optimiser that drops a unit
# (a pane class nobody names) or a fault only the optimised code shows changes the picture.
# Both builds must exist: scripts/run-tests.sh makes them.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() {
  local build=$1 home=$work/$1
  mkdir -p "$home/run"
  # A fresh user, a fixed screen and no leak report: the picture is all that is compared.
  (cd "build/$build" && HOME=$home VQ_DISPLAY=headless VQ_RUNTIME_DIR=$home/run \
    VQ_SCREEN=1024x768 VQ_SNAPSHOT_ON_IDLE=$home/shot.png ASAN_OPTIONS=detect_leaks=0 \
    timeout 180 ./vastoria >"$home/out.txt" 2>&1) || {
    echo "check-reader: the $build reader failed:"
    cat "$home/out.txt"
    return 1
  }
  [ -s "$home/shot.png" ] || { echo "check-reader: the $build reader saved no screen"; return 1; }
}
shoot release
shoot test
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
