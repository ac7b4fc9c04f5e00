#!/usr/bin/env bash
# The fault sweep, on the display of its Xvfb session (run_group.sh sets it up).
#
# writes: a scripted session of the reader (start, a note typed, a folder made, the
# preferences changed, a folder exported, the history kept at the quit and the proxy's
# settings saved, an article printed and exported as RTF, the notes and a search's list
# exported, the online complement's page cut short, then its day's copy saved, the parental
# control set and the account's password changed in its dialog, quit, start again and quit)
# played once with no fault to count the writes, renames and flushes it makes on its files,
# then once per chosen N with the Nth of them failing with ENOSPC (the preloaded shim,
# tests/support/enospc_shim.c; SWEEP_FULL=1: the Nth and every one after it, a disk that
# stays full to the session's end). After each run: no box said "erreur interne", the reader
# ended only when the person quit, and at a start with no fault every file the run saved
# before the fault holds what it saved.
#
# profile: the person's files a scripted session made (notes, folders, preferences, the
# recent searches, the online cache) damaged one at a time (cut to half, emptied, garbled,
# a folder in its place, read-only, in a read-only folder): the reader, run without the
# capabilities that let root read and write any file, starts, opens the screens that read
# them, quits and starts again; no box says "erreur interne", what the person made in the
# other files is kept and nothing is left half written. The report names each damaged
# file the reader replaced, and whether a box named it.
#
# killed: the same session played once per chosen N with the reader stopped by the shim
# just before the Nth of its writes, renames and flushes and killed there (SIGKILL): the
# next start, with no fault, shows no box and leaves nothing half written in the private
# folders, the notes', folders' and preferences' files are whole, and every export the run
# put in place before the kill holds what it wrote.
#
# A start that a full disk refuses with a box saying so, and a status other than 0, is sound.
#
# base: each chosen file of the sample base truncated to half, emptied and filled with
# garbage in turn: the reader starts, every box it shows names the file, and the screens
# open (the search, the chronology, the A-to-Z, the statistics by country, the preferences,
# the folders), or, where one needs the file, a box named it. A file the reader cannot do
# without may end it, at its start or at a screen, with the error's status once a box named
# the file. A run's folder is kept when it fails, for its logs; the report names the screens
# a passing run could not open.
#
# live: the base failing while the reader runs: started on a sound copy, a note written and
# a folder made, then the copy's folder taken away, its disc taken out (the shim failing
# every read of it, of a file already open too), or one file of it removed, cut short in
# place, turned over or made unreadable; the reader, run as a person, opens each screen
# (articles by a search, the A-to-Z, a link, the history, a picture, a sound, the
# sound-alike search, the advanced form, the chronology, a room, the dictionary, the
# folders and notes, a print, an export). No box says "erreur interne", no screen shows
# more than three boxes, the reader runs on (or ends as ended_told says); the base given
# back, a search opens its article with no box; the quit ends with 0 and keeps the note and
# the folder.
#
# Usage: sweep.sh READER OUT writes SHIM SELECTION
#        sweep.sh READER OUT killed SHIM SELECTION
#        sweep.sh READER OUT base SELECTION
#        sweep.sh READER OUT profile SELECTION
#        sweep.sh READER OUT live SHIM SELECTION
# SELECTION (picks below): "all", for writes every call a fault is worth trying at (sites
# below), "every" each call of them; "sample K [TURN]"; "shard I J"; or numbers (writes), the
# base's files (base; FILE:HOW for one damage: cut, empty or garbage, or zero, flip, missing,
# folder, unreadable), the person's (profile, as the report lists them; FILE:HOW), the
# base's files or "away" and "ejected" (live; FILE:HOW for one of missing, cut, flip,
# unreadable).
set -u
reader=$1
out=$2
mode=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
: >"$out/events"
. "$here/../support/xdrive.sh"
. "$here/verbs.sh"
keyboard_letters
limit=150
why=
failed=
step=
runs=0
faults=0
failures=0
report=$out/sweep.txt
: >"$report"

# A profile of its own for each run: the reader's folders in $run/disk, the one the shim
# fails, the log and lock beside it (the log is the sweep's witness of what was shown).
new_profile() {
  run=$1
  rm -rf "$run"
  mkdir -p "$run/disk/data" "$run/disk/config" "$run/disk/out" "$run/state" "$run/cache" "$run/run"
  export HOME=$run/disk XDG_DATA_HOME=$run/disk/data XDG_CONFIG_HOME=$run/disk/config
  export XDG_STATE_HOME=$run/state XDG_CACHE_HOME=$run/cache VQ_RUNTIME_DIR=$run/run
  export VQ_PRINTER_PDF=$run/disk/out/printed.pdf
  files=$XDG_DATA_HOME/VastoriaV13
  last_box=
}
# The reader to start: the built one, under the shim when AT is given (0: counting alone).
launcher() {
  local at=${1:-}
  if [ -z "$at" ]; then
    echo "$reader"
    return
  fi
  cat >"$run/reader.sh" <<EOF
#!/bin/sh
export LD_PRELOAD=$shim VQ_ENOSPC_ROOT=$run/disk VQ_ENOSPC_COUNTER=$run/counter VQ_ENOSPC_AT=$at
export VQ_ENOSPC_FULL=${SWEEP_FULL:-}
export VQ_ENOSPC_LOG=$run/writes.log
exec "$reader" "\$@"
EOF
  chmod +x "$run/reader.sh"
  echo "$run/reader.sh"
}

