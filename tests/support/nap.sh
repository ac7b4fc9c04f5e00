# nap SECONDS: a poll's pause inside the shell. `sleep` starts a process for each pause, and
# on these virtual machines a process start costs tens of milliseconds of CPU: a wait that
# looked twenty times a second spent more CPU than the program it watched (docs/ci.md).
# The pause reads, with a time-out, a pipe that never gets a byte (the shell holds its
# writing end itself).
if [ -z "${vq_nap_fd:-}" ]; then
  exec {vq_nap_fd}<> <(:)
fi
nap() { read -r -t "$1" -u "$vq_nap_fd" _ || :; }
