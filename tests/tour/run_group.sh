#!/usr/bin/env bash
# One ctest entry of the tour: a group of steps on an Xvfb display of its own, the reader's
# HOME and XDG folders in a scratch folder, the PDF printer's file and the loudspeakers' WAV
# file beside the group's notes, and the sample's online service (tools/vqservice) on a free port of 127.0.0.1, with a
# certificate of an authority made for the run that the reader is told to trust.
# With a seed and minutes, the group is the random walk (walk.sh) instead of steps; a group
# named sweep-writes, sweep-killed, sweep-live or sweep-base (or sweep-base-2, a second one
# beside it) is the fault sweep (sweep.sh), given its arguments.
# Usage: run_group.sh READER GROUP TOURDIR SERVICE PROBE [SEED MINUTES | SWEEP-ARG...]
set -u
reader=$1
group=$2
out=$3/$group
service=${4:-}
# The program that takes and counts the screen's pixels (screen_probe.cpp).
export TOUR_PROBE=${5:?the screen probe program}
# The reader's day (its date stamp): the steps' checks of the home screen's event of the day
# and of what it opens were made on 31 December's; another day shows another event.
export VQ_TODAY=${VQ_TODAY:-31-12-26}
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$reader" ]; then
  echo "tour: no reader at $reader: build it first (the optimised one, with its sample and Flash player: bash scripts/run-reader.sh --build-only)"
  exit 1
fi
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d "${TMPDIR:-/tmp}/vq-tour.XXXXXX") || exit 1
service_pid=
# A step may have ended the service (service_away): only the one still running is ended.
stop_service() { stop_local_service; }
# The screens the steps take and compare, several a second, in memory where the machine
# has a memory file system: a disk's file system pays for each rewrite. A failed group's
# are kept beside its notes.
shots=$(mktemp -d /dev/shm/vq-shots.XXXXXX 2>/dev/null) || shots=$home/shots
mkdir -p "$shots"
export TOUR_SHOTS=$shots
trap 'stop_service; rm -rf "$home" "$shots"' EXIT
. "$here/../../scripts/local-service.sh"
start_local_service "$service" "$home/service" "$out/service.log" || echo "tour: the online service did not start"
# A step may end the service, as a service that goes away does (service_away).
export TOUR_SERVICE_PID=$service_pid
# The network group's reader runs from a network installation on a share of its own, in its
# program's folder as a workstation starts it; the share's name holds an accent, as a
# school's "Partagé" does (its install keys are Windows-1252 text).
if [ "$group" = network ]; then
  . "$here/../../scripts/network-install.sh"
  share=$home/$'Partag\xc3\xa9'
  prog=$(network_install "$(dirname "$reader")" "$share") || exit 1
  reader=$prog/vastoria
  export TOUR_SHARE=$share
  cd "$prog" || exit 1
fi
# No volume is mounted for the reader but those a step mounts: the folder stands for the
# user's mount points, and the third disc's files are the sample's (mount_volume).
export VQ_VOLUMES=$home/volumes TOUR_DISC3=$(dirname "$reader")/samples/disc3
mkdir -p "$VQ_VOLUMES"
# The disc group's reader runs from the disc edition's installation ("InstallCD=1").
if [ "$group" = disc ]; then
  . "$here/../../scripts/disc-install.sh"
  prog=$(disc_install "$(dirname "$reader")" "$home/disc") || exit 1
  reader=$prog/vastoria
  cd "$prog" || exit 1
fi
# TOUR_WINDOW_MANAGER=vqwm runs the group under the tests' window manager, as on a person's
# desktop (vq_test_wm, built beside the probe's folder); =decorated under the same, framing
# even the windows that ask for no frame. Off by default.
manager=
case ${TOUR_WINDOW_MANAGER:-} in
'') ;;
vqwm) manager=$(dirname "$TOUR_PROBE")/../vq_test_wm ;;
decorated) manager="$(dirname "$TOUR_PROBE")/../vq_test_wm --decorate-all" ;;
*)
  echo "tour: TOUR_WINDOW_MANAGER is vqwm or decorated, not $TOUR_WINDOW_MANAGER"
  exit 1
  ;;
esac
run=(bash "$here/tour.sh" "$reader" "$group" "$out")
case $group in
sweep-*)
  mode=${group#sweep-}
  run=(bash "$here/sweep.sh" "$reader" "$out" "${mode%%-*}" "${@:6}")
  ;;
*) [ $# -ge 7 ] && run=(bash "$here/walk.sh" "$reader" "$6" "$7" "$out") ;;
esac
. "$here/../../scripts/cpu_time.sh"
start=$SECONDS
cpu_mark before
# GTK's allocations live as long as the program: leak reports would be its, not the reader's.
# The private folder as a domain user's ("@" in the name): the reader's temporary folder must
# still be one its search engine can name.
state="$home/jean@corp/state"
env -u VQ_DISPLAY -u VQ_SNAPSHOT_ON_IDLE -u VQ_SCREEN HOME="$home" XDG_CONFIG_HOME="$home/config" \
  XDG_STATE_HOME="$state" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
  VQ_RUNTIME_DIR="$home/run" VQ_PAGE_CONSOLE=1 VQ_PRINTER_PDF="$out/printed.pdf" VQ_SOUND_WAV="$out/heard.wav" VQ_PROJECTOR_REPORT="$out/projector.txt" NO_AT_BRIDGE=1 \
  GSETTINGS_BACKEND=memory ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 XVFB_LOG="$out/xvfb.log" \
  XVFB_WINDOW_MANAGER="$manager" \
  bash "$here/../support/xvfb_session.sh" "${run[@]}"
status=$?
# The reader's log, for a failure's reading, and any movie's player that stalled (the pages'
# messages are on the reader's error output).
cp "$state/vastoria/vq.log" "$out/" 2>/dev/null
grep -h "player stalled" "$out"/stderr* 2>/dev/null | sort -u | sed 's/^/tour: a page says: /'
[ "$status" = 0 ] || cp "$shots"/*.p?m "$out/" 2>/dev/null
cpu_mark after
# What the group cost, the reader and the X server included (docs/ci.md).
echo "tour: group $group took $((SECONDS - start)) s, CPU $(cpu_between "$before" "$after")"
exit $status