# A box of the reader: a window of its class but the frame, captioned "Vastoria", "Erreur",
# "Attention", "Avertissement", with the reader's title or with none, smaller than the
# screen; its id in $box.
box_shown() {
  local id X Y WIDTH HEIGHT SCREEN
  box=
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "${window:-}" ] && continue
    [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ ^(Vastoria|Erreur|Attention|Avertissement|.*Vastoria\ Version\ 13|)$ ]] || continue
    eval "$(window_geometry "$id" 2>/dev/null)"
    [ "${HEIGHT:-0}" -gt 40 ] && [ "${WIDTH:-0}" -lt 1000 ] || continue
    box=$id
    return 0
  done
  return 1
}
# Every box shown, its text copied (Ctrl+C in a box copies its caption and text) into
# $run/boxes and answered with Return (Escape when the same box comes back after its retry).
boxes_answered() {
  local n text try
  for n in 1 2 3 4 5 6; do
    box_shown || return 0
    printf '' | xclip -selection clipboard 2>/dev/null
    # A loaded machine may take a while to focus the box and answer the copy: asked again
    # until the text comes, for about 5 s.
    text=
    for try in 1 2 3 4 5 6 7 8; do
      xdotool windowfocus --sync "$box" key ctrl+c 2>/dev/null
      nap 0.3
      text=$(xclip -selection clipboard -o 2>/dev/null | tr '\r\n' '  ' | sed 's/-\{5,\}//g; s/  */ /g')
      [ -n "${text// /}" ] && break
      nap 0.3
    done
    echo "$step: ${text:-(a box whose text did not copy)}" >>"$run/boxes"
    # A box whose "Recommencer" brought it back as it was is cancelled, as a person would.
    if [[ $text == *Recommencer* ]] && [ "$text" = "${last_box:-}" ]; then
      xdotool windowfocus --sync "$box" key Escape 2>/dev/null
    else
      xdotool windowfocus --sync "$box" key Return 2>/dev/null
    fi
    last_box=$text
    # The answered box leaves the screen before the next is looked for: on a loaded machine
    # it stays a moment after its answer, and taken again it copies nothing.
    local limit=100
    poll box_gone "$box"
  done
}
box_gone() { ! xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null | grep -qx "$1"; }
# box_comes: the box a gesture's last action brings, waited for: on a loaded machine it may
# come after the gesture's end has looked, and take the next gesture's clicks.
box_comes() {
  [ -n "$failed" ] && return 1
  poll box_shown || fail "no box came"
}
# gesture NAME VERBS...: the verbs played, then any box answered.
gesture() {
  step=$1
  shift
  failed=
  reader_running || return 1
  why=
  eval "$*"
  local why_gesture=$why
  # What was on the screen when a gesture turned aside, and the windows' stack, before its
  # boxes are answered: a late map or a window left in front shows there.
  if [ -n "$why_gesture" ]; then
    import -window root "$run/aside-${step//[^a-zA-Z0-9.]/-}.png" 2>/dev/null
    xwininfo -root -children >"$run/aside-${step//[^a-zA-Z0-9.]/-}.windows" 2>&1
  fi
  boxes_answered
  failed=
  if [ -n "$why_gesture" ]; then
    echo "$step: $why_gesture" >>"$run/gestures"
    xdotool key Escape Escape 2>/dev/null
  fi
  return 0
}
# The session, as the tour's steps make each part of it. A gesture that a fault turned aside
# may leave windows up: Escape closes them before the next, which starts from the home screen.
session() {
  local g
  for g in \
    "search suez; context 290 266 1; titled 'Mes notes'; type_text 'Note du balayage'; click 768 614; no_window 'Mes notes'" \
    "open_folders; click 259 245; click 690 245; key End; key --repeat 30 BackSpace; type_text Balayage; click 731 245; close_folders; search suez; click 464 722; titled 'Mes dossiers'" \
    "click 321 606; click 510 604; save_as \"\$HOME/out/dossiers.dos\" 'Export d.* dans'; close_folders" \
    "home; menu 268 58 224; titled 'Préférences'; click 829 223; click 712 628; no_window 'Préférences'" \
    "menu 268 58 224; titled 'Préférences'; click 736 279; click 836 560; titled 'Configurer la connection Internet'; click 646 460; no_window 'Configurer la connection'; click 712 628; no_window 'Préférences'" \
    "search suez; menu 268 58 184; titled Impression; click 952 741; click_in Imprimer 706 487; no_window Impression" \
    "search suez; menu 268 58 144; titled Impression; click 591 613; save_as \"\$HOME/out/article.rtf\"; no_window Impression" \
    "search suez; menu 340 58 104; titled 'Mes notes'; click 322 606; save_as \"\$HOME/out/notes.not\" 'Export de la note'; click 768 614; no_window 'Mes notes'" \
    "search canal; menu 268 58 164; save_as \"\$HOME/out/liste.rtf\" 'Enregistrer sous'; box_comes" \
    "complement_cut" \
    "complement_copy" \
    "menu 304 58 124; titled 'Contrôle parental'; click 603 590; click 347 267; click 610 588; no_window 'Contrôle parental'" \
    "menu 304 58 144; titled 'Changer le mot de passe'; click 553 440; type_text nouveau1; click 553 488; type_text nouveau1; click 609 588; no_window 'Changer le mot de passe'"; do
    gesture "${g%%;*}" "$g" || return 1
  done
}
# complement_cut: the complements' page cut short midway with the update by Internet
# automatic, the home screen shown anew: no day's copy is kept of it. The service sends it
# whole again however the gesture went.
complement_cut() {
  [ -n "$failed" ] && return 1
  service_cut /complements.htm
  prefs_choose 735 466
  home_anew
  settle
  no_day_copy
  local aside=$failed
  failed=
  service_whole /complements.htm
  [ -z "$aside" ] || failed=$aside
  prefs_choose 735 484
}
# Ends the reader as the person does: Ctrl+Q, the quit question and any box that follows
# answered (a box once the frame has gone says what the quit could not save), the credits
# clicked away. Answers 1 when the reader had already ended, did not end or ended with a
# status other than 0 (noted as a fault).
person_quits() {
  step=quit
  reader_running || return 1
  local i id status
  close_menus
  xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null
  for i in $(seq 300); do
    reader_running || break
    if box_shown; then
      boxes_answered
    else
      # The credits, a picture that a click ends.
      for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
        [ "$id" != "$window" ] && xdotool mousemove --window "$id" 20 20 click 1 2>/dev/null
      done
    fi
    nap 0.2
  done
  if reader_running; then
    echo "quit: the reader did not end" >>"$run/faults"
    stop_reader
    return 1
  fi
  wait "$pid"
  status=$?
  pid=
  [ "$status" = 0 ] || echo "quit: the reader ended with status $status" >>"$run/faults"
  [ "$status" = 0 ]
}
# The reader started, the boxes it shows before its frame answered; its frame $window shown
# with the tool bar and the home screen (at most 2 minutes: a sanitized start on a loaded
# machine).
started() {
  step=${2:-start}
  stop_reader
  # A history save cut short leaves its guard in the install keys at "0": this start reads
  # no history by design (a state that ends the reader as it is written would end each
  # run), and its quit saves its own. After a kill the session's second start is the one
  # that meets it, before the check's.
  grep -qa '^ValidHistoQuit=0' "$files/infov13.ini" 2>/dev/null && : >"$run/unguarded"
  keep_log
  echo "=== $step" >>"$run/reader.log"
  "$1" >>"$run/reader.log" 2>&1 </dev/null &
  note_reader $!
  window=
  local i id X Y WIDTH HEIGHT SCREEN shown=
  for i in $(seq 400); do
    reader_running || break
    boxes_answered
    if [ -z "$window" ]; then
      for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
        eval "$(window_geometry "$id" 2>/dev/null)"
        [ "${WIDTH:-0}" -ge 1000 ] && window=$id
      done
    fi
    # The tool bar and the home screen's banner drawn, no box over them.
    if [ -n "$window" ] && colour_at_least 0 40 1024 78 132D4D 20000 && colour_at_least 0 168 714 230 1F4E79 20000 &&
      ! box_shown; then
      shown=1
      break
    fi
    nap 0.3
  done
  if [ -n "$window" ]; then
    xdotool mousemove 400 400
    xdotool windowfocus --sync "$window" 2>/dev/null
  fi
  if ! reader_running; then
    wait "$pid"
    local status=$?
    pid=
    # A start refused for a full disk or a folder it cannot write, with a box that says so,
    # is sound if it exits non-zero.
    if [ "$mode" != base ] && grep -q "^$step: " "$run/boxes" 2>/dev/null && ! grep "^$step: " "$run/boxes" | grep -q 'erreur interne'; then
      [ "$status" != 0 ] || echo "$step: a refused start ended with status 0: $(grep "^$step: " "$run/boxes" | tail -1)" >>"$run/faults"
      return 1
    fi
    ended_told "$step" "$status" && return 1
    echo "$step: the reader ended (status $status) before its frame showed: $(tail -c 300 "$run/reader.log" | tr '\n' ' ')" >>"$run/faults"
    return 1
  fi
  [ -n "$shown" ] || {
    echo "start: the frame and its home screen never showed" >>"$run/faults"
    stop_reader
    return 1
  }
}

