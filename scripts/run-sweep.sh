#!/usr/bin/env bash
# The whole fault sweep (tests/tour/sweep.sh, docs/ci.md), where CI runs a sample of it:
# scripts/run-sweep.sh writes [SELECTION]  every write, rename and flush of the scripted
#                                           session failed in turn (or those chosen)
# scripts/run-sweep.sh base [SELECTION]    every file of the sample base damaged in turn
# It drives the sanitized test build's reader, or the one SWEEP_BUILD names (build/release:
# the optimised reader, much faster); the test build must hold the shim, the screen probe and
# the online service. Its notes go to build/test/tour/sweep-MODE/ (sweep.txt, a run's folder
# each).
set -u
mode=${1:?usage: run-sweep.sh writes|base [SELECTION]}
shift
[ $# -gt 0 ] || set -- all
cd "$(dirname "$0")/.."
build=${SWEEP_BUILD:-build/test}
for program in "$build/vastoria" build/test/tests/tour/screen_probe build/test/tools/vqservice/vqservice \
  build/test/tests/libvq_enospc.so; do
  [ -e "$program" ] || {
    echo "run-sweep: $program is not built" >&2
    exit 2
  }
done
case $mode in
writes) set -- "$PWD/build/test/tests/libvq_enospc.so" "$@" ;;
base) ;;
*)
  echo "run-sweep: the mode is writes or base" >&2
  exit 2
  ;;
esac
exec bash tests/tour/run_group.sh "$PWD/$build/vastoria" "sweep-$mode" "$PWD/build/test/tour" \
  "$PWD/build/test/tools/vqservice/vqservice" "$PWD/build/test/tests/tour/screen_probe" "$@"
