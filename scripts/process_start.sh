# Sourced: process_start PID answers when the process began (its stat's 22nd field, clock
# ticks since the machine's start), nothing once it has gone. With its number it names the
# process alone: bash takes an ended child's status at once, and on a busy machine the
# number soon names another process, another run's reader or service.
process_start() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  set -- ${stat##*) }
  echo "${20}"
}