# ended_told STEP STATUS: the reader ended at STEP as it does for a damaged file of the base
# that it cannot do without: with the error's status, once a box of the step named that
# file; noted as the step turned aside. A signal (a crash, a sanitizer's abort), a box
# naming no file or an internal one is not.
ended_told() {
  [[ " base live " == *" $mode "* ]] && [ "$2" = 1 ] && grep "^$1: " "$run/boxes" 2>/dev/null | grep -qaF "$(basename "$file")" &&
    ! grep "^$1: " "$run/boxes" | grep -q 'erreur interne' || return 1
  echo "$1: the reader ended (status $2), a box naming the file" >>"$run/gestures"
}

# The reader's log, which each start begins again, kept in the run's: the errors of the
# boxes shown are logged there with their unit and line.
keep_log() {
  local log=$XDG_STATE_HOME/vastoria/vq.log
  [ -f "$log" ] || return 0
  cat "$log" >>"$run/vq.log"
  rm -f "$log"
}
# What the run's log and boxes show that must not be: the internal box (logged with no
# message for the person).
internal_boxes() {
  keep_log
  grep -a -E '#Error shown: .*;line -?[0-9]+ ?$' "$run/vq.log" 2>/dev/null | sed 's/^/log: /'
  grep -a 'erreur interne' "$run/boxes" 2>/dev/null
}

