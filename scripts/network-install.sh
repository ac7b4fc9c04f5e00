#!/usr/bin/env bash
# Installs the built reader and its sample as a network installation on a share (BUILD/network
# unless SHARE is given), and prints the program's folder:
#   SHARE/                     the shared folder, two levels above the program
#   SHARE/vastoria/prog/       the program, its install key file and what it finds beside it
#   SHARE/travaux/             the shared work folder (the install key "WorkPath")
#   SHARE/postes/USER/         a reader's own folders (XDG_CONFIG_HOME, XDG_DATA_HOME, ...)
# Sourced: network_install BUILD [SHARE] does the same; network_user SHARE USER exports that
# reader's XDG folders.
# Usage: network-install.sh BUILD [SHARE]

# program_folder BUILD PROG: the built program in the folder PROG, with what it finds beside
# itself, but for its install key file, which the caller writes.
program_folder() {
  local build=$1 prog=$2 entry name
  mkdir -p "$prog"
  [ -f "$build/vastoria" ] && [ -f "$build/vqv13.ini" ] || {
    echo "install: build the reader and the sample in $build first" >&2
    return 1
  }
  # The program finds itself through its own path: a hard link, not a symbolic one (a copy
  # where the share is on another file system).
  rm -f "$prog/vastoria"
  ln "$build/vastoria" "$prog/vastoria" 2>/dev/null || cp "$build/vastoria" "$prog/vastoria"
  # What the program looks for beside itself (modules, help pages, the sample, the template
  # and the styles) is the build's.
  for entry in "$build"/*; do
    name=${entry##*/}
    case $name in
    network | disc | vastoria | vqv13.ini | CMakeFiles | Testing | tests | bench | *.ninja | *.cmake | *.a | *.json | *.tcl | CMakeCache.txt) continue ;;
    esac
    ln -sfn "$entry" "$prog/$name"
  done
}

network_install() {
  local build share prog work
  build=$(cd "$1" && pwd)
  share=${2:-$build/network}
  prog=$share/vastoria/prog
  work=$share/travaux
  mkdir -p "$work"
  program_folder "$build" "$prog" || return 1
  # The sample's install keys, with those of the network installation, in the reader's
  # Windows-1252 (a share named with accents in UTF-8 named no folder); a share that
  # Windows-1252 cannot name is refused.
  {
    grep -v -i -e '^InstallReseau' -e '^WorkPath' "$build/vqv13.ini" | tr -d '\r' | sed 's/$/\r/'
    printf 'InstallReseau=1\r\nWorkPath=Z:%s\r\n' "${work//\//\\}" | iconv -f UTF-8 -t WINDOWS-1252
  } >"$prog/vqv13.ini.part" || {
    rm -f "$prog/vqv13.ini.part"
    echo "network-install: the share $share holds characters that the reader's Windows-1252 text cannot write" >&2
    return 1
  }
  mv "$prog/vqv13.ini.part" "$prog/vqv13.ini"
  echo "$prog"
}

# A reader of the network, on a workstation of its own: its own configuration (which stands
# for the Windows folder), data and state folders.
network_user() {
  local share=$1 user=$2 home
  case $user in
  '' | *[!A-Za-z0-9_-]*)
    echo "network-install: a user name is letters, digits, '-' and '_': '$user'" >&2
    return 1
    ;;
  esac
  home=$share/postes/$user
  mkdir -p "$home/config" "$home/data" "$home/state"
  export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  network_install "${1:?usage: network-install.sh BUILD [SHARE]}" "${2:-}"
fi
