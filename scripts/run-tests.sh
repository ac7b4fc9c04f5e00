#!/usr/bin/env bash
# Sets up, builds with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
. scripts/cpu_time.sh
# Each step says what it took, wall and CPU, so that CI's cost can be followed (docs/ci.md),
# and ends as its command did: a step in the background has no errexit to stop on.
step() {
  local name=$1 start=$SECONDS before after status=0
  shift
  cpu_mark before
  "$@" || status=$?
  cpu_mark after
  echo "run-tests: $name took $((SECONDS - start)) s, CPU $(cpu_between "$before" "$after")"
  return "$status"
}
# Runs a step (a log file, its name, its command) in the background, in a session of its own
# ($! names it): at the lowest priority with low_priority, at the tour's with beside.
in_session() {
  local nice=$1 log=$2
  shift 2
  setsid bash -c '. scripts/cpu_time.sh
    if [ "$1" != 0 ] && [ -w /proc/self/autogroup ]; then echo 19 2>/dev/null >/proc/self/autogroup || true; fi
    '"$(declare -f step)"'
    nice=$1 name=$2
    shift 2
    step "$name" nice -n "$nice" "$@"' _ "$nice" "$@" >"$log" 2>&1 &
}
low_priority() { in_session 19 "$@"; }
beside() { in_session 0 "$@"; }
# Waits for a step started in the background (its session, its log), prints its output and
# fails the run as the step failed.
wait_low_priority() {
  local start=$SECONDS status=0
  wait "$1" || status=$?
  cat "$2"
  echo "run-tests: waited $((SECONDS - start)) s for $3"
  ((status == 0)) || exit "$status"
}
# The tree's format and structure first: they take seconds.
step "tree check" bash scripts/check-tree.sh
# The reader's own optimised build, made by the run command itself, so that the checks of the
# installation and the package start from the tree a person has after it: its warnings differ, and a
# Release build's -O3 warns of what -O2 does not see. It is also the build
# scripts/run-reader.sh starts, so the reader opens at once afterwards.
# It runs beside the sanitized build and the suites at the lowest priority: it takes the CPU
# they leave, a few hundredths of two cores through the sanitized build and the suites' waits
# on their displays and browsers (docs/ci.md). Its own session, so that a failed run stops
# it; where the kernel shares the CPU between sessions first (autogroups), the session
# itself takes the lowest priority, else it would get half the cores whatever its
# processes' own.
background=()
scratch=
trap 'for session in "${background[@]}"; do kill -- -"$session" 2>/dev/null || true; done
  [ -z "$scratch" ] || rm -rf "$scratch"' EXIT
mkdir -p build/release
optimised_log=build/release/optimised-build.log
low_priority "$optimised_log" "optimised build" env VQ_BUILD_JOBS="$jobs" bash scripts/run-reader.sh --build-only
optimised=$!
background+=("$optimised")
# One clang build, sanitized and with libFuzzer's coverage, serves the tests and then the fuzz
# pass (scripts/run-fuzz.sh with FUZZ_BUILD=build/test): the tree is compiled once for both.
CC=clang CXX=clang++ cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_SANITIZE=ON \
  -DVQ_FUZZ=ON -DVQ_WERROR=ON
step "sanitized build" cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export VQ_DISPLAY=headless
cd build/test
# One process per test suite (cmake/VqTestSuites.cmake); a failing suite shows its output.
# A suite spends a good part of its time waiting on its display, its players and its
# clocks (on two cores, one a core kept them 80 % busy and half as many again 87 % by the
# CPU this script counts, the optimised build beside them): two suites a core keep the
# cores busy through those waits.
# Their scratch folders (each case's copy of the sample, its home) go on a RAM disk where the
# machine has one with room: on the disk they waited on its writes and removals, and spent
# more of the CPU in the kernel (docs/ci.md). The tour and the checks after it keep to the
# disk, as a person's reader does.
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
  (($(df -P -m /dev/shm | awk 'NR == 2 {print $4}') > 4096)); then
  # Open to every user as /tmp is: cases that drop to another user reach their folders.
  scratch=$(mktemp -d /dev/shm/vq-suites.XXXXXX) && chmod 1777 "$scratch"
fi
step "tests" env ${scratch:+TMPDIR="$scratch"} ctest --output-on-failure --no-tests=error -j "$((jobs * 2))" -E '^tour\.'
[ -z "$scratch" ] || rm -rf "$scratch"
scratch=
cd ../..
# The optimised build's output, once it has ended; its warnings are errors. The tour walks
# its reader too.
wait_low_priority "$optimised" "$optimised_log" "the optimised build"
background=()
# CI's fuzz pass (FUZZ_BUDGET set, .ci/run) runs over the test build beside the tour, as the
# optimised build runs beside the suites: the tour mostly waits on its displays, browsers and
# movie players, and the pass is bound by the CPU. Its harnesses time their runs by the clock,
# so the budget given here is larger than alone (scripts/run-fuzz.sh; docs/ci.md).
if [[ -n ${FUZZ_BUDGET:-} ]]; then
  fuzz_log=build/test/fuzz-pass.log
  low_priority "$fuzz_log" "fuzz pass" env FUZZ_BUILD=build/test bash scripts/run-fuzz.sh
  fuzz=$!
  background+=("$fuzz")
