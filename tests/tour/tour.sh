#!/usr/bin/env bash
# Runs one group of the tour's steps (tests/tour/steps.tsv) on the display of its Xvfb
# session: starts the reader as a person does, plays each step's input and checks what the
# screen and the reader's files show, then compares each outcome with the step's state.
# A step that fails while marked "pass", or passes while marked "xfail", fails the group.
# Usage: tour.sh READER GROUP OUTDIR   (HOME and the XDG folders already isolated)
# TOUR_STEPS, a regular expression, runs only the group's steps whose ids it matches;
# TOUR_SKIP leaves out those it matches.
set -u
reader=$1
group=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
: >"$out/events"
. "$here/../support/xdrive.sh"
. "$here/verbs.sh"
keyboard_letters

# Every bounded wait of a verb, in tenths of a second of polling: 30 s for a step marked
# "pass" (a loaded two-core machine running a sanitized reader with WebKit and the Flash
# player needs generous ones), 10 s for one expected to fail, which waits in vain.
pass_limit=${TOUR_LIMIT:-300}

results=$out/results
: >"$results"
mismatches=0
# The group's steps that run, in a first reading of the table: each area's picture is the
# screen its last step leaves, taken then and not after every step.
runs() {
  [ "$2" = "$group" ] || return 1
  [ -z "${TOUR_STEPS:-}" ] || [[ $1 =~ $TOUR_STEPS ]] || return 1
  [ -z "${TOUR_SKIP:-}" ] || ! [[ $1 =~ $TOUR_SKIP ]]
}
declare -A last_of_area=()
while IFS=$'\t' read -r id grp area _; do
  runs "$id" "$grp" && last_of_area[$area]=$id
done < <(tail -n +2 "$here/steps.tsv")
while IFS=$'\t' read -r -u 3 id grp area does checks script state; do
  # TOUR_STEPS and TOUR_SKIP, regular expressions of step ids, keep a group to the steps the
  # first matches and the second does not.
  runs "$id" "$grp" || continue
  failed=
  why=
  step=$id
  began=$SECONDS
  limit=$pass_limit
  [ "$state" = pass ] || limit=100
  # Each step starts with the reader up (started again after a failed step), then plays its
  # script, a line of verbs (verbs.sh), the first verb that fails ending it.
  ensure_reader </dev/null || fail "the reader's frame and home screen never appeared"
  rm -f "$out/missing-verbs"
  eval "$script"
  [ -s "$out/missing-verbs" ] && fail "the tour has no verb '$(head -1 "$out/missing-verbs")' yet"
  [ "${last_of_area[$area]}" != "$id" ] || keep_area_shot "$area"
  # A later step of the same area keeps its own picture: a failed step's screen is kept apart.
  [ -n "$failed" ] && [ "$state" = pass ] && import -window root "$out/failed-${id//[^a-zA-Z0-9.]/-}.png" 2>/dev/null
  if [ -z "$failed" ]; then
    outcome=pass
    kept_after_failure=
  else
    outcome=fail
  fi
  echo "$id $outcome ${why}" >>"$results"
  # What each step took, the reader's start after a failed one included: where a group's
  # time goes.
  echo "tour: step $id took $((SECONDS - began)) s" >>"$out/events"
  case "$state:$outcome" in
    pass:pass) echo "tour: step $id passes" ;;
    pass:fail)
      echo "tour: step $id ($does) fails: $why"
      echo "$id: $why" >>"$out/failed-steps"
      mismatches=$((mismatches + 1))
      ;;
    xfail*:pass)
      echo "tour: step $id passes: mark it pass (it is marked '$state')"
      echo "$id: passes, marked '$state'" >>"$out/failed-steps"
      mismatches=$((mismatches + 1))
      ;;
    xfail*:fail) echo "tour: step $id fails as expected (${state#xfail }): $why" ;;
    *)
      echo "tour: step $id has the unknown state '$state'"
      mismatches=$((mismatches + 1))
      ;;
  esac
  # A failed step may leave a window open or the reader gone: the next one starts clean.
  [ -n "$failed" ] && keep_reader_stacks && recover
done 3< <(tail -n +2 "$here/steps.tsv")
# The quit itself is a step of its own: the group ends by stopping the reader.
stop_reader
write_area_shots
echo "tour: group $group: $(grep -c ' pass' "$results") steps passed, $(grep -c ' fail' "$results") failed," \
  "$mismatches not as the table says"
[ "$mismatches" -eq 0 ]
