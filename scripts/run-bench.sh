#!/usr/bin/env bash
# Sets up, builds the optimised benchmarks and runs them; arguments go to the benchmark
# program (e.g. --benchmark_filter=Decode). "xapian" first runs the full-text engine's
# comparison with Xapian instead (VQ_CORPUS_ARTICLES sets the corpus size, 50000 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVQ_BENCH=ON
program=vq_bench
if [ "${1:-}" = xapian ]; then
  program=vq_xapian_bench
  shift
fi
cmake --build build/bench -j "$(nproc)" --target "$program"
exec "build/bench/bench/$program" "$@"