fi
# In CI (as root) the Debian package is also installed with apt, started as a new user of the
# machine and toured as that user (scripts/package-tour.sh). That runs beside the tour, whose
# groups mostly wait on their displays as its own do, so that it adds little to the run's
# time; the fuzz pass beside them gets a little less CPU.
if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
  export VQ_PACKAGE_INSTALL=${VQ_PACKAGE_INSTALL:-1} VQ_PACKAGE_TOUR=${VQ_PACKAGE_TOUR:-1}
fi
if [ "${VQ_PACKAGE_TOUR:-0}" = 1 ]; then
  package_log=build/release/package-check.log
  beside "$package_log" "package" bash scripts/check-package.sh
  package=$!
  background+=("$package")
fi
cd build/test
# The tour drives the reader on a real display. An entry that fails runs once more, never
# silently: the entries that needed it are named with the steps that failed, here and at the
# end of the run, so that each is looked into (a race of the reader or of the tour's wait).
retried=()
tour_named_retry() {
  local jobs=$1 pattern=$2 status=0 entry group notes again=()
  ctest --output-on-failure --no-tests=error -j "$jobs" -R "$pattern" || status=$?
  ((status == 0)) && return 0
  [ -s Testing/Temporary/LastTestsFailed.log ] || return "$status"
  while IFS=: read -r _ entry; do
    group=${entry#tour.}
    notes=tour/${group/optimised./optimised/}/failed-steps
    echo "run-tests: RETRY $entry, which failed at:"
    if [ -s "$notes" ]; then sed 's/^/run-tests:   /' "$notes"; else echo "run-tests:   (no step: see its output above)"; fi
    # The second run writes its notes afresh: the first one's stay beside them, to be read.
    if [ -d "${notes%/failed-steps}" ]; then
      rm -rf "${notes%/failed-steps}.first"
      cp -a "${notes%/failed-steps}" "${notes%/failed-steps}.first" &&
        echo "run-tests:   its first run's notes: build/test/${notes%/failed-steps}.first"
    fi
    again+=("$entry")
    retried+=("$entry ($(cut -d: -f1 "$notes" 2>/dev/null | tr '\n' ' ')) ")
  done <Testing/Temporary/LastTestsFailed.log
  local names
  names=$(printf '%s|' "${again[@]}")
  ctest --output-on-failure --no-tests=error -j "$jobs" -R "^(${names%|})\$"
}
# A group mostly waits for the screen, its players and the bounds of screens a damage keeps
# shut (a fifth of a core each on two idle cores): three groups a core keep the cores busy
# where two a core left a third of them to the fuzz pass and the tour's last minutes idle. Each group runs on one of the
# two readers, the sanitized and the optimised, half of them on each, and the halves change
# places from one commit to the next (TOUR_HALF=0 or 1 chooses; TOUR_HALF=both runs every
# group on both): two runs in a row walk every group on both readers. The halves take the
# groups in turn, in the order of steps.tsv, which keeps the two longest (screens, media)
# apart. The random walk and a sample of the fault sweep run beside them (docs/tour.md,
# docs/ci.md).
half_a= half_b= turn=0
for group in $(python3 ../../tests/tour/tour_table.py groups); do
  if ((turn % 2 == 0)); then half_a+=${half_a:+|}$group; else half_b+=${half_b:+|}$group; fi
  turn=$((turn + 1))
done
half=${TOUR_HALF:-$(($(git rev-list --count HEAD 2>/dev/null || echo 0) % 2))}
# The damaged base's parts of the sweep take their readers the same way, the odd parts and
# the even.
odd='sweep-damaged-[0-9]*[13579]' even='sweep-damaged-[0-9]*[02468]'
case $half in
  0) tour_groups="(${half_a}|${odd})|optimised\.(${half_b}|${even})" ;;
  1) tour_groups="(${half_b}|${even})|optimised\.(${half_a}|${odd})" ;;
  *) tour_groups="(${half_a}|${half_b}|sweep-damaged-[0-9]+)|optimised\..*" ;;
esac
echo "run-tests: the tour's groups on the sanitized reader and on the optimised one (optimised.*): ^tour\.(${tour_groups})\$"
step "tour" tour_named_retry "$((jobs * 3))" "^tour\.((${tour_groups})|walk|sweep-writes|sweep-base|sweep-live|sweep-killed|probe|table)\$"
cd ../..
# The optimised reader on the sample must draw the home screen the tested build draws.
step "optimised reader" bash scripts/check-reader.sh
# Installed as a desktop program: into a scratch prefix, started from there on the installed
# sample; then its Debian package (above, or here when it is not toured).
step "installed reader" bash scripts/check-install.sh
if [ -n "${package:-}" ]; then
  wait_low_priority "$package" "$package_log" "the package's check and tour"
else
  step "package" bash scripts/check-package.sh
fi
if [[ -n ${FUZZ_BUDGET:-} ]]; then
  wait_low_priority "$fuzz" "$fuzz_log" "the fuzz pass"
  background=()
fi
# Every tour entry that needed its second run, with the steps that failed the first time.
if ((${#retried[@]})); then
  echo "run-tests: tour entries that needed a second run: ${retried[*]}"
else
  echo "run-tests: no tour entry needed a second run"
fi
# The run's last word says how it ended: the lines before it each end a step.
echo "run-tests: every step passed, in $((SECONDS / 60)) min $((SECONDS % 60)) s"
