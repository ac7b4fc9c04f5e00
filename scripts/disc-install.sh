#!/usr/bin/env bash
# Installs the built reader and its sample as the disc edition's installation (BUILD/disc
# unless FOLDER is given): the program with the sample's install keys and "InstallCD=1",
# under which the reader writes its description from the template "vqcd.gen", reads its
# data sets through the disc edition's table and shows each picture from a copy in its
# temporary folder. Prints the program's folder.
# Sourced: disc_install BUILD [FOLDER] does the same.
# Usage: disc-install.sh BUILD [FOLDER]

. "$(dirname "${BASH_SOURCE[0]}")/network-install.sh"

disc_install() {
  local build prog
  build=$(cd "$1" && pwd)
  prog=${2:-$build/disc}
  program_folder "$build" "$prog" || return 1
  {
    grep -v -i -e '^InstallCD' -e '^InstallReseau' "$build/vqv13.ini" | tr -d '\r' | sed 's/$/\r/'
    printf 'InstallCD=1\r\n'
  } >"$prog/vqv13.ini.part"
  mv "$prog/vqv13.ini.part" "$prog/vqv13.ini"
  echo "$prog"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  disc_install "${1:?usage: disc-install.sh BUILD [FOLDER]}" "${2:-}"
fi
