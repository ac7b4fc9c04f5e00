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
set -u
mode=${1:?usage: run-sweep.sh writes|base [SELECTION]}
shift
[ $# -gt 0 ] || set -- all
cd "$(dirname "$0")/.."
mkdir -p build/test/tour
build=${SWEEP_BUILD:-build/test}
for program in "$build/vastoria" build/test/tests/tour/screen_probe build/test/tools/vqservice/vqservice \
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
group() {
  bash tests/tour/run_group.sh "$PWD/$build/vastoria" "$1" "$PWD/build/test/tour" \
    "$PWD/build/test/tools/vqservice/vqservice" "$PWD/build/test/tests/tour/screen_probe" "${@:2}"
}
jobs=${SWEEP_JOBS:-1}
if [ "$jobs" -le 1 ] || [ "${*: -1}" != all ]; then
  group "sweep-$mode" "$@"
  exit
fi
set -- "${@:1:$#-1}"
status=0
for ((i = 1; i <= jobs; i++)); do
  group "sweep-$mode-$i" "$@" shard "$i" "$jobs" >"build/test/tour/sweep-$mode-$i.log" 2>&1 &
done
for ((i = 1; i <= jobs; i++)); do
  wait -n || status=1
done
cat build/test/tour/sweep-"$mode"-*/sweep.txt
exit $status
