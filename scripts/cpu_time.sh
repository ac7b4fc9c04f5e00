# Sourced by the CI scripts: the CPU time this shell's finished children have used, read from
# bash's own `times` (no outside tool), and the difference since an earlier reading. `times`
# must run in this shell, not in a command substitution's, hence the file.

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

# Prints "<user> s user, <system> s system" since the reading in the variable named $1.
cpu_since() {
  local now
  cpu_mark now
  awk -v a="${!1}" -v b="$now" 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    printf "%d s user, %d s system\n", (y[1] - x[1]) / 100, (y[2] - x[2]) / 100
  }'
}