# One run of the session under the shim failing the Nth call (0: none).
one_run() {
  local at=$1 readerPath
  # Once a fault turned the session aside, its later gestures wait in vain: shorter waits
  # keep it to a few minutes.
  limit=$([ "$at" = 0 ] && echo 150 || echo 100)
  new_profile "$out/run.$at"
  : >"$run/faults"
  readerPath=$(launcher "$at")
  played "$readerPath"
  check_run
}
# played READER: the session and its second start, each ended by the person; $unreached
# says when both went through before the run's call $at came.
played() {
  local first=
  unreached=
  if started "$1"; then
    session && person_quits && first=1
    started "$1" && person_quits && [ -n "$first" ] && ! reached "$at" && unreached=1
  fi
}
# reached AT: the shim counted the run's call AT (failed or stopped there).
reached() {
  local made
  made=$(awk '{ print $1; exit }' "$run/counter" 2>/dev/null)
  [ "${made:-0}" -ge "$1" ]
}
# still_stopped PID: the process is there and stopped (SIGSTOP), as the shim left it.
still_stopped() { [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = T ]; }
# killed_run N: the session under the shim stopping the reader at the Nth write, rename or
# flush, where it is killed (SIGKILL); what its gestures met after the kill is the kill's.
# Then the start with no fault, as after a fault.
killed_run() {
  local at=$1 readerPath watcher
  limit=100
  new_profile "$out/run.$at"
  : >"$run/faults"
  readerPath=$(launcher "$at")
  sed -i "s|^export VQ_ENOSPC_LOG=|export VQ_ENOSPC_HALT=$run/halted VQ_ENOSPC_LOG=|" "$run/reader.sh"
  (
    until [ -s "$run/halted" ]; do nap 0.1; done
    kill -KILL "$(cat "$run/halted")" && : >"$run/killed"
  ) &
  watcher=$!
  played "$readerPath"
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  # A stopped process takes no other signal: one the watcher missed is killed here, before
  # the wait for it. Not once the watcher killed it: its number may be another process's
  # by now, on a busy machine.
  [ -s "$run/halted" ] && [ ! -e "$run/killed" ] && still_stopped "$(cat "$run/halted")" &&
    kill -KILL "$(cat "$run/halted")" 2>/dev/null
  stop_reader
  # What the gestures met after the kill is the kill's; with no kill it is the session's own.
  if [ -s "$run/halted" ]; then
    : >"$run/faults"
  elif [ -z "$unreached" ]; then
    echo "the reader never came to call $at" >>"$run/faults"
  fi
  : >"$run/gestures"
  check_run
}
# The start after the run with no fault: the reader's files saved before it are read back
# whole, nothing half written is left, and no box says the reader met an error of its own.
check_run() {
  stop_reader
  if started "$reader" check; then
    grep -q "^check:" "$run/boxes" 2>/dev/null && echo "check: a box at the start: $(grep '^check:' "$run/boxes" | tail -1)" >>"$run/faults"
    if [ "$mode" = killed ]; then
      # A kill loses what was to be saved after it (the note is saved as it is typed): the
      # files are the old ones or the new ones, whole.
      [ -e "$files/vqnote.v13" ] && ! notes_whole >/dev/null && echo "check: the notes' file is not whole" >>"$run/faults"
      [ -e "$files/vqdos.v13" ] && ! folders_whole >/dev/null && echo "check: the folders' file is not whole" >>"$run/faults"
      [ -e "$files/vqprf.v13" ] && ! prefs_whole && echo "check: the preferences' file is not whole" >>"$run/faults"
    else
      committed vqnote.v13 && ! grep -qaF 'Note du balayage' "$files/vqnote.v13" 2>/dev/null &&
        echo "check: the note saved before the fault is lost" >>"$run/faults"
      committed vqdos.v13 && ! grep -qaF 'Balayage' "$files/vqdos.v13" 2>/dev/null &&
        echo "check: the folder saved before the fault is lost" >>"$run/faults"
    fi
    committed dossiers.dos && ! grep -qaF 'Balayage' "$HOME/out/dossiers.dos" 2>/dev/null &&
      echo "check: the export written before the fault is lost" >>"$run/faults"
    committed article.rtf && ! grep -qaF 'Le canal de Suez' "$HOME/out/article.rtf" 2>/dev/null &&
      echo "check: the RTF export written before the fault is lost" >>"$run/faults"
    committed notes.not && ! grep -qaF 'Note du balayage' "$HOME/out/notes.not" 2>/dev/null &&
      echo "check: the notes' export written before the fault is lost" >>"$run/faults"
    committed liste.rtf && ! grep -qaF 'Suez' "$HOME/out/liste.rtf" 2>/dev/null &&
      echo "check: the list's export written before the fault is lost" >>"$run/faults"
    [ ! -e "$run/unguarded" ] && committed vqhisto.v13 && ! grep -qaF 'Le canal de Suez' "$files/vqhisto.v13" 2>/dev/null &&
      echo "check: the history saved before the fault is lost" >>"$run/faults"
    committed printed.pdf && ! pdf_holds "$VQ_PRINTER_PDF" Inaugur &&
      echo "check: the print made before the fault is lost" >>"$run/faults"
    person_quits
  fi
  stop_reader
  internal_boxes | sed 's/^/internal box: /' >>"$run/faults"
  # Nothing written half is left behind by a refused write. An export killed before its
  # rename leaves its new file beside the person's, unlocked: the next file written in that
  # folder takes it away, as in the reader's own folders, whose next start replaces a file.
  local kept=
  [ "$mode" = killed ] && kept=$run/disk/out
  find "$run/disk" "$run/state" \( -path "${kept:-/nowhere}" -prune \) -o \( -name '*.~vq*' -o -name '*.part-*' \) -print |
    sed 's/^/a file left half written: /' >>"$run/faults"
  # A day's copy that stays keeps its scripts from running, whatever write the fault refused.
  local copy
  for copy in "$files"/[0-9][0-9][0-9][0-9][0-9][0-9].htm; do
    [ -f "$copy" ] && ! head -c 120 "$copy" | grep -qaF 'Content-Security-Policy' &&
      echo "a day's copy whose scripts may run: $copy" >>"$run/faults"
  done
  # An export's refusal says why, as the reader's other writes do.
  grep -aE "Impossible d'(ouvrir|[^ ]*crire|exporter) " "$run/boxes" 2>/dev/null | grep -av ' : ' |
    sed 's/^/an export refused without its reason: /' >>"$run/faults"
  # With no fault the session must go as the tour's steps go, else the sweep tries nothing.
  [ "$at" = 0 ] && [ -s "$run/gestures" ] && sed 's/^/with no fault: /' "$run/gestures" >>"$run/faults"
  [ "$at" = 0 ] && ! grep -qaF Balayage "$HOME/out/dossiers.dos" 2>/dev/null &&
    echo "with no fault: the export holds no folder Balayage" >>"$run/faults"
  [ "$at" = 0 ] && ! grep -qaF 'Le canal de Suez' "$HOME/out/article.rtf" 2>/dev/null &&
    echo "with no fault: the RTF export holds no title" >>"$run/faults"
  [ "$at" = 0 ] && ! grep -qaF 'Note du balayage' "$HOME/out/notes.not" 2>/dev/null &&
    echo "with no fault: the notes' export holds no note" >>"$run/faults"
  [ "$at" = 0 ] && ! grep -qaF 'Suez' "$HOME/out/liste.rtf" 2>/dev/null &&
    echo "with no fault: the list's export holds no document" >>"$run/faults"
  [ "$at" = 0 ] && ! compgen -G "$files/[0-9][0-9][0-9][0-9][0-9][0-9].htm" >/dev/null &&
    echo "with no fault: no day's copy of the online complement" >>"$run/faults"
  [ "$at" = 0 ] && ! grep -qaF 'Le canal de Suez' "$files/vqhisto.v13" 2>/dev/null &&
    echo "with no fault: the history kept at the quit holds no article" >>"$run/faults"
  [ "$at" = 0 ] && ! pdf_holds "$VQ_PRINTER_PDF" Inaugur &&
    echo "with no fault: the print holds no text" >>"$run/faults"
}
# committed NAME: the run put the file in place (its rename) before the fault came (the
# call $at, failed or stopped).
committed() {
  [ -f "$run/writes.log" ] || return 1
  awk -v name="/$1" -v at="${at:-0}" 'at > 0 && $1 >= at { exit } / ENOSPC$/ { exit } $2 == "rename" && substr($3, length($3) - length(name) + 1) == name { found = 1 } END { exit !found }' \
    "$run/writes.log"
}

