#!/usr/bin/env bash
# The whole fault sweep (tests/tour/sweep.sh, docs/ci.md), where CI runs a sample of it:
# scripts/run-sweep.sh writes [SELECTION]  every write, rename and flush of the scripted
#                                           session failed in turn (or those chosen)
# scripts/run-sweep.sh base [SELECTION]    every file of the sample base damaged in turn
# scripts/run-sweep.sh profile [SELECTION] each of the person's files a session made, damaged in turn
# scripts/run-sweep.sh killed [SELECTION]  the reader killed (SIGKILL) at each of those writes in turn
# scripts/run-sweep.sh live [SELECTION]    the base taken away, its disc out, or a file of it damaged
#                                           while the reader runs
# It drives the sanitized test build's reader, or the one SWEEP_BUILD names (build/release:
# the optimised reader, much faster); the test build must hold the shim, the screen probe and
# the online service. SWEEP_JOBS=J (1 by default) runs J shards side by side, each on its own
# display with every Jth run ("shard I J"; with no selection only). Its notes go to
# build/test/tour/sweep-MODE[-I]/ (sweep.txt, a run's folder each).
# SWEEP_FILES and SWEEP_SKIP (writes, killed: extended expressions on a place's file) keep
# only the places of those files, or leave them out.
# SWEEP_PROGRAM names another reader to start, an installed one (PREFIX/bin/vastoria, whose
# installation is PREFIX); SWEEP_USER=NAME runs the sweep as that ordinary user, from its
# home folder, its notes in build/test/tour/NAME/. The installation must be read-only to the
# user and nothing in it may change: what the reader writes is the person's. The base and
# live sweeps copy the build folder's sample, which an installation is not: writes, killed
# and profile only.
set -u
mode=${1:?usage: run-sweep.sh writes|base [SELECTION]}
shift
[ $# -gt 0 ] || set -- all
cd "$(dirname "$0")/.."
mkdir -p build/test/tour
build=${SWEEP_BUILD:-build/test}
reader=${SWEEP_PROGRAM:-$PWD/$build/vastoria}
for program in "$reader" build/test/tests/tour/screen_probe build/test/tools/vqservice/vqservice \
  build/test/tests/libvq_enospc.so; do
  [ -e "$program" ] || {
    echo "run-sweep: $program is not built" >&2
    exit 2
  }
done
case $mode in
writes | killed | live) set -- "$PWD/build/test/tests/libvq_enospc.so" "$@" ;;
base | profile) ;;
*)
  echo "run-sweep: the mode is writes, base or profile" >&2
  exit 2
  ;;
esac
tour=$PWD/build/test/tour
as=()
if [ -n "${SWEEP_PROGRAM:-}${SWEEP_USER:-}" ]; then
  case $mode in base | live)
    echo "run-sweep: the $mode sweep copies the build folder's sample: not with SWEEP_PROGRAM or SWEEP_USER" >&2
    exit 2
    ;;
  esac
fi
if [ -n "${SWEEP_USER:-}" ]; then
  home=$(getent passwd "$SWEEP_USER" | cut -d: -f6)
  [ -n "$home" ] || {
    echo "run-sweep: no user $SWEEP_USER" >&2
    exit 2
  }
  tour=$tour/$SWEEP_USER
  mkdir -p "$tour"
  chown "$SWEEP_USER:" "$tour"
  # Started from the user's home folder as the desktop starts the menu entry's command.
  as=(runuser -u "$SWEEP_USER" -- env -i -C "$home" HOME="$home" PATH=/usr/bin:/bin LANG=fr_FR.UTF-8
    ${SWEEP_KEEP:+"SWEEP_KEEP=$SWEEP_KEEP"} ${SWEEP_FULL:+"SWEEP_FULL=$SWEEP_FULL"}
    ${SWEEP_FILES:+"SWEEP_FILES=$SWEEP_FILES"} ${SWEEP_SKIP:+"SWEEP_SKIP=$SWEEP_SKIP"})
fi
installed=
if [ -n "${SWEEP_PROGRAM:-}" ]; then
  installed=$(cd "$(dirname "$reader")/.." && pwd)
  if [ -n "${SWEEP_USER:-}" ]; then
    writable=$(find "$installed" -type d -exec runuser -u "$SWEEP_USER" -- test -w {} \; -print | head -1)
    [ -z "$writable" ] || {
      echo "run-sweep: the user $SWEEP_USER may write the installation's folder $writable" >&2
      exit 2
    }
  fi
  stamp=$(mktemp)
  trap 'rm -f "$stamp"' EXIT
fi
# Whatever changed in the installation since the sweep began (a file made, written, removed
# or its mode changed): nothing may.
installation_kept() {
  [ -n "$installed" ] || return 0
  local changed
  changed=$(find "$installed" -cnewer "$stamp" | head -5)
  [ -z "$changed" ] && return 0
  echo "run-sweep: the sweep changed the installation: $changed"
  return 1
}
# A second sweep of the mode would share the notes' folders and spoil the first one's runs.
exec 9>"$tour/.sweep-$mode.lock"
flock -n 9 || {
  echo "run-sweep: a $mode sweep already runs with its notes in $tour" >&2
  exit 2
}
group() {
  "${as[@]}" bash "$PWD/tests/tour/run_group.sh" "$reader" "$1" "$tour" \
    "$PWD/build/test/tools/vqservice/vqservice" "$PWD/build/test/tests/tour/screen_probe" "${@:2}"
}
jobs=${SWEEP_JOBS:-1}
# The calls given by number (writes, killed) are shared among the shards as "all" is.
numbers=
[[ $mode == writes || $mode == killed ]] && [[ " ${*:2} " =~ ^(\ [0-9]+)+\ $ ]] && numbers=1
if [ "$jobs" -le 1 ] || { [ "${*: -1}" != all ] && [ -z "$numbers" ]; }; then
  group "sweep-$mode" "$@"
  status=$?
  installation_kept || status=1
  exit $status
fi
status=0
started=0
for ((i = 1; i <= jobs; i++)); do
  started=$((started + 1))
  if [ -n "$numbers" ]; then
    mapfile -t chosen < <(printf '%s\n' "${@:2}" | awk -v i="$i" -v j="$jobs" '(NR - i) % j == 0')
    ((${#chosen[@]})) || {
      started=$((started - 1))
      continue
    }
    group "sweep-$mode-$i" "$1" "${chosen[@]}" >"$tour/sweep-$mode-$i.log" 2>&1 &
  else
    group "sweep-$mode-$i" "${@:1:$#-1}" shard "$i" "$jobs" >"$tour/sweep-$mode-$i.log" 2>&1 &
  fi
done
for ((i = 1; i <= started; i++)); do
  wait -n || status=1
done
cat "$tour"/sweep-"$mode"-*/sweep.txt
installation_kept || status=1
exit $status
