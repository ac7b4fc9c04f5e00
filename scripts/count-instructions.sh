#!/usr/bin/env bash
# The instructions the reader benchmark's actions take, counted by callgrind: a figure that
# the machine's load does not move, to compare two builds where the CPU times spread.
# Usage: scripts/count-instructions.sh [PROGRAM] [BASE:ACTION ...]
#   PROGRAM defaults to build/bench/bench/vq_bench (scripts/run-bench.sh builds it); the
#   actions default to the search and the block opened on the sample and the large base.
# Name the actions in the order the benchmark runs them (the sample's first, then the large
# base's, then the small base's, each in the script's order; the bases are named sample,
# large and small): each line of the output is one of them and its count.
# Needs valgrind.
set -euo pipefail
program=$(realpath "${1:-build/bench/bench/vq_bench}")
shift || true
actions=${*:-sample:search sample:show_results large:search large:show_results}
command -v valgrind >/dev/null || {
  echo "count-instructions: valgrind is not installed" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/ctl" "$work/ack"
# The benchmark runs from the build folder, where its bases are.
cd "$(dirname "$(dirname "$(dirname "$program")")")"
VQ_BENCH_PERF_CTL=$work/ctl VQ_BENCH_PERF_ACK=$work/ack VQ_BENCH_PERF_ACTIONS=$actions \
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/counts" \
  "$program" --benchmark_filter=ReaderActions >"$work/bench.out" 2>"$work/valgrind.err" &
pid=$!
# Each action asks for "enable" before its first input and "disable" once the reader is
# idle again: counting starts from zero at the first and is written out at the second.
# Held open both ways, the fifo never blocks its opening: the loop sees the benchmark end.
exec 3<>"$work/ctl"
dumps=0
while kill -0 "$pid" 2>/dev/null; do
  read -t 1 -r command <&3 || continue
  if [ "$command" = enable ]; then
    callgrind_control -i on "$pid" >/dev/null 2>&1
    callgrind_control -z "$pid" >/dev/null 2>&1
  else
    dumps=$((dumps + 1))
    callgrind_control -d "$pid" >/dev/null 2>&1
    callgrind_control -i off "$pid" >/dev/null 2>&1
  fi
  echo done >"$work/ack"
done
wait "$pid" || {
  echo "count-instructions: the benchmark failed" >&2
  tail -5 "$work/valgrind.err" >&2
  exit 1
}
[ "$dumps" -gt 0 ] || {
  echo "count-instructions: no action counted (are the names base:action?)" >&2
  exit 1
}
read -ra names <<<"$actions"
for ((i = 1; i <= dumps; i++)); do
  echo "${names[$((i - 1))]:-action $i} $(sed -n 's/^totals: //p' "$work/counts.$i")"
done
