#!/usr/bin/env bash
# Sets up, builds the reader and the sample base (build/release/samples) and starts the
# reader on the bundled sample encyclopedia.
# Without a display the reader runs on its headless display: it saves a picture of the
# screen once it is idle (build/release/vastoria.png) and closes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVQ_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vastoria sample_base
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${VQ_DISPLAY:-}" = headless ]; then
  export VQ_SNAPSHOT_ON_IDLE=${VQ_SNAPSHOT_ON_IDLE:-$PWD/build/release/vastoria.png}
  echo "run-reader: no display; the screen will be saved to $VQ_SNAPSHOT_ON_IDLE"
fi
exec build/release/vastoria "$@"
