#!/usr/bin/env bash
# Sets up, builds and starts the reader on the bundled sample encyclopedia.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVQ_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vastoria
exec build/release/vastoria "$@"
