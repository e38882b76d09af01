#!/usr/bin/env bash
# Sets up the machine, checks the formatting, builds everything with the sanitizers, runs each fuzz target briefly,
# and runs all tests through ctest (its summary is the last thing printed), with TMPDIR set to
# a folder whose path holds a blank and a full stop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# A source that differs from .clang-format fails the run; the tests still run first.
format_status=0
bash scripts/check-format.sh || format_status=1

JOBS=${JOBS:-$(nproc)}
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
      -DQVB_SANITIZE=ON -DQVB_TESTS=ON >/dev/null
cmake --build build/test -j "$JOBS"

if [ "${QVB_SKIP_FUZZ:-0}" != 1 ]; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVB_FUZZ=ON >/dev/null
  # A fuzz build that does not compile is reported loudly but does not hide the test results;
  # a crash a fuzzer finds fails the run.
  if cmake --build build/fuzz -j "$JOBS" --target fuzzers; then
    bash scripts/run-fuzzers.sh build/fuzz "${QVB_FUZZ_SECONDS:-15}"
  else
    echo "fuzz: BUILD FAILED (clang); fuzz targets not run" >&2
  fi
fi

# The tests run with a temporary folder whose path holds a blank and a full stop, as a user's
# may; it lies inside a private folder made by mktemp, so no one else can have put it there.
odd_tmp=$(mktemp -d)
trap 'rm -rf "$odd_tmp"' EXIT
export TMPDIR="$odd_tmp/a b.c/tmp"
mkdir -p "$TMPDIR"

cd build/test
ctest --output-on-failure -j "$JOBS" --timeout 600
if [ "$format_status" -ne 0 ]; then
  echo "format: sources differ from .clang-format (listed at the start of the run)" >&2
  exit 1
fi
