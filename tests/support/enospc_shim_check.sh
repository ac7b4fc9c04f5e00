#!/usr/bin/env bash
# The full-disk shim as the system's own tools see it: the Nth write, rename or flush
# under its folder fails with "No space left on device", the others and the files
# elsewhere pass, and the count goes on across processes sharing its counter. As a
# failing disk, it fails reads, writes and closes with "Input/output error", chosen by
# the file's name and by the offset reached, or while a switch file lies there.
# Usage: enospc_shim_check.sh SHIM
set -u
shim=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/vq-enospc.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/root" "$work/other"
failures=0
# run AT FULL COMMAND: the command's error output and status, under the shim failing call AT.
run() {
  local at=$1 full=$2
  shift 2
  rm -f "$work/counter" "$work/log"
  (cd "$work/root" && LD_PRELOAD=$shim VQ_ENOSPC_ROOT=$work/root VQ_ENOSPC_COUNTER=$work/counter \
    VQ_ENOSPC_AT=$at VQ_ENOSPC_FULL=$full VQ_ENOSPC_LOG=$work/log "$@" 2>&1)
  echo "status $?"
}
expect() {
  local name=$1 want=$2 got=$3
  got=$(tr '\n' ' ' <<<"$got")
  if ! grep -q -- "$want" <<<"$got"; then
    echo "enospc_shim_check: $name: wanted '$want', got: $got"
    failures=$((failures + 1))
  fi
}
# dd writes with write(2) itself, where the shell's builtins go through stdio.
put='put() { printf %s "$2" | dd of="$1" status=none; }; '
# Each case: the call to fail, whether the disk stays full, the command, what must show.
while IFS='@' read -r name at full command want; do
  rm -rf "$work/root"/* "$work/other"/*
  got=$(run "$at" "$full" bash -c "$put$command")
  expect "$name" "$want" "$got"
done <<EOF2
no fault, the count alone@0@0@put one a; put two b; mv one three; cat three two; tr -d " " < $work/counter@ab3 status 0
the first write@1@0@put one a@No space left on device
the second write only@2@0@put one a && put two b || exit 7; put three c && echo wrote@status 7
a write after the fault@2@0@put one a; put two b; put three c && cat one three@acstatus 0
a rename@2@0@put one a; mv one two@mv: cannot move
a flush@2@0@put one a; sync one@No space left on device
the disk stays full@2@1@put one a; put two b; put three c && echo wrote@No space left on device status 1
elsewhere, nothing counts@1@0@put $work/other/one a && echo wrote@wrote status 0
EOF2
# A disk that fails: each case also gives the shim's other settings (error, kinds of
# call, name, offset). dd reads with read(2) and positions with lseek, so that a read
# past the offset fails where one before it passes.
while IFS='@' read -r name at full settings command want; do
  rm -rf "$work/root"/* "$work/other"/*
  got=$(run "$at" "$full" env $settings bash -c "$put$command")
  expect "$name" "$want" "$got"
done <<EOF2
a read failing@1@0@VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_CALLS=read@printf ab > one; dd if=one status=none@Input/output error status 1
writes do not count where reads do@1@0@VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_CALLS=read@put one a && put two b && echo wrote; cat two@wrote .*Input/output error status 1
the name chooses the file@1@0@VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_CALLS=read VQ_ENOSPC_NAME=*.dat@printf a > one; printf b > two.dat; dd if=one status=none; dd if=two.dat status=none@a.*Input/output error status 1
the offset chooses the sector@1@1@VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_CALLS=read VQ_ENOSPC_FROM=4096@head -c 8192 /dev/zero > one; dd if=one bs=4096 count=1 status=none | wc -c; dd if=one bs=4096 skip=1 of=/dev/null status=none@4096 .*Input/output error status 1
a write failing with EIO@1@0@VQ_ENOSPC_ERROR=EIO@put one a@Input/output error
the switch file fails every call while it lies there@0@0@VQ_ENOSPC_WHILE=$work/root/out@put one a && touch out && { put two b || echo refused; } && rm out && put three c && cat one three@refused acstatus 0
a close failing closes all the same@1@0@VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_CALLS=close VQ_ENOSPC_NAME=two@printf a > one; cp one two; cat two@failed to close .*Input/output error astatus 0
EOF2
rm -rf "$work/root"/* "$work/counter"
# A halt stops the process before the chosen write, its number written down: once let go
# on (SIGCONT), the write is made.
(cd "$work/root" && LD_PRELOAD=$shim VQ_ENOSPC_ROOT=$work/root VQ_ENOSPC_COUNTER=$work/counter VQ_ENOSPC_AT=2 VQ_ENOSPC_HALT=$work/halted \
  bash -c "${put}put one a; put two b" &)
for _ in $(seq 100); do [ -s "$work/halted" ] && break; sleep 0.1; done
halted=$(cat "$work/halted" 2>/dev/null)
expect "a halt stops the process" "T" "$(ps -o stat= -p "${halted:-0}" 2>/dev/null) $(cat "$work/root/two" 2>/dev/null)"
kill -CONT "${halted:-0}" 2>/dev/null
for _ in $(seq 100); do [ -s "$work/root/two" ] && break; sleep 0.1; done
expect "the halted write made once let go" "^b" "$(cat "$work/root/two" 2>/dev/null)"
# The count goes on across the processes that share the counter: the third write, made by
# the outer process after the inner one made two, fails.
got=$(run 3 0 bash -c "$put"'bash -c "$1"; put three c' _ "$put put one a; put two b")
expect "the count across processes" "No space left on device" "$got"
expect "what the log names" "3 write $work/root/three ENOSPC" "$(cat "$work/log")"
[ "$failures" -eq 0 ] && echo "enospc_shim_check: every case agrees"
[ "$failures" -eq 0 ]
