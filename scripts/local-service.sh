# The sample's online service (tools/vqservice) for a script that drives the reader: sourced,
# start_local_service SERVICE FOLDER LOG starts the service on a free port of 127.0.0.1 with
# its requests logged to LOG, over a certificate for 127.0.0.1 signed by an authority of its
# own, both kept in FOLDER (made by openssl when missing or about to expire), waits (at most
# 20 s) until it accepts connections, and exports VQ_SERVICE_URL and VQ_SERVICE_CA for the
# reader; $service_pid is the service's process, which stop_local_service ends.
. "$(dirname "${BASH_SOURCE[0]}")/process_start.sh"
make_service_certificate() {
  local dir=$1 key
  # A day's margin, so that a run never meets the certificate's end.
  [ -f "$dir/host.key" ] && openssl x509 -checkend 86400 -noout -in "$dir/host.pem" >/dev/null 2>&1 &&
    openssl x509 -checkend 86400 -noout -in "$dir/ca.pem" >/dev/null 2>&1 && return 0
  mkdir -p "$dir" && chmod 700 "$dir" || return 1
  key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
  # shellcheck disable=SC2086
  openssl req -x509 $key -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 30 -subj /CN=VqLocalAuthority \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    2>/dev/null || return 1
  printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' >"$dir/host.ext"
  # shellcheck disable=SC2086
  openssl req $key -keyout "$dir/host.key" -out "$dir/host.csr" -subj /CN=127.0.0.1 2>/dev/null &&
    openssl x509 -req -in "$dir/host.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
      -days 30 -out "$dir/host.pem" -extfile "$dir/host.ext" 2>/dev/null || return 1
}
start_local_service() {
  local program=$1 dir=$2 log=$3 port
  [ -x "$program" ] || return 1
  make_service_certificate "$dir" || return 1
  # Port 0: the service binds a port the system hands out and names it, where a port
  # chosen here and handed to it could be taken meanwhile by a run beside this one.
  "$program" --cert "$dir/host.pem" --key "$dir/host.key" --port 0 >"$log" 2>&1 &
  service_pid=$!
  service_start=$(process_start "$service_pid")
  for _ in $(seq 200); do
    grep -q '^vqservice: https://' "$log" 2>/dev/null && break
    kill -0 "$service_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  grep -q '^vqservice: https://' "$log" || return 1
  port=$(sed -n 's|^vqservice: https://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$log" | head -n 1)
  [ -n "$port" ] || return 1
  export VQ_SERVICE_URL=https://127.0.0.1:$port VQ_SERVICE_CA=$dir/ca.pem
}
# stop_local_service: the service ended, if it still runs: a step may have ended it already,
# and its number may be another process's since. It never fails, under `set -e` too.
stop_local_service() {
  if [ -n "${service_pid:-}" ] && [ "$(process_start "$service_pid")" = "${service_start:-}" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  service_pid=
}
