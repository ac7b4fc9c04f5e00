#!/bin/bash
# Loads a page in the browser probe on the X display of its Xvfb session and keeps it for a
# while, noting what the page sends:
#   drive_page_for.sh PROBE URL OUT SECONDS [LINE]
# ends once SECONDS have passed, or as soon as the events hold LINE (the probe's whole line).
# OUT receives "events", "stderr", "failures" and "timings" (probe_session.sh).
set -u
. "$(dirname "$0")/probe_session.sh"
probe=$1 url=$2 out=$3 seconds=$4 line=${5:-}
probe_start "$probe" "$url" "$out"
bound=$((SECONDS + seconds))
while [ $SECONDS -lt $bound ]; do
    [ -n "$line" ] && grep -qxF "$line" "$events" && break
    kill -0 $pid 2>/dev/null || { fail "the probe ended"; break; }
    nap 0.2
done
stage kept
probe_end
exit 0
