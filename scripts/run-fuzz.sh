#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each from its seeds in tests/data/fuzz/<name>/
# for a short bounded time; fails on any crash, leak, hang or sanitizer report.
#
#   bash scripts/run-fuzz.sh                    every harness, FUZZ_SECONDS each (15)
#   FUZZ_SECONDS=3600 bash scripts/run-fuzz.sh xml tags    longer runs of some harnesses
#   FUZZ_BUDGET=150 bash scripts/run-fuzz.sh    every harness, the pass kept to about 2.5 minutes
#
# FUZZ_JOBS harnesses run at once (by default one per core, as far as the available memory
# gives each its 2 GB limit). FUZZ_BUDGET shares a wall time among the harnesses, each
# getting what the jobs leave it, between 3 and 15 s: a machine with few cores still runs
# every harness, for less time each. What a run finds is kept in build/fuzz/findings/;
# the corpus a run grows stays in build/fuzz/corpus/<name>/ for the next run. An input
# that once failed belongs in tests/data/fuzz/<name>/ and in a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [[ -n ${FUZZ_JOBS:-} ]]; then
  jobs=$FUZZ_JOBS
else
  jobs=$(nproc)
  available_mb=$(awk '/^MemAvailable:/ {print int($2 / 1024)}' /proc/meminfo)
  if [[ -n $available_mb ]] && ((available_mb / 2048 < jobs)); then
    jobs=$((available_mb / 2048))
  fi
  ((jobs >= 1)) || jobs=1
fi
# FUZZ_BUILD names a clang build made with VQ_FUZZ already (CI passes the test build, which
# is one); otherwise the harnesses get a build of their own in build/fuzz.
build=${FUZZ_BUILD:-build/fuzz}
if [[ -z ${FUZZ_BUILD:-} ]]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVQ_FUZZ=ON \
    -DVQ_WERROR=OFF -DBUILD_TESTING=OFF -DVQ_BENCH=OFF
fi
cmake --build "$build" -j "$(nproc)" --target fuzz

if (($#)); then
  names=("$@")
else
  names=()
  for f in tests/fuzz/*_fuzz.cpp; do
    n=$(basename "$f" _fuzz.cpp)
    names+=("$n")
  done
fi
if [[ -n ${FUZZ_SECONDS:-} ]]; then
  seconds=$FUZZ_SECONDS
elif [[ -n ${FUZZ_BUDGET:-} ]]; then
  # Rounds of jobs harnesses each; a second of each harness's time goes to its start.
  rounds=$(((${#names[@]} + jobs - 1) / jobs))
  seconds=$((FUZZ_BUDGET / rounds - 1))
  ((seconds <= 15)) || seconds=15
  ((seconds >= 3)) || seconds=3
else
  seconds=15
fi
echo "run-fuzz: ${#names[@]} harnesses, $seconds s each, $jobs at a time"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export VQ_DISPLAY=headless
mkdir -p build/fuzz/findings build/fuzz/logs

run_one() {
  local n=$1
  local corpus=build/fuzz/corpus/$n
  mkdir -p "$corpus"
  # Index bases (thesauri, range bases and the bases requests are evaluated over too) are
  # made of 4096-byte pages: their inputs need room for a few. A catalogue's header and first
  # block of entries take 4096 bytes, and the heading cache reads a data file after them. A
  # map of lists names a few list files, a file list's pages being 4096 bytes each. A keyed
  # base comes with its key index, its headings' catalogue and their data file.
  local maxlen=4096
  [[ $n == index || $n == thesaurus || $n == ranges || $n == evalbase || $n == headings || $n == catalogue || $n == lomap || $n == keyed ]] && maxlen=16384
  # A data file read with its catalogue holds a document longer than the 16384 bytes
  # read at once, and the document table's records come with a catalogue or two.
  [[ $n == docfields || $n == datamanager ]] && maxlen=32768
  # A format of keywords has their list beside its seeds (libFuzzer's dictionary).
  local dict=()
  [[ -f tests/data/fuzz/$n.dict ]] && dict=(-dict="tests/data/fuzz/$n.dict")
  # A harness that outlives its time by a minute is stuck: killed, and failed.
  if timeout -k 10 $((seconds + 60)) "$build"/tests/fuzz/fuzz_"$n" "$corpus" "tests/data/fuzz/$n" -max_total_time="$seconds" \
    -max_len="$maxlen" "${dict[@]}" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$n-" >"build/fuzz/logs/$n.log" 2>&1; then
    echo "fuzz $n: $(grep -E '^stat::number_of_executed_units' "build/fuzz/logs/$n.log" | awk '{print $2}') runs," \
      "$(grep -oE 'cov: [0-9]+' "build/fuzz/logs/$n.log" | tail -1)"
  else
    echo "fuzz $n: FAILED (build/fuzz/logs/$n.log)"
    grep -E 'ERROR|finding|SUMMARY' "build/fuzz/logs/$n.log" | head -5
    return 1
  fi
}

failed=0
start=$SECONDS
. scripts/cpu_time.sh
cpu_mark before
# A harness starts as soon as any running one ends, not the oldest: their times differ.
running=0
for n in "${names[@]}"; do
  run_one "$n" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
cpu_mark after
echo "run-fuzz: the pass took $((SECONDS - start)) s, CPU $(cpu_between "$before" "$after")"
exit $failed
