#!/usr/bin/env bash
# Runs a command on an Xvfb server of its own, 1024 x 768 in 24 bits, local connections only.
# The server chooses a free display number itself (-displayfd), so suites started side by
# side never meet on one display, and the command starts only once a client has reached the
# server; a server that cannot be reached is replaced by another. The server's messages go
# to $XVFB_LOG when it is set. With XVFB_WINDOW_MANAGER (a program and its arguments, the
# tests' vq_test_wm), that window manager runs on the server, as on a person's desktop, and
# the command starts once it manages the screen. Usage: xvfb_session.sh COMMAND [ARG...]
set -u
. "$(dirname "$0")/nap.sh"
dir=$(mktemp -d "${TMPDIR:-/tmp}/vq-xvfb.XXXXXX") || exit 1
server=
manager=
stop_server() {
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
    manager=
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=
  fi
}
trap 'stop_server; rm -rf "$dir"' EXIT
log=${XVFB_LOG:-/dev/null}
export XAUTHORITY=$dir/Xauthority
cookie=$(mcookie)

for attempt in 1 2 3; do
  # The server takes every cookie of its file whatever display it names; the client's entry
  # for the chosen display is added once the number is known.
  rm -f "$XAUTHORITY" "$dir/display"
  xauth add :0 . "$cookie" 2>>"$log"
  # -noreset: the server would otherwise reset whenever its last client leaves (the probe
  # below, a screenshot), and a client connecting meanwhile is refused. -r: a typing tool
  # held off the processor between a key's press and its release, on a loaded machine, had
  # the server repeat the key ("Note ddu balayage"); a person's typing is no held key.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r -auth "$XAUTHORITY" \
    3>"$dir/display" >>"$log" 2>&1 &
  server=$!
  number=
  for _ in $(seq 600); do
    number=$(head -1 "$dir/display" 2>/dev/null)
    [ -n "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    nap 0.1
  done
  if [ -n "$number" ]; then
    export DISPLAY=:$number
    xauth add "$DISPLAY" . "$cookie" 2>>"$log"
    for _ in $(seq 50); do
      if xdotool getdisplaygeometry >/dev/null 2>>"$log"; then
        if [ -n "${XVFB_WINDOW_MANAGER:-}" ]; then
          # shellcheck disable=SC2086 # a program and its arguments
          $XVFB_WINDOW_MANAGER >"$dir/manager" 2>>"$log" &
          manager=$!
          for _ in $(seq 100); do
            grep -q ready "$dir/manager" 2>/dev/null && break
            kill -0 "$manager" 2>/dev/null || break
            nap 0.05
          done
          if ! grep -q ready "$dir/manager" 2>/dev/null; then
            echo "xvfb_session: the window manager $XVFB_WINDOW_MANAGER did not start" >&2
            exit 1
          fi
        fi
        "$@"
        status=$?
        # A server that went away under the command explains a client that could not open it.
        if ! kill -0 "$server" 2>/dev/null; then
          wait "$server"
          echo "xvfb_session: the server of $DISPLAY ended during the command (status $?)" >>"$log"
          server=
        fi
        exit $status
      fi
      nap 0.1
    done
  fi
  echo "xvfb_session: attempt $attempt: no usable display ${number:+:$number}" >>"$log"
  stop_server
done
echo "xvfb_session: no X server could be started" >&2
exit 1
