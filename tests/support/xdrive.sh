# Steps shared by the scripts that drive the reader on an Xvfb display: sourced with $out
# set to the folder that receives the screenshots and the "events" file of steps.
. "$(dirname "${BASH_SOURCE[0]}")/nap.sh"

# The colour of a pixel of the screen as "r,g,b".
pixel() {
  import -window root "$out/now.png" 2>/dev/null
  convert "$out/now.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info: 2>/dev/null
}
# Waits (at most 60 s) until the pixel has the colour; notes the step either way.
until_pixel() {
  local step=$1 x=$2 y=$3 want=$4
  for _ in $(seq 300); do
    if [ "$(pixel "$x" "$y")" = "$want" ]; then
      echo "$step ok" >>"$out/events"
      return 0
    fi
    nap 0.2
  done
  echo "$step timeout $(pixel "$x" "$y")" >>"$out/events"
  return 1
}

# Waits (at most 60 s) until the pixel changes from the colour it has now; notes the step.
until_changed() {
  local step=$1 x=$2 y=$3 before
  before=$(pixel "$x" "$y")
  shift 3
  "$@"
  for _ in $(seq 300); do
    if [ "$(pixel "$x" "$y")" != "$before" ]; then
      echo "$step ok" >>"$out/events"
      return 0
    fi
    nap 0.2
  done
  echo "$step timeout $before" >>"$out/events"
  return 1
}

# Waits (at most 120 s: a sanitized reader mapping GTK and WebKit on a loaded machine can
# take most of a minute) for the reader's frame window; $window is its id.
wait_reader_window() {
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name '.*Vastoria Version 13' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    nap 0.2
  done
  echo "no window" >>"$out/events"
  return 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/process_start.sh"
# note_reader PID: the reader just started is $pid, and $pid_start when it began
# (process_start): its number alone may name another process once it has ended.
note_reader() {
  pid=$1
  pid_start=$(process_start "$1")
}
# reader_alive: the reader noted last still runs.
reader_alive() { [ -n "${pid:-}" ] && [ -n "${pid_start:-}" ] && [ "$(process_start "$pid")" = "$pid_start" ]; }

# Starts the reader given, stopped when the script ends, and waits for its frame window,
# focused with the pointer at its middle. Its error output (the pages' messages with it)
# follows what the readers started before it wrote.
start_reader() {
  "$1" >"$out/stdout" 2>>"$out/stderr" &
  note_reader $!
  trap 'reader_alive && kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
  wait_reader_window || return 1
  xdotool mousemove 400 400
  xdotool windowfocus --sync "$window"
}

# An open menu holds the keyboard and takes no shortcut, as on the system the reader was
# written for: a person closes it first.
close_menus() {
  local menu id
  for _ in 1 2 3; do
    menu=
    for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
      [[ "$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)" == *_NET_WM_WINDOW_TYPE_POPUP_MENU* ]] && menu=$id
    done
    [ -n "$menu" ] || break
    xdotool key Escape 2>/dev/null
    nap 0.3
  done
}

# A box of the reader (a dialog window of its class) other than the one given, shown.
other_box_shown() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null); do
    [ "$id" = "$1" ] && continue
    [[ "$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)" == *_NET_WM_WINDOW_TYPE_DIALOG* ]] && return 0
  done
  return 1
}

# Quits the reader started by start_reader as a person does: Ctrl+Q, the quit question
# (captioned with the reader's title) answered OK, the credits picture that replaces the
# frame clicked away; waits (at most 60 s for each window, 5 minutes for the end) and answers
# the reader's exit status. The credits stay up a quarter of a second at most: a reader that
# ended meanwhile is not looked for further. A box that comes once the question is answered
# holds the end until someone answers it: that is no clean quit, and after 5 s of it the
# quit answers 1 with the box left up, for the caller to read.
quit_reader() {
  reader_alive || return 0
  close_menus
  xdotool windowfocus --sync "$window" key ctrl+q 2>/dev/null
  local question= shown id
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --name '.*Vastoria Version 13' 2>/dev/null); do
      [ "$id" != "$window" ] && question=$id
    done
    [ -n "$question" ] && break
    nap 0.1
  done
  [ -n "$question" ] || return 1
  # Without a window manager the question may not hold the keyboard when it shows: Return
  # again every few seconds while it stays up.
  local boxed=0 i
  for i in $(seq 600); do
    reader_alive || break
    if [ $((i % 30)) = 1 ] && xdotool search --onlyvisible --name '.*Vastoria Version 13' 2>/dev/null | grep -qx "$question"; then
      xdotool windowfocus --sync "$question" key Return 2>/dev/null
    fi
    box_after_quit "$i" && return 1
    shown=$(xdotool search --onlyvisible --classname '^vastoria$' 2>/dev/null)
    if [ "$(echo "$shown" | grep -c .)" = 1 ] && [ "$shown" != "$window" ]; then
      xdotool mousemove --window "$shown" 20 20 click 1
      break
    fi
    nap 0.1
  done
  for i in $(seq 3000); do
    reader_alive || {
      wait "$pid"
      return $?
    }
    box_after_quit "$i" && return 1
    nap 0.1
  done
  return 1
}
# Counts, at every tenth turn I of quit_reader's waits, a box other than $question; true once
# one has been seen at five counts.
box_after_quit() {
  [ $(($1 % 10)) = 0 ] && other_box_shown "$question" || return 1
  boxed=$((boxed + 1))
  [ "$boxed" -ge 5 ] || return 1
  echo "quit: a box of the reader stays up after the quit question" >>"$out/events"
}
