#!/usr/bin/env bash
# A build folder takes the Flash player that the setup fetches after the folder was
# configured, and a newer one in place of the older: a build of the reader is configured in
# a scratch folder against a player's folder that does not exist yet, then the player's
# target is built as the player comes and changes. Usage: flash_player_copy_check.sh SOURCES
set -u
sources=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vq-player.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
player=$work/player
copy=$work/build/ruffle
failures=0
fail() {
  echo "flash_player_copy_check: $*"
  failures=$((failures + 1))
}
cmake -S "$sources" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVQ_BENCH=OFF \
  -DVQ_FLASH_PLAYER_FILES="$player" >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  echo "flash_player_copy_check: the scratch build could not be configured"
  exit 1
}
# player VERSION FILE...: the player's folder as the setup leaves it, with these files.
player() {
  local version=$1 file
  shift
  rm -rf "$player"
  mkdir -p "$player"
  echo "{ \"version\": \"$version\" }" >"$player/package.json"
  for file; do echo "$version" >"$player/$file"; done
}
build() { cmake --build "$work/build" --target vq_flash_player >"$work/build.log" 2>&1 || fail "$1: the build failed: $(tail -3 "$work/build.log")"; }
# The cases in order: what the player's folder holds, then what the copy must and must not hold.
#   name | version and files (none: no folder) | in the copy | not in the copy
cases=(
  "before the setup|none||ruffle.js"
  "the setup's player|0.6.0 ruffle.js core.a.js core.a.js.map ruffle.d.ts|ruffle.js core.a.js package.json|core.a.js.map ruffle.d.ts"
  "a newer player|0.7.0 ruffle.js core.b.js|ruffle.js core.b.js|core.a.js"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name files present absent <<<"$entry"
  if [ "$files" = none ]; then rm -rf "$player"; else player $files; fi
  build "$name"
  for file in $present; do
    cmp -s "$player/$file" "$copy/$file" || fail "$name: the build folder's player lacks $file as fetched"
  done
  for file in $absent; do
    [ -e "$copy/$file" ] && fail "$name: the build folder's player holds $file"
  done
done
((failures == 0)) && echo "flash_player_copy_check: ${#cases[@]} cases pass"
exit $((failures > 0))
