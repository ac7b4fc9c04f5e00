#!/usr/bin/env bash
# Installs the optimised reader into a scratch prefix (cmake --install), starts the installed
# program headless from outside the build and source folders, on its installed sample, and
# checks that it draws the home screen the build draws, reading no file of those folders.
# The desktop entry and the software-centre data are validated as installed.
# Starts from the tree the run command makes (scripts/run-reader.sh --build-only, which has
# nothing to do once the run command or scripts/run-tests.sh built it), as a person follows
# the README: from a fresh clone too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A folder with a blank and an accent, as a person names one: the install keys are
# Windows-1252 text, and the trace writes the name's other bytes in octal.
prefix=$work/$'Logiciels \xc3\xa9'/Vastoria
traced_prefix=$(printf '%s' "$prefix" | perl -pe 's/([\x80-\xff])/sprintf("\\%03o", ord $1)/ge')
fail() {
  echo "check-install: $*"
  exit 1
}
# Options that do not go together are refused before anything is built or started.
if bash scripts/run-reader.sh --network --disc >"$work/both.log" 2>&1; then
  fail "run-reader.sh took --network with --disc"
fi
grep -q "do not go together" "$work/both.log" || fail "run-reader.sh --network --disc: $(cat "$work/both.log")"
bash scripts/run-reader.sh --build-only >"$work/build.log" 2>&1 || {
  cat "$work/build.log"
  fail "the run command's build failed"
}
cmake --install build/release --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}
for f in bin/vastoria lib/vastoria/vastoria lib/vastoria/vqdisplay.so lib/vastoria/vqplayer.so \
  lib/vastoria/vqnet.so lib/vastoria/lexical.so lib/vastoria/atlas3D/Atlas_App.exe lib/vastoria/vqv13.ini \
  lib/vastoria/vq.gen share/vastoria/samples/vastoria.sgm share/vastoria/samples/dico/lexical.so \
  share/vastoria/aide/aide.htm share/applications/vastoria.desktop \
  share/metainfo/fr.vastoria.lecteur.metainfo.xml share/icons/hicolor/48x48/apps/vastoria.png; do
  [ -e "$prefix/$f" ] || fail "the installation lacks $f"
done
if [ -d build/ruffle/node_modules/@ruffle-rs/ruffle ]; then
  [ -e "$prefix/share/vastoria/ruffle/ruffle.js" ] || fail "the installation lacks the Flash player"
fi
keys_line=$(printf 'HdDataPath=Z:%s\\share\\vastoria\\samples\r' "${prefix//\//\\}" | iconv -f UTF-8 -t WINDOWS-1252)
LC_ALL=C grep -q -a -x -F "$keys_line" "$prefix/lib/vastoria/vqv13.ini" ||
  fail "the install key file does not name the installed sample: $(cat "$prefix/lib/vastoria/vqv13.ini")"
desktop-file-validate "$prefix/share/applications/vastoria.desktop" | grep -v ': hint: ' && fail "the desktop entry is not valid"
# The menu entry starts the installed reader as the desktop does (GLib reads its command), with
# the PATH a session has, which holds no bin folder of this prefix: the entry said "vastoria".
mkdir -p "$work/menu/run"
env -i HOME="$work/menu" PATH=/usr/bin:/bin VQ_DISPLAY=headless VQ_RUNTIME_DIR="$work/menu/run" VQ_SCREEN=1024x768 \
  VQ_SNAPSHOT_ON_IDLE="$work/menu/shot.png" gio launch "$prefix/share/applications/vastoria.desktop" \
  >"$work/menu.txt" 2>&1 || fail "the menu entry could not be started: $(cat "$work/menu.txt")"
# Launched detached: the run is told by its screen saved, then by its process gone; the
# program that ran is read while it runs, as another "vastoria" on the PATH would start too.
menu_processes() { grep -l -z -x -F "VQ_RUNTIME_DIR=$work/menu/run" /proc/[0-9]*/environ 2>/dev/null; }
ran=
for _ in $(seq 900); do
  running=$(menu_processes) || true
  for environ in $running; do
    exe=$(readlink "${environ%/environ}/exe" 2>/dev/null) && [[ $exe == */vastoria ]] && ran=$exe
  done
  [ -s "$work/menu/shot.png" ] && [ -z "$running" ] && break
  sleep 0.2
done
[ -s "$work/menu/shot.png" ] || fail "the menu entry did not start the installed reader: $(cat "$work/menu.txt")"
[ "$ran" = "$prefix/lib/vastoria/vastoria" ] || fail "the menu entry started ${ran:-no reader}, not the installed one"
appstreamcli validate --no-net "$prefix/share/metainfo/fr.vastoria.lecteur.metainfo.xml" >"$work/appstream.txt" || {
  cat "$work/appstream.txt"
  fail "the software-centre data is not valid"
}

. scripts/reader_shot.sh
reader_shot check-install "$work" build "$root/build/release" "$root/build/release/vastoria" || exit 1
mkdir -p "$work/elsewhere"
# Every file the installed reader opens is traced: none may lie in the source or build folder.
reader_shot check-install "$work" installed "$work/elsewhere" "$prefix/bin/vastoria" strace -f -qq -e trace=open,openat,execve,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat -o "$work/files.txt" || exit 1
grep -q -F "\"$traced_prefix/share/vastoria/samples/" "$work/files.txt" || fail "the installed reader did not read its installed sample"
# Nothing is written into the installation, though this one, the builder's, could be: what
# the reader writes is the person's own.
if grep -F "\"$traced_prefix/" "$work/files.txt" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|mkdir|rename|unlink' >"$work/written.txt"; then
  head -5 "$work/written.txt"
  fail "the installed reader wrote into its installation"
fi
if grep -F "\"$root/" "$work/files.txt" | grep -v -F "\"$work/" >"$work/outside.txt"; then
  head -5 "$work/outside.txt"
  fail "the installed reader opened files of the source or build folder"
fi
if ! compare -metric AE "$work/installed/shot.png" "$work/build/shot.png" null: 2>"$work/ae.txt"; then
  mkdir -p build/check-install
  cp "$work/installed/shot.png" build/check-install/installed.png
  cp "$work/build/shot.png" build/check-install/build.png
  fail "the installed reader draws another home screen ($(cat "$work/ae.txt") pixels differ; both in build/check-install/)"
fi
# Without its install key file the reader is a DVD installation whose disc is not in a
# drive: on a screen nobody sees its prompt is shown once and the start ends (it asked for
# the disc again and again, for ever).
mv "$prefix/lib/vastoria/vqv13.ini" "$work/keys.ini"
mkdir -p "$work/nokeys/run"
status=0
(cd "$work/elsewhere" && HOME=$work/nokeys VQ_DISPLAY=headless VQ_RUNTIME_DIR=$work/nokeys/run ASAN_OPTIONS=detect_leaks=0 \
  timeout 60 "$prefix/bin/vastoria" >"$work/nokeys.txt" 2>&1) || status=$?
mv "$work/keys.ini" "$prefix/lib/vastoria/vqv13.ini"
prompts=$(grep -c 'Veuillez ins' "$work/nokeys.txt" || true)
((status == 1 && prompts == 1)) || {
  head -c 2000 "$work/nokeys.txt"
  fail "without its install keys the reader ended with status $status after $prompts prompts for the disc, not 1 after one"
}
echo "check-install: the installed reader draws the home screen from $prefix"
