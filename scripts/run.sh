#!/usr/bin/env bash
# Sets up the machine, builds the programs (optimised) and runs the main job: the demo, one
# whole installation in a throw-away root against a local nginx (the update server) and the
# product API's stand-in (tests/fixtures/api_server.py, HTTPS on 127.0.0.1 with a certificate
# made for this run), which checks the request the installer announces itself with. With a
# display (DISPLAY set, QVB_HEADLESS not 1) the installer opens its window there for the person
# at the screen to click through, and the servers stay up until the installer ends; without
# one it runs headless, clicked by the demo itself. The pictures of the pages and the records
# of the setup and the browser land in $QVB_DEMO_OUT (build/demo-output); the demo prints the
# path of each picture. The API stand-in is stopped at the end, whatever the outcome.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVB_TESTS=OFF >/dev/null
cmake --build build/release -j "${JOBS:-$(nproc)}"

api=$(mktemp -d "${TMPDIR:-/tmp}/qvb-run-api-XXXXXX")
api_pid=""
stop_api() {
  if [ -n "$api_pid" ]; then kill "$api_pid" 2>/dev/null || true; wait "$api_pid" 2>/dev/null || true; fi
  rm -rf "$api"
}
trap stop_api EXIT
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext "subjectAltName=IP:127.0.0.1" -keyout "$api/key.pem" -out "$api/cert.pem" >"$api/openssl.log" 2>&1
python3 tests/fixtures/api_server.py --cert "$api/cert.pem" --key "$api/key.pem" --log "$api/requests.log" \
  >"$api/port" 2>"$api/stderr.log" &
api_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^https=\([0-9][0-9]*\)$/\1/p' "$api/port")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "run: the API stand-in did not start:" >&2; cat "$api/stderr.log" >&2; exit 1; }
echo "run: the product API stand-in listens on https://127.0.0.1:$port/"

mode=()
if [ -n "${DISPLAY:-}" ] && [ "${QVB_HEADLESS:-}" != "1" ]; then mode=(--window); fi
status=0
build/release/tools/qvbtool/qvbtool demo "${mode[@]}" --out "${QVB_DEMO_OUT:-build/demo-output}" \
  --api "https://127.0.0.1:$port/scrambled" --api-ca "$api/cert.pem" || status=$?

# What the stand-in made of the installer's request (one JSON line per request).
python3 - "$api/requests.log" <<'PY'
import json, sys
try:
    entries = [json.loads(line) for line in open(sys.argv[1])]
except FileNotFoundError:
    entries = []
if not entries:
    print("run: the installer sent no request to the API stand-in")
for entry in entries:
    print("run: API request", entry["path"], "checked: " + ("ok" if not entry["error"] else "ERROR " + entry["error"]))
PY
exit "$status"
