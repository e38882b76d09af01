#!/usr/bin/env bash
# The installer's window under Xvfb (with openbox): time from exec of qvb-installer to its first
# frame on the screen (target under 150 ms), presenting a full frame (target under 2 ms; with
# MIT-SHM and with PutImage) and the CPU the installer uses while its Main page sits idle for 10 s
# (target under 1 % of a core). Builds the optimised programs into build/bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
for tool in Xvfb openbox xprop python3; do
  command -v "$tool" >/dev/null || { echo "window_bench: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVB_TESTS=OFF -DQVB_BENCH=ON >/dev/null
cmake --build "$build" --target qvb-installer window_bench -j "${JOBS:-2}" >/dev/null
exec python3 "$root/bench/window_bench.py" "$build/Installer/Downloader/qvb-installer" "$build/bench/window_bench"
