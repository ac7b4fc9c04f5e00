#!/usr/bin/env bash
# Builds the Debian package of the optimised reader (cpack -G DEB), checks what it holds
# (dpkg-deb) and that lintian finds no error in it. With VQ_PACKAGE_INSTALL=1, as root on
# Debian, also installs it with apt, starts the reader from its menu entry as a new user of
# the machine on the installed sample, with VQ_PACKAGE_TOUR=1 tours it as that user
# (scripts/package-tour.sh), and removes the package again.
# Starts from the tree the run command makes (scripts/run-reader.sh --build-only, which has
# nothing to do once the run command or scripts/run-tests.sh built it), as a person follows
# the README: from a fresh clone too.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-package: $*"
  exit 1
}
bash scripts/run-reader.sh --build-only >"$work/build.log" 2>&1 || {
  cat "$work/build.log"
  fail "the run command's build failed"
}
rm -rf build/release/package
(cd build/release && cpack -G DEB >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  fail "cpack failed"
}
deb=$(ls build/release/package/vastoria_*.deb)
dpkg-deb --contents "$deb" >"$work/contents.txt"
for f in ./usr/bin/vastoria ./usr/lib/vastoria/vastoria ./usr/lib/vastoria/vqdisplay.so \
  ./usr/lib/vastoria/vqv13.ini ./usr/share/vastoria/samples/vastoria.sgm \
  ./usr/share/applications/vastoria.desktop ./usr/share/metainfo/fr.vastoria.lecteur.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/vastoria.png ./usr/share/doc/vastoria/copyright \
  ./usr/share/doc/vastoria/changelog.gz; do
  grep -q " $f\( -> .*\)\?$" "$work/contents.txt" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libgtk-3-0 libwebkit2gtk-4.1-0 libgstreamer1.0-0 libsoup-3.0-0 libcairo2 glib-networking; do
  [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib: $depends"
done
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.txt" 2>&1 || {
  cat "$work/lintian.txt"
  fail "lintian reports errors"
}
grep '^E: ' "$work/lintian.txt" && fail "lintian reports errors"
echo "check-package: $deb ($(du -h "$deb" | cut -f1)), lintian: $(grep -c '^W: ' "$work/lintian.txt" || true) warnings, no error"

if [ "${VQ_PACKAGE_INSTALL:-0}" = 1 ]; then
  [ "$(id -u)" = 0 ] || fail "installing the package needs root"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$PWD/$deb" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "apt could not install $deb"
  }
  user=vqpkgcheck$$
  useradd --create-home --home-dir "$work/$user" "$user"
  trap 'userdel "$user" 2>/dev/null; apt-get purge -y vastoria >/dev/null 2>&1; rm -rf "$work"' EXIT
  chmod 755 "$work"
  # The menu entry's command, as the desktop starts it.
  command=$(sed -n 's/^Exec=//p' /usr/share/applications/vastoria.desktop)
  status=0
  runuser -u "$user" -- env -i HOME="$work/$user" PATH=/usr/bin:/bin VQ_DISPLAY=headless VQ_RUNTIME_DIR="$work/$user/run" \
    VQ_SCREEN=1024x768 VQ_SNAPSHOT_ON_IDLE="$work/$user/shot.png" sh -c "mkdir -p \"\$VQ_RUNTIME_DIR\" && timeout 180 $command" \
    >"$work/run.txt" 2>&1 || status=$?
  colours=$( [ -s "$work/$user/shot.png" ] && identify -format '%k' "$work/$user/shot.png" || echo 0)
  ((status == 0)) || {
    cat "$work/run.txt"
    fail "the installed reader failed for a new user"
  }
  ((colours >= 300)) || fail "the installed reader's home screen has only $colours colours"
  echo "check-package: installed with apt and started from its menu entry by a new user ($colours colours)"
  # VQ_PACKAGE_TOUR=1: the tour's groups a person meets first, on the installed program as
  # that user, started by the menu entry's command, the installation read-only to them
  # (scripts/package-tour.sh).
  if [ "${VQ_PACKAGE_TOUR:-0}" = 1 ]; then
    bash scripts/package-tour.sh "$user" "$command" "$work/$user/tour" || fail "the tour failed on the installed package"
  fi
fi
