# nap SECONDS: a poll's pause inside the shell. `sleep` starts a process for each pause; on a
# loaded machine that start took tens of milliseconds of CPU and stretched a 0.05 s pause to
# about 0.25 s, so a wait noticed its event late (docs/ci.md). The pause reads, with a
# time-out, a pipe that never gets a byte (the shell holds its writing end itself).
if [ -z "${vq_nap_fd:-}" ]; then
  exec {vq_nap_fd}<> <(:)
fi
nap() { read -r -t "$1" -u "$vq_nap_fd" _ || :; }
