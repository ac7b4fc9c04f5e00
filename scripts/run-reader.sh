#!/usr/bin/env bash
# Sets up, builds the reader and the sample base (build/release/samples) and starts the
# reader on the bundled sample encyclopedia.
#   --online          the sample's online service (tools/vqservice) started on this computer
#                     for the run, over TLS with a certificate kept in build/release/service,
#                     which the reader trusts; it stops when the reader ends
#   --network [USER]  the sample installed as a network installation (build/release/network,
#                     scripts/network-install.sh) and the reader started there as the network
#                     user USER (claire, or paul, or any other name; claire by default)
#   --disc            the sample installed as the disc edition's installation (build/release/disc,
#                     scripts/disc-install.sh: "InstallCD=1", each picture read from its copy
#                     in the temporary folder); not with --network
#   --build-only      builds what the run and the README's install and package need, and
#                     starts nothing (scripts/run-tests.sh builds the optimised reader so)
# Other arguments go to the reader.
# Without a display the reader runs on its headless display: it saves a picture of the
# screen once it is idle (build/release/vastoria.png) and closes.
set -euo pipefail
cd "$(dirname "$0")/.."
online=
network=
disc=
build_only=
user=claire
args=()
while [ $# -gt 0 ]; do
  case $1 in
  --online) online=1 ;;
  --build-only) build_only=1 ;;
  --disc) disc=1 ;;
  --network)
    network=1
    if [ $# -gt 1 ] && [ "${2#-}" = "$2" ]; then
      user=$2
      shift
    fi
    ;;
  *) args+=("$1") ;;
  esac
  shift
done
if [ -n "$network" ] && [ -n "$disc" ]; then
  echo "run-reader: --disc and --network do not go together: give one of them" >&2
  exit 2
fi
bash scripts/setup.sh
build=$PWD/build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVQ_BENCH=OFF
# vq_install_parts is the reader, its sample and whatever `cmake --install` and cpack take.
cmake --build "$build" -j "${VQ_BUILD_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}" --target vq_install_parts ${online:+vqservice}
[ -n "$build_only" ] && exit 0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${VQ_DISPLAY:-}" = headless ]; then
  export VQ_SNAPSHOT_ON_IDLE=${VQ_SNAPSHOT_ON_IDLE:-$build/vastoria.png}
  echo "run-reader: no display; the screen will be saved to $VQ_SNAPSHOT_ON_IDLE"
fi
reader=$build/vastoria
prog=
if [ -n "$network" ]; then
  . scripts/network-install.sh
  prog=$(network_install "$build")
  network_user "$build/network" "$user"
  reader=$prog/vastoria
  echo "run-reader: network installation in $build/network, user $user"
fi
if [ -n "$disc" ]; then
  . scripts/disc-install.sh
  prog=$(disc_install "$build")
  reader=$prog/vastoria
  echo "run-reader: the disc edition's installation in $prog"
fi
if [ -z "$online" ]; then
  [ -n "$prog" ] && cd "$prog"
  exec "$reader" ${args[@]+"${args[@]}"}
fi
service_pid=
. scripts/local-service.sh
trap 'stop_local_service; wait 2>/dev/null' EXIT
start_local_service "$build/tools/vqservice/vqservice" "$build/service" "$build/service/requests.log" || {
  echo "run-reader: the online service did not start (see $build/service/requests.log)" >&2
  exit 1
}
echo "run-reader: the online service answers at $VQ_SERVICE_URL"
[ -n "$prog" ] && cd "$prog"
status=0
"$reader" ${args[@]+"${args[@]}"} || status=$?
exit $status
