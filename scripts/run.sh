#!/usr/bin/env bash
# Sets up the machine, builds the programs (optimised) and runs the main job: the demo, one
# whole installation in a throw-away root against a local nginx. With a display (DISPLAY set,
# QVB_HEADLESS not 1) the installer opens its window there for the person at the screen to click
# through, and the server stays up until the installer ends; without one it runs headless,
# clicked by the demo itself. The pictures of the pages and the records of the setup and the
# browser land in $QVB_DEMO_OUT (build/demo-output).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQVB_TESTS=OFF >/dev/null
cmake --build build/release -j "${JOBS:-$(nproc)}"
mode=()
if [ -n "${DISPLAY:-}" ] && [ "${QVB_HEADLESS:-}" != "1" ]; then mode=(--window); fi
build/release/tools/qvbtool/qvbtool demo "${mode[@]}" --out "${QVB_DEMO_OUT:-build/demo-output}"
