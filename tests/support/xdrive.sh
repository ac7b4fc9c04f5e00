# Steps shared by the scripts that drive the reader on an Xvfb display: sourced with $out
# set to the folder that receives the screenshots and the "events" file of steps.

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
    sleep 0.2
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
    sleep 0.2
  done
  echo "$step timeout $before" >>"$out/events"
  return 1
}

# Waits (at most 60 s) for the reader's frame window; $window is its id.
wait_reader_window() {
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '.*Vastoria Version 13' 2>/dev/null | head -1)
    [ -n "$window" ] && return 0
    sleep 0.2
  done
  echo "no window" >>"$out/events"
  return 1
}

# Starts the reader given, stopped when the script ends, and waits for its frame window,
# focused with the pointer at its middle.
start_reader() {
  "$1" >"$out/stdout" 2>"$out/stderr" &
  pid=$!
  trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
  wait_reader_window || return 1
  xdotool mousemove 400 400
  xdotool windowfocus --sync "$window"
}
