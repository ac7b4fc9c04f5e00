# Sourced by the CI scripts: the CPU time this shell's finished children have used, read from
# bash's own `times` (no outside tool), and the difference between two readings. `times`
# must run in this shell, not in a command substitution's: readings are taken with cpu_mark.

# Sets the variable named $1 to "user system" in hundredths of a second.
cpu_mark() {
  local file
  file=$(mktemp)
  times >"$file"
  printf -v "$1" '%s' "$(tail -1 "$file" | awk '{
    for (i = 1; i <= 2; ++i) {
      split($i, ms, "m")
      sub("s", "", ms[2])
      v[i] = int((ms[1] * 60 + ms[2]) * 100 + 0.5)
    }
    print v[1], v[2]
  }')"
  rm -f "$file"
}

# Prints "<user> s user, <system> s system" between two readings ("$before" "$after").
cpu_between() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    printf "%.0f s user, %.0f s system\n", (y[1] - x[1]) / 100, (y[2] - x[2]) / 100
  }'
}
