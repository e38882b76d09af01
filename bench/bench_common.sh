# Sourced by the download benchmarks (with $root set to the project): require_tools, which also
# builds qvbtool into build/bench unless QVBTOOL names one; a throw-away folder $work (removed on
# exit) with $work/www and $work/out; and start_nginx, which serves $work/www from nginx on a free loopback port and
# sets $port. LIMIT_RATE (nginx syntax, "20m") caps each connection, as a slower network would.
# require_tools NAME TOOL...: sets $QVBTOOL, ends the run when a tool is missing.
require_tools() {
  local name=$1
  shift
  if [ -z "${QVBTOOL:-}" ]; then
    local build="$root/build/bench"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVB_TESTS=OFF >/dev/null
    cmake --build "$build" --target qvbtool -j "${JOBS:-2}" >/dev/null
    QVBTOOL="$build/tools/qvbtool/qvbtool"
  fi
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
  done
}

work=$(mktemp -d "${TMPDIR:-/tmp}/qvb-bench-XXXXXX")
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill -QUIT "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/www" "$work/out"

start_nginx() {
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  local user_line=""
  [ "$(id -u)" -eq 0 ] && user_line="user root root;"
  cat >"$work/nginx.conf" <<CONF
$user_line
worker_processes 2;
error_log $work/error.log warn;
pid $work/nginx.pid;
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path $work/body; proxy_temp_path $work/proxy; fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi; scgi_temp_path $work/scgi;
  sendfile on;
  default_type application/octet-stream;
  server { listen 127.0.0.1:$port; root $work/www; ${LIMIT_RATE:+limit_rate $LIMIT_RATE;} }
}
CONF
  nginx -p "$work" -c "$work/nginx.conf" -g 'daemon off;' 2>"$work/nginx.stderr" &
  nginx_pid=$!
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" 2>/dev/null && break
    sleep 0.05
  done
}
