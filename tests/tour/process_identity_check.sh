#!/usr/bin/env bash
# The drivers' reader (xdrive.sh, verbs.sh) and the group's online service
# (scripts/local-service.sh), once ended, are not taken for the process that gets their
# number next: bash takes an ended child's status at once, and on a busy machine the number
# soon names another process, another run's reader, which an end sent to the old one would
# quit. In a process namespace of its own, where the next number can be chosen; as root
# only (skipped otherwise).
# Usage: process_identity_check.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
  [ "$(id -u)" = 0 ] && unshare --pid --fork --mount-proc true 2>/dev/null || {
    echo "process_identity_check: skipped: needs root and a process namespace of its own"
    exit 77
  }
  exec unshare --pid --fork --mount-proc bash "$0" --inside
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
. "$here/../support/xdrive.sh"
. "$here/verbs.sh"
. "$here/../../scripts/local-service.sh"
failures=0
fail_check() {
  echo "process_identity_check: $1"
  failures=$((failures + 1))
}
# stranger_takes PID: a process of no run's started with that number, its own in $stranger;
# a tick of the clock later than the one ended, as a number that came round again is.
stranger_takes() {
  nap 0.1
  echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid
  sleep 60 &
  stranger=$!
}
# started_ending WHAT: a process that ends at once, started as the reader (note_reader) or
# as the service (start_local_service's own two variables); its number in $ended.
started_ending() {
  sh -c 'exit 0' &
  case $1 in
  reader) note_reader $! ;;
  service) service_pid=$! service_start=$(process_start "$service_pid") ;;
  esac
  ended=$!
  while [ -e "/proc/$ended" ]; do nap 0.05; done
}
# How a driver meets a process it started once it has ended: each asks, or ends it.
asks=("reader reader_running" "reader stop_reader" "reader kill_reader" "service stop_local_service")
for ask in "${asks[@]}"; do
  what=${ask%% *} how=${ask#* }
  started_ending "$what"
  stranger_takes "$ended"
  if [ "$stranger" != "$ended" ]; then
    fail_check "$how: the stranger took number $stranger, not the ended one's $ended"
    kill "$stranger"
    continue
  fi
  case $how in
  reader_running) reader_running && fail_check "reader_running: a stranger with the ended reader's number taken for it" ;;
  *) $how ;;
  esac
  kill -0 "$stranger" 2>/dev/null || fail_check "$how: the stranger with the ended $what's number was ended"
  kill "$stranger" 2>/dev/null
  wait "$stranger" 2>/dev/null
  pid=
done
# Still running, each is the one asked about and the one ended.
sleep 60 &
note_reader $!
running=$pid running_start=$pid_start
reader_running || fail_check "a running reader taken for ended"
stop_reader
[ "$(process_start "$running")" = "$running_start" ] && fail_check "stop_reader left the running reader"
sleep 60 &
note_reader $!
running=$pid running_start=$pid_start
kill_reader
[ "$(process_start "$running")" = "$running_start" ] && fail_check "kill_reader left the running reader"
sleep 60 &
service_pid=$! service_start=$(process_start "$service_pid")
running=$service_pid running_start=$service_start
stop_local_service
[ "$(process_start "$running")" = "$running_start" ] && fail_check "stop_local_service left the running service"
# The run command ends its service under `set -e`: the service's status of its end is no
# failure there.
bash -ec '. "$1"; sleep 60 & service_pid=$! service_start=$(process_start "$!"); stop_local_service' \
  - "$here/../../scripts/local-service.sh" || fail_check "stop_local_service failed under set -e (status $?)"
[ "$failures" = 0 ] && echo "process_identity_check: ${#asks[@]} ways of meeting an ended process, and the running ones: passed"
[ "$failures" = 0 ]
