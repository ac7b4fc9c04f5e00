#!/usr/bin/env bash
# Installs, from Debian's packages, everything the build, the program and the tests need.
# Packages already installed are skipped; nothing is fetched from anywhere else.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config ccache lld
  # the tree checks: format and structure
  clang-format python3
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the full-text benchmark's reference (optional: only vq_xapian_bench needs it)
  libxapian-dev
  # the fuzz harnesses: clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # drawing and fonts
  libcairo2-dev libpixman-1-dev libfontconfig-dev libfreetype-dev fonts-liberation
  # images and compression
  zlib1g-dev libpng-dev libjpeg62-turbo-dev
  # runtime services and URL handling
  libnspr4-dev liburiparser-dev libgnutls28-dev
  # HTTP and HTTPS loads, and the TLS backend they use
  libsoup-3.0-dev glib-networking
  # the real display, and the French its dialogs speak (GTK's own texts need the locale)
  libgtk-3-dev locales
  # the browser engine on the real display
  libwebkit2gtk-4.1-dev
  # movies: the player's pipelines, its MP4/QuickTime and JPEG elements, and the tests' tools
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-tools
  # outside oracles and corpora used by the tests
  openssl netpbm libxml2-utils wfrench imagemagick libjpeg-turbo-progs poppler-utils libreoffice-writer-nogui
  # the installation's checks: the desktop entry, the software-centre data, the package and
  # its dependencies, and the files the installed reader opens
  desktop-file-utils appstream lintian dpkg-dev file strace
  # the real display's tests: an X server of their own, input, screenshots, the clipboard; the tour reads the screen through Xlib
  xvfb xauth xdotool xclip x11-utils libx11-dev
  # the tour's notes of a failed step: the reader's threads' stacks
  gdb
)

# The benchmarks' own references ("setup.sh bench", as scripts/run-bench.sh runs it): Kiwix's
# library, whose ZIM archives the reader is measured beside.
if [ "${1:-}" = bench ]; then
  packages+=(libzim-dev)
fi

# The Flash player comes from npm: npm itself from Debian when the machine has none.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

# GTK's print, page-setup and file dialogs take their texts from the French locale: it is
# generated when the machine lacks it.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8'; then
  echo "setup: generating the locale fr_FR.UTF-8"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO localedef -i fr_FR -c -f UTF-8 fr_FR.UTF-8
else
  echo "setup: the locale fr_FR.UTF-8 is present"
fi

# The Flash player that media pages load: the npm package, pinned with its checksum in
# scripts/flash-player (npm ci refuses a download that does not match), installed into the
# build folder (never committed), with no install scripts run, and without npm's own offer to
# update itself, which a newcomer's first run would take for something to do.
ruffle_version=0.6.0
root="$(cd "$(dirname "$0")/.." && pwd)"
ruffle_dir="$root/build/ruffle"
if [ "$(sed -n 's/.*"version": *"\([^"]*\)".*/\1/p' "$ruffle_dir/node_modules/@ruffle-rs/ruffle/package.json" 2>/dev/null)" != "$ruffle_version" ]; then
  echo "setup: installing the Flash player @ruffle-rs/ruffle@$ruffle_version"
  mkdir -p "$ruffle_dir"
  cp "$root/scripts/flash-player/package.json" "$root/scripts/flash-player/package-lock.json" "$ruffle_dir/"
  (cd "$ruffle_dir" && npm ci --no-audit --no-fund --ignore-scripts --no-update-notifier)
else
  echo "setup: the Flash player is present"
fi
