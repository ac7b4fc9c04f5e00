# Sourced by the checks that start a reader and compare its first screen:
#   reader_shot CHECK WORK NAME FOLDER PROGRAM [WRAPPER...]
# starts PROGRAM from FOLDER as a fresh user (its home in WORK/NAME), on the headless display
# at 1024x768, with no leak report, through WRAPPER when given, and leaves its home screen in
# WORK/NAME/shot.png. Fails, saying so under CHECK's name, when the reader fails or saves none.
reader_shot() {
  local check=$1 work=$2 name=$3 folder=$4 program=$5 home=$2/$3
  shift 5
  mkdir -p "$home/run"
  (cd "$folder" && HOME=$home VQ_DISPLAY=headless VQ_RUNTIME_DIR=$home/run VQ_SCREEN=1024x768 \
    VQ_SNAPSHOT_ON_IDLE=$home/shot.png ASAN_OPTIONS=detect_leaks=0 \
    timeout 180 "$@" "$program" >"$home/out.txt" 2>&1) || {
    echo "$check: the $name reader failed:"
    cat "$home/out.txt"
    return 1
  }
  [ -s "$home/shot.png" ] || {
    echo "$check: the $name reader saved no screen"
    return 1
  }
}
