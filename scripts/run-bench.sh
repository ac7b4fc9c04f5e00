#!/usr/bin/env bash
# Sets up, builds the optimised benchmarks and runs them; arguments go to the benchmark
# program (e.g. --benchmark_filter=Decode).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVQ_BENCH=ON
cmake --build build/bench -j "$(nproc)" --target vq_bench
exec build/bench/bench/vq_bench "$@"