# sites LOG: the numbers of the calls a fault is worth trying at: every call, but of a run
# of writes to one file (a temporary one by its final name) the first and the last alone.
sites() {
  sed 's/\.~vq[A-Za-z0-9]*$//; s/\.part-[A-Za-z0-9]*$//' "$1" | awk '
    { key = $2 " " substr($0, index($0, $3)) }
    key != last { if (held) print held; print $1; held = ""; last = key; next }
    { held = $1 }
    END { if (held) print held }'
}
# picks LIST SELECTION...: the members of the list chosen: "all"; "sample K [TURN]", K of
# them spread over the list and shifted by TURN (by default the commit's number, so that
# successive commits try other ones); "shard I J", every Jth from the Ith (1-based); or the
# values given.
picks() {
  local list=$1 total
  shift
  total=$(grep -c . <<<"$list")
  case ${1:-all} in
  all) echo "$list" ;;
  sample)
    local k=${2:-3} turn=${3:-$(git -C "$here" rev-list --count HEAD 2>/dev/null || echo 0)} i
    ((total > 0)) || return 0
    for ((i = 0; i < k; i++)); do
      sed -n "$(((i * total / k + turn) % total + 1))p" <<<"$list"
    done | sort -u
    ;;
  shard) awk -v i="$2" -v j="$3" 'NF && (NR - i) % j == 0' <<<"$list" ;;
  *) printf '%s\n' "$@" ;;
  esac
}

record() {
  local name=$1
  runs=$((runs + 1))
  # What a movie's page said of its player (a stall, a failure), kept with the reader's output
  # when the run's folder goes.
  if grep -q "Vastoria: the movie's player" "$run/reader.log" 2>/dev/null; then
    grep -h "Vastoria: the movie's player" "$run/reader.log" | sed "s|^|sweep: $name: a page says: |" >>"$report"
    cp "$run/reader.log" "$out/said-${name//[^a-zA-Z0-9._-]/-}.log"
  fi
  if [ -s "$run/faults" ]; then
    failures=$((failures + 1))
    echo "sweep: $name fails:" | tee -a "$report"
    sed 's/^/  /' "$run/faults" | tee -a "$report"
  else
    # A screen a gesture could not open: sound when the damaged file is what it shows.
    if [ -s "$run/gestures" ]; then
      echo "sweep: $name passes, turned aside: $(cut -d: -f1 "$run/gestures" | sort -u | tr '\n' ' ')${told:+(told)}" >>"$report"
      sed 's/^/  /' "$run/gestures" >>"$report"
    else
      echo "sweep: $name passes" >>"$report"
    fi
    # The reference run's folder stays: its log of writes is the one the picks came from;
    # SWEEP_KEEP=1 keeps every run's, for a look at one that passed.
    [ "$run" = "$out/run.0" ] || [ "${SWEEP_KEEP:-}" = 1 ] || rm -rf "$run"
  fi
}

sweep_writes() {
  shim=$1
  shift
  local each=one_run
  [ "$mode" = killed ] && each=killed_run
  one_run 0
  local total
  total=$(awk '{ print $1; exit }' "$run/counter" 2>/dev/null)
  total=${total:-0}
  cp "$run/writes.log" "$out/writes.reference.log" 2>/dev/null
  record "the run with no fault ($total writes, renames and flushes)"
  [ -s "$run/faults" ] && return
  local chosen places=$out/writes.reference.log
  # The browser engine's own files are written by its processes, not the reader's: a kill
  # there would not be the reader's.
  if [ "$mode" = killed ]; then
    grep -v '/JQMozilla/' "$out/writes.reference.log" >"$out/writes.killed.log"
    places=$out/writes.killed.log
  fi
  local worth
  if [ "${1:-}" = every ]; then
    worth=$(awk '{ print $1 }' "$places")
  else
    worth=$(sites "$places")
  fi
  # SWEEP_FILES and SWEEP_SKIP (extended expressions on a place's file) keep only the places
  # of some files, or leave some out: the part of a whole sweep an earlier one did not run.
  if [ -n "${SWEEP_FILES:-}${SWEEP_SKIP:-}" ]; then
    worth=$(awk 'NR == FNR { at[$1] = 1; next } $1 in at' - "$places" <<<"$worth" |
      awk -v only="${SWEEP_FILES:-}" -v skip="${SWEEP_SKIP:-}" '
        { file = substr($0, index($0, $3)); sub(/\.(~vq|part-)[A-Za-z0-9]*$/, "", file) }
        (only == "" || file ~ only) && (skip == "" || file !~ skip) { print $1 }')
  fi
  if [ "${1:-}" = every ]; then
    chosen=$worth
  else
    chosen=$(picks "$worth" "$@")
  fi
  echo "sweep: $(grep -c . <<<"$worth") places worth a fault among the $total calls" >>"$report"
  local untried=0
  for n in $chosen; do
    "$each" "$n"
    # A place numbered from a longer session (given by number, or the last ones of a
    # session its run made shorter by a call or two: the engine's own writes vary), the run
    # going as the person played it: nothing was tried there, and nothing failed.
    if [ -n "$unreached" ] && [ ! -s "$run/faults" ]; then
      untried=$((untried + 1))
      echo "sweep: call $n not tried: the run's session made $(awk '{ print $1; exit }' "$run/counter") calls" >>"$report"
      [ "${SWEEP_KEEP:-}" = 1 ] || rm -rf "$run"
      continue
    fi
    faults=$((faults + 1))
    record "call $n of $total ($(awk -v at="$n" '$1 == at' "$out/writes.reference.log" | cut -d' ' -f2- | sed "s| $out/run.0/disk/| |" | head -1))"
  done
  ((untried == 0)) || echo "sweep: $mode: $untried places past the end of their run's session, not tried" | tee -a "$report"
}

# as_person PROGRAM: the program to start as a person runs it: root reads and writes a file
# whatever its mode, so there it runs without the capabilities that let it.
as_person() {
  if [ "$(id -u)" != 0 ]; then
    echo "$1"
    return
  fi
  printf '#!/bin/sh\nexec setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search "%s" "$@"\n' \
    "$1" >"$run/person.sh"
  chmod +x "$run/person.sh"
  echo "$run/person.sh"
}
# damages HOWS FILE...: FILE:HOW, one a line, for each file and each of the damages, or the
# one a FILE:HOW given names.
damages() {
  local hows=$1 file how
  shift
  for file in "$@"; do
    if [[ $file == *:* ]]; then
      echo "$file"
    else
      for how in $hows; do echo "$file:$how"; done
    fi
  done
}

# --- the damaged base ---------------------------------------------------------------------

# A program folder beside the built one whose install keys name a copy of the sample base
# made of hard links to the built files, but for the one damaged, a file of its own. Not
# symbolic links: the reader serves its pages only from files that lie in their folder,
# and its pages' links would do nothing.
damaged_program() {
  local file=$1 how=$2 build prog original
  build=$(cd "$(dirname "$reader")" && pwd)
  prog=$run/prog
  . "$here/../../scripts/network-install.sh"
  program_folder "$build" "$prog" >/dev/null || return 1
  cp -rl "$build/samples" "$run/samples" 2>/dev/null || cp -r "$build/samples" "$run/samples"
  original=$build/samples/$file
  [ -n "$file" ] && rm "$run/samples/$file"
  case $how in
  # A sound file of its own (not a link to the build's), that a run may damage in place.
  kept) cp "$original" "$run/samples/$file" ;;
  cut) head -c $(($(stat -c %s "$original") / 2)) "$original" >"$run/samples/$file" ;;
  empty) : >"$run/samples/$file" ;;
  garbage) head -c "$(stat -c %s "$original")" /dev/urandom >"$run/samples/$file" ;;
  zero) head -c "$(stat -c %s "$original")" /dev/zero >"$run/samples/$file" ;;
  # A byte in each eighth of the file and its first ones turned over, as a bad sector or a
  # flaky copy leaves it: the rest reads as the file's own.
  flip)
    python3 -c 'import sys
