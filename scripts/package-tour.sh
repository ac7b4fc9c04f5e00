#!/usr/bin/env bash
# The tour's first groups on the installed package (scripts/check-package.sh, as root, once
# the package is installed with apt): the home screen, the searches, the articles, the rooms,
# the online service, the folders and notes kept from one start to the next, the print and
# export, the preferences and the media window's projector, each on its Xvfb display, run as
# the ordinary user USER on the program the menu entry's command COMMAND starts, with the
# installation read-only to that user. The groups' notes go to OUTDIR (made for the user);
# a failed group's are kept in build/check-package/tour/. Needs the test build's screen
# probe and service (build/test).
# Usage: package-tour.sh USER COMMAND OUTDIR
set -euo pipefail
cd "$(dirname "$0")/.."
user=$1
command=$2
out=$3
fail() {
  echo "package-tour: $*"
  exit 1
}
probe=$PWD/build/test/tests/tour/screen_probe
service=$PWD/build/test/tools/vqservice/vqservice
[ -x "$probe" ] && [ -x "$service" ] || fail "build the tests first (build/test: the screen probe and the service)"
# The menu entry's program, as the desktop finds it on the path; its field codes are not ours.
program=$(command -v "${command%% *}") || fail "the menu entry's command '$command' is not on the path"
# Every folder of the installation is the system's: the user may write none of them.
for folder in /usr/lib/vastoria /usr/share/vastoria $(find /usr/lib/vastoria /usr/share/vastoria -type d); do
  runuser -u "$user" -- test -w "$folder" && fail "the user may write the installation's folder $folder"
done
mkdir -p "$out"
chown "$user:" "$out"
# The steps that start the reader from a copy of its build folder, which an installation is
# not: every step whose script copies the reader, whatever its group.
copied=$(awk -F'\t' 'NR > 1 && $6 ~ /(^|; )copied_reader( |;|$)/ { gsub(/\./, "\\.", $1); print $1 }' tests/tour/steps.tsv | paste -sd'|')
[ -n "$copied" ] || fail "no step of the tour copies the reader: tests/tour/steps.tsv is not as this script reads it"
# A group, the steps it keeps (all when empty) and those it leaves out: the rooms are the
# screens' steps of the thematic rooms; the projector's hand-off is written by a user who
# cannot write the installation. The longest first.
groups=(
  "search||^($copied)$"
  "folders||^($copied)$"
  "online||^($copied)$"
  "article||^($copied)$"
  "print||^($copied)$"
  "prefs||^($copied)$"
  "home||^($copied)$"
  "screens|^screens\.rooms(\..*)?$|^($copied)$"
  "media|^media\.projector$|^($copied)$"
)
# Twice as many groups as cores at a time (PACKAGE_TOUR_JOBS sets it): in CI the tour's own
# entries run beside them, and all nine readers starting at once on two cores took the
# tour's as long as a step's bound to draw a pop-up.
jobs=${PACKAGE_TOUR_JOBS:-$(($(nproc) * 2))}
start=$SECONDS
declare -A running=()
failed=()
home=$(getent passwd "$user" | cut -d: -f6)
# Waits for the next group to end, noting it when it failed.
next_ended() {
  local ended status=0
  wait -n -p ended "${!running[@]}" || status=$?
  ((status == 0)) || failed+=("${running[$ended]}")
  unset "running[$ended]"
}
for entry in "${groups[@]}"; do
  IFS='|' read -r group steps skip <<<"$entry"
  ((${#running[@]} < jobs)) || next_ended
  # Started from the user's home folder, as the desktop starts a menu entry's command; a
  # group is bounded as ctest bounds the tour's entries.
  runuser -u "$user" -- env -i -C "$home" HOME="$home" PATH=/usr/bin:/bin TOUR_STEPS="$steps" TOUR_SKIP="$skip" \
    timeout 1800 bash "$PWD/tests/tour/run_group.sh" "$program" "$group" "$out" "$service" "$probe" >"$out/$group.log" 2>&1 &
  running[$!]=$group
done
while ((${#running[@]})); do next_ended; done
for entry in "${groups[@]}"; do
  grep -h '^tour: group ' "$out/${entry%%|*}.log" | sed 's/^/package-tour: /'
done
if ((${#failed[@]})); then
  mkdir -p build/check-package/tour
  for group in "${failed[@]}"; do
    cat "$out/$group.log"
    cp -r "$out/$group" "$out/$group.log" build/check-package/tour/ 2>/dev/null || true
  done
  fail "the tour's groups ${failed[*]} failed on the installed package (notes in build/check-package/tour/)"
fi
echo "package-tour: ${#groups[@]} groups passed on $program as the user $user, in $((SECONDS - start)) s"
