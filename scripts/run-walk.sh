#!/usr/bin/env bash
# The random walk of the reader (tests/tour/walk.sh, docs/tour.md) for longer than CI runs it:
# scripts/run-walk.sh SEED MINUTES. It walks the sanitized test build's reader, or the one
# WALK_BUILD names (build/release: the optimised reader); the build must hold the reader and
# the sample, and the test build the screen probe and the online service. Its notes go to
# build/test/tour/walk-SEED/ (walk-release-SEED/ for the optimised build's). WALK_VERBS, WALK_STEPS and WALK_ANSWER are walk.sh's.
set -u
seed=${1:?usage: run-walk.sh SEED MINUTES}
minutes=${2:?usage: run-walk.sh SEED MINUTES}
cd "$(dirname "$0")/.."
build=${WALK_BUILD:-build/test}
for program in "$build/vastoria" build/test/tests/tour/screen_probe build/test/tools/vqservice/vqservice; do
  [ -x "$program" ] || {
    echo "run-walk: $program is not built" >&2
    exit 2
  }
done
group=walk-$seed
[ "$build" = build/test ] || group=walk-$(basename "$build")-$seed
exec bash tests/tour/run_group.sh "$PWD/$build/vastoria" "$group" "$PWD/build/test/tour" \
  "$PWD/build/test/tools/vqservice/vqservice" "$PWD/build/test/tests/tour/screen_probe" "$seed" "$minutes"