d = bytearray(open(sys.argv[1], "rb").read())
for i in sorted({*range(min(len(d), 4)), *(len(d) * k // 8 for k in range(1, 8))}):
    if i < len(d):
        d[i] ^= 0xFF
open(sys.argv[2], "wb").write(d)' "$original" "$run/samples/$file"
    ;;
  missing) ;;
  folder) mkdir "$run/samples/$file" ;;
  unreadable)
    cp "$original" "$run/samples/$file"
    chmod 000 "$run/samples/$file"
    ;;
  esac
  local windows="Z:${run//\//\\}\\samples"
  sed "s|^HdDataPath=.*|HdDataPath=${windows//\\/\\\\}\r|" "$build/vqv13.ini" >"$prog/vqv13.ini"
  if [ "$how" = unreadable ]; then
    as_person "$prog/vastoria"
  else
    echo "$prog/vastoria"
  fi
}
# The screens a person opens after such a start, each a gesture whose boxes are answered:
# the reader must still be running after each.
# One that ends it is sound only as ended_told says, for the gesture whose box came last.
screens_open() {
  local g shown= told= status
  for g in "search suez" "open_chrono" "az_index" "country_search France" "menu 268 58 224; titled 'Préférences'; key Escape" "open_folders; close_folders" ""; do
    if [ -z "$g" ] || ! gesture "${g%%;*}" "$g"; then
      reader_running && return 0
      wait "$pid"
      status=$?
      pid=
      ended_told "${told:-${shown%%;*}}" "$status" && return 0
      echo "${g:-screens}: the reader had ended (status $status)" >>"$run/faults"
      return 1
    fi
    shown=$g
    # A reader ending on a box that names the file may still be going down, its box
    # answered, when the next gesture starts: gestures turned aside after that box belong
    # to its ending; one that went through shows the reader carried on.
    if grep "^${g%%;*}: " "$run/boxes" 2>/dev/null | grep -qaF "$(basename "$file")"; then
      told=${g%%;*}
    elif [ -z "$why" ]; then
      told=
    fi
    xdotool key Escape Escape 2>/dev/null
  done
}
sweep_base() {
  local build list file how prog
  build=$(cd "$(dirname "$reader")" && pwd)
  # The base's data sets and descriptions, its indexes, resources and dictionary, which the
  # reader reads at its start or when a screen opens; the media and the help pages are
  # read when one is shown.
  list=$(cd "$build/samples" && { find . -maxdepth 1 -type f; find data -maxdepth 1 -type f; find index res dico -type f; } | sed 's|^\./||' | sort)
  local chosen
  case ${1:-all} in
  all) chosen=$list ;;
  *) chosen=$(picks "$list" "$@") ;;
  esac
  local damage given
  # FILE:HOW tries one damage alone.
  for damage in $(damages "cut empty garbage" $chosen); do
    file=${damage%:*} how=${damage##*:}
    new_profile "$out/run.${file//\//-}.$how"
    : >"$run/faults"
    prog=$(damaged_program "$file" "$how") || continue
    if started "$prog"; then
      screens_open
      person_quits
    fi
    # Each box but the quit's says which file is at fault; a damage no screen opened
    # here reads may go untold. The dictionary's library names none in its own boxes, nor do
    # the look-ups it then answers.
    given='a^'
    case $file in dico/*) given="Impossible d'ouvrir la DLL necessaire|Impossible d'initialiser le dictionnaire|Dictionnaire : " ;; esac
    grep -v '^quit:' "$run/boxes" 2>/dev/null | grep -vaF "$(basename "$file")" | grep -vaE "$given" |
      sed 's/^/a box names no file: /' >>"$run/faults"
    told=
    grep -qaF "$(basename "$file")" "$run/boxes" 2>/dev/null && named=$((named + 1)) told=1
    # A screen may be set aside for the file it needs, but the person must hear which: an
    # emptied, missing or unreadable file, or a folder in its place, is always found out,
    # where what is left of a cut one or random bytes may read as the file's own (the
    # report names its screens all the same).
    [[ " empty missing folder unreadable " == *" $how "* ]] && [ -s "$run/gestures" ] && [ -z "$told" ] &&
      sed 's/^/a screen did not open and no box named the file: /' "$run/gestures" >>"$run/faults"
    internal_boxes | sed 's/^/internal box: /' >>"$run/faults"
    faults=$((faults + 1))
    record "$file $how"
  done
}

# --- the person's damaged files --------------------------------------------------------

# The screens that read the person's files: the search and its recent words, the notes and
# the folders of an article, the preferences.
person_screens() {
  local g
  for g in "search suez" "menu 340 58 104; titled 'Mes notes'; click 768 614; no_window 'Mes notes'" \
    "open_folders; close_folders" "menu 268 58 224; titled 'Préférences'; key Escape"; do
    gesture "${g%%;*}" "$g" || {
      echo "$g: the reader had ended" >>"$run/faults"
      return 1
    }
    xdotool key Escape Escape 2>/dev/null
  done
}
# The person's files of a run, one a line: the reader's own, its registry and its online
# cache (what the browser engine and the toolkit keep there is theirs).
profile_files() { (cd "$1" && find disk/data/VastoriaV13 disk/config/vastoria state/vastoria/enligne -type f | sort); }
damage_profile_file() {
  local path=$1 how=$2 size
  size=$(stat -c %s "$path")
  case $how in
  cut) truncate -s $((size / 2)) "$path" ;;
  empty) : >"$path" ;;
  garbage) head -c "$size" /dev/urandom >"$path" ;;
  folder) rm "$path" && mkdir "$path" ;;
  readonly) chmod 444 "$path" ;;
  # The folder that holds it read-only: nothing may be replaced there.
  frozen) chmod 555 "$(dirname "$path")" ;;
  esac
}
sweep_profile() {
  local ref=$out/reference file how hows list person chosen before after
  # The person's files as a session makes them: a note, a folder, the preferences, a
  # search, an export and a print, then a start and a quit more.
  new_profile "$ref"
  : >"$run/faults"
  person=$(as_person "$reader")
  # The history kept from one start to the next (the session keeps it), and an online
  # document in the cache.
  if started "$person"; then
    session &&
      gesture online "search canal; holds 0 600 243 615 000080 1500; click 80 643; titled 'Document en ligne'; settle; key Escape; no_window 'Document en ligne'" &&
      person_quits
    started "$person" && person_quits
  fi
  stop_reader
  # A reference turned aside made the person's files only in part: nothing would be tried on
  # the rest, and the sweep would pass having tried nothing.
  if [ -s "$run/faults" ] || [ -s "$run/gestures" ]; then
    sed 's/^/with no fault: /' "$run/gestures" >>"$run/faults"
    record "the reference session"
    return
  fi
  list=$(profile_files "$ref")
  echo "sweep: the person's files: $(tr '\n' ' ' <<<"$list")" >>"$report"
  chosen=$(picks "$list" "$@")
  local damage
  for damage in $(damages "cut empty garbage folder readonly frozen" $chosen); do
    file=${damage%:*} how=${damage##*:}
    new_profile "$out/run.${file//\//-}.$how"
    : >"$run/faults"
    cp -a "$ref/disk" "$ref/cache" "$run/"
    mkdir -p "$run/state/vastoria"
    cp -a "$ref/state/vastoria/enligne" "$run/state/vastoria/" 2>/dev/null
    rm -f "$run/disk/out/printed.pdf"
    damage_profile_file "$run/$file" "$how"
    before=$(cd "$run" && sha1sum "$file" 2>/dev/null)
    person=$(as_person "$reader")
    if started "$person"; then
      person_screens
      person_quits
      started "$person" again && person_quits
    fi
    stop_reader
    chmod -R u+w "$run/disk" "$run/state" 2>/dev/null
    told=
    grep -qaF "$(basename "$file")" "$run/boxes" 2>/dev/null && named=$((named + 1)) told=1
    # What the person made stays where the damage was elsewhere.
    [ "$file" != disk/data/VastoriaV13/vqnote.v13 ] && ! grep -qaF 'Note du balayage' "$run/disk/data/VastoriaV13/vqnote.v13" 2>/dev/null &&
      echo "the note is lost" >>"$run/faults"
    [ "$file" != disk/data/VastoriaV13/vqdos.v13 ] && ! grep -qaF 'Balayage' "$run/disk/data/VastoriaV13/vqdos.v13" 2>/dev/null &&
      echo "the folder is lost" >>"$run/faults"
    grep -qaF 'Balayage' "$run/disk/out/dossiers.dos" 2>/dev/null || echo "the export is lost" >>"$run/faults"
    # Nothing written half is left behind.
    find "$run/disk" "$run/state" -name '*.~vq*' -o -name '*.part-*' | sed 's/^/a file left half written: /' >>"$run/faults"
    # A damaged file the reader replaced, and whether a box said so: the report keeps it.
    after=$(cd "$run" && sha1sum "$file" 2>/dev/null)
    [ "$before" != "$after" ] && echo "sweep: $file $how: replaced, $([ -n "$told" ] && echo told || echo untold)" >>"$report"
    grep -v '^quit:' "$run/boxes" 2>/dev/null | sed "s/^/sweep: $(basename "$file") $how: box: /" >>"$report"
    internal_boxes | sed 's/^/internal box: /' >>"$run/faults"
    faults=$((faults + 1))
    record "$file $how"
  done
}

# --- the base failing while the reader runs ------------------------------------------------

# The screens a person opens once the base fails, each a gesture: "NAME: VERBS", or verbs
# named by their first word. None goes by the home screen, whose page the base holds: each
# search is typed in the simple search's field.
live_screens=(
  "here_search suez"
  "az: menu 68 58 124; settle; click 60 232; settle"
  "link: here_search oppidum; click_colour 256 180 986 400 0000FF; settle"
  "history: menu 186 58 103; settle; key Escape"
  "picture: here_search 'canal du Midi'; click 380 360; settle; media_close"
  "sound: here_search camargue; click_colour 256 180 986 690 0000FF; settle"
  "phonetic: here_search katedral; phonetic_choice; settle"
  "advanced: menu 68 58 104; settle"
  "chronology: menu 68 58 164; settle"
  "rooms: menu 104 58 84; settle"
  "dictionary: menu 268 58 124; titled 'Dictionnaire'; type_text volcan; key Return; settle; key Escape"
  "folders: open_folders; close_folders"
  "notes: here_search suez; menu 340 58 104; titled 'Mes notes'; click 768 614; no_window 'Mes notes'"
  "print: here_search suez; menu 268 58 184; titled Impression; click 952 741; click_in Imprimer 706 487; no_window Impression"
  "export: here_search suez; menu 268 58 144; titled Impression; click 591 613; save_as \"\$HOME/out/article.rtf\"; no_window Impression"
)
# here_search WORDS: the words searched from the field of the simple search, which the
# search tool's pop-up shows.
here_search() {
  [ -n "$failed" ] && return 1
  menu 68 58 84
  settle
  click 115 97
  key ctrl+a
  type_text "$1"
  key Return
  settle
}
# live_damage HOW FILE: the base taken away, its disc taken out, or FILE damaged in place
# under the running reader; live_back HOW FILE gives it back as it was.
live_damage() {
  local how=$1 path=$run/samples/$2
  case $how in
  away) mv "$run/samples" "$run/samples.away" ;;
  ejected) : >"$run/ejected" ;;
  missing) mv "$path" "$path.away" ;;
  cut) truncate -s $(($(stat -c %s "$path") / 2)) "$path" ;;
  flip)
    python3 -c 'import sys
with open(sys.argv[1], "r+b") as f:
    d = bytearray(f.read())
    for i in sorted({*range(min(len(d), 4)), *(len(d) * k // 8 for k in range(1, 8))}):
        if i < len(d):
            d[i] ^= 0xFF
    f.seek(0)
    f.write(d)' "$path"
    ;;
  unreadable) chmod 000 "$path" ;;
  esac
}
live_back() {
  local how=$1 path=$run/samples/$2 original
  original=$(cd "$(dirname "$reader")" && pwd)/samples/$2
  case $how in
  away) [ -d "$run/samples.away" ] && mv "$run/samples.away" "$run/samples" ;;
  ejected) rm -f "$run/ejected" ;;
  missing) [ -e "$path.away" ] && mv "$path.away" "$path" ;;
  cut | flip) cat "$original" >"$path" ;;
  unreadable) chmod 644 "$path" ;;
  esac
}
# One gesture of the live sweep, too many boxes for it a fault.
live_gesture() {
  local g=$1 count
  if [[ ${g%%;*} == *:* ]]; then
    gesture "${g%%:*}" "${g#*: }" || return 1
  else
    gesture "${g%%;*}" "$g" || return 1
  fi
  count=$(grep -c "^${step}: " "$run/boxes" 2>/dev/null)
  ((count > 3)) && echo "$step: $count boxes" >>"$run/faults"
  xdotool key Escape Escape 2>/dev/null
  return 0
}
sweep_live() {
  local shim=$1 build list chosen damage g prog status shown
  shift
  build=$(cd "$(dirname "$reader")" && pwd)
  list=$(cd "$build/samples" && { find data -maxdepth 1 -type f; find index res -type f; } | sort)
  case ${1:-all} in
  all) chosen="away ejected $list" ;;
  *) chosen=$(picks "away
ejected
$list" "$@") ;;
  esac
  for damage in $(for f in $chosen; do
    case $f in
    away | ejected) echo "samples:$f" ;;
    *) damages "missing cut flip unreadable" "$f" ;;
    esac
  done); do
    file=${damage%:*} how=${damage##*:}
    new_profile "$out/run.${file//\//-}.$how"
    : >"$run/faults"
    if [ "$file" = samples ]; then
      prog=$(damaged_program "" none) || continue
    else
      prog=$(damaged_program "$file" kept) || continue
    fi
    # The disc in its drive until $run/ejected is made: then every read of it fails.
    printf '#!/bin/sh\nexport LD_PRELOAD=%s VQ_ENOSPC_ROOT=%s VQ_ENOSPC_CALLS=read VQ_ENOSPC_ERROR=EIO\nexport VQ_ENOSPC_WHILE=%s\nexec "%s" "$@"\n' \
      "$shim" "$run/samples" "$run/ejected" "$prog" >"$run/reader.sh"
    chmod +x "$run/reader.sh"
    prog=$(as_person "$run/reader.sh")
    if started "$prog"; then
      gesture before "search suez; context 290 266 1; titled 'Mes notes'; type_text 'Note du balayage'; click 768 614; no_window 'Mes notes'"
      gesture before "open_folders; click 259 245; click 690 245; key End; key --repeat 30 BackSpace; type_text Balayage; click 731 245; close_folders"
      [ -s "$run/gestures" ] && sed 's/^/with the base sound: /' "$run/gestures" >>"$run/faults"
      : >"$run/gestures"
      live_damage "$how" "$file"
      shown=
      for g in "${live_screens[@]}"; do
        live_gesture "$g" || break
        shown=$step
      done
      live_back "$how" "$file"
      # What the damage turned aside goes to the report; the base back, nothing may be.
      sed "s|^|sweep: $file $how: turned aside: |" "$run/gestures" >>"$report"
      if reader_running; then
        : >"$run/gestures"
        gesture back "search canal"
        grep "^back: " "$run/boxes" 2>/dev/null | sed 's/^/with the base back, a box: /' >>"$run/faults"
        sed 's/^/with the base back: /' "$run/gestures" >>"$run/faults"
        person_quits
      else
        # A file it cannot do without may end it, as at its start, once a box named it.
        wait "$pid"
        status=$?
        pid=
        # Still going down from the box of the gesture before, or ended by this one's.
        ended_told "$step" "$status" || ended_told "$shown" "$status" ||
          echo "$step: the reader ended (status $status)" >>"$run/faults"
        sed "s|^|sweep: $file $how: |" "$run/gestures" >>"$report"
      fi
      grep -qaF 'Note du balayage' "$files/vqnote.v13" 2>/dev/null || echo "the note is lost" >>"$run/faults"
      grep -qaF 'Balayage' "$files/vqdos.v13" 2>/dev/null || echo "the folder is lost" >>"$run/faults"
    fi
    stop_reader
    live_back "$how" "$file" 2>/dev/null
    internal_boxes | sed 's/^/internal box: /' >>"$run/faults"
    grep -v -e '^quit:' -e '^before:' "$run/boxes" 2>/dev/null | sed "s|^|sweep: $file $how: box: |" >>"$report"
    grep -v -e '^quit:' -e '^before:' "$run/boxes" 2>/dev/null | grep -qaF "$(basename "$file")" && named=$((named + 1))
    faults=$((faults + 1))
    record "$file $how"
  done
}

named=0
case $mode in
writes | killed) sweep_writes "$@" ;;
base) sweep_base "$@" ;;
profile) sweep_profile "$@" ;;
live) sweep_live "$@" ;;
*)
  echo "sweep: unknown mode $mode"
  exit 2
  ;;
esac
stop_reader
[ "$mode" != writes ] && [ "$mode" != killed ] && echo "sweep: $mode: the file named by a box in $named of the runs" | tee -a "$report"
echo "sweep: $mode: $runs runs, $faults faults injected, $failures failures" | tee -a "$report"
[ "$failures" -eq 0 ]
