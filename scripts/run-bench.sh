#!/usr/bin/env bash
# Sets up, builds the optimised benchmarks and runs them; arguments go to the benchmark
# program (e.g. --benchmark_filter=Decode). "xapian" first runs the full-text engine's
# comparison with Xapian instead (VQ_CORPUS_ARTICLES sets the corpus size, 50000 by default);
# "zim" the reader beside a ZIM archive of the same generated articles, read by Kiwix's
# library; "movies" a room's movie and the classification's beside a still page of the
# same pane (bench/movie_bench.sh).
# The build takes VQ_BENCH_JOBS jobs at once (6 by default): the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVQ_BENCH=ON
program=vq_bench
zim=0
case "${1:-}" in
xapian)
  program=vq_xapian_bench
  shift
  ;;
movies)
  # The movies against a still page, the optimised reader on an Xvfb display of its own.
  shift
  cmake --build build/bench -j "${VQ_BENCH_JOBS:-6}" --target vastoria sample_base vq_flash_player screen_probe
  exec bash bench/movie_bench.sh build/bench/vastoria build/bench/bench/screen_probe build/bench/movies
  ;;
zim)
  shift
  zim=1
  set -- --benchmark_filter=Zim "$@"
  ;;
esac
cmake --build build/bench -j "${VQ_BENCH_JOBS:-6}" --target "$program"
if [ "$zim" = 1 ] && [ ! -x build/bench/bench/vq_zim_side ]; then
  echo "run-bench: libzim is not installed (Debian's libzim-dev): no ZIM comparison" >&2
  exit 1
fi
exec "build/bench/bench/$program" "$@"
