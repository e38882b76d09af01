#!/usr/bin/env bash
# Makes the reference pictures of the end-to-end tests (tests/e2e/reference/NAME.png) and the
# user guide's pictures (docs/images/NAME.png) anew, after an intended change of the artwork or
# the layout: builds build/test when needed and runs every end-to-end test named "*E2E.*"
# (without the compositor variants, which compare with the same pictures) in update mode. The
# pictures come from the tests' own runs under Xvfb; look at each of them before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DQVB_SANITIZE=ON -DQVB_TESTS=ON >/dev/null
cmake --build build/test -j "${JOBS:-$(nproc)}"
rm -f tests/e2e/reference/*.screen.png
cd build/test
QVB_E2E_UPDATE=1 QVB_E2E_SHOTS="$root/docs/images" \
  ctest -R 'E2E\.' -E '\.compositor$' --output-on-failure
cd "$root"
echo "update-screenshots: the pictures are written; look at them before committing:"
git status --short -- tests/e2e/reference docs/images
