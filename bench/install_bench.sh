#!/usr/bin/env bash
# The whole demo installation against a large package, from the exec of the installer to the
# browser's start, beside the same work done by hand: `curl -o` of the same package from nginx
# on loopback, `md5sum`, and the same setup program run with the same arguments. The package
# is the demo setup padded to SIZE_MIB with random bytes (an executable runs the same with
# bytes appended), so the installer's MD5 check and the setup's copies of itself work on the
# full size. Prints each round's split and a table of the medians of REPEAT rounds (default 5),
# and the installer's own overhead: wall time less the transfer (curl -o) and the setup's own
# time (by hand), against its target of 300 ms.
#
# The split comes from the demo's step list (`time EVENT MS` lines, written by the driver inside
# the installer process on the boot-time clock) and from the "startClockMs" of the demo setup's
# records, so the setup's and the browser's starts are dated by those programs themselves.
#
#   bash bench/install_bench.sh [SIZE_MIB]   (default 100; QVBTOOL=path skips the build and
#   takes the demo setup from beside it, or from QVB_DEMO_SETUP)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
size_mib=${1:-100}
repeat=${REPEAT:-5}

given=${QVBTOOL:-}
source "$root/bench/bench_common.sh"
require_tools install_bench nginx curl md5sum python3
# The demo serves the demo setup and runs the installer; both are built beside qvbtool.
build="$(cd "$(dirname "$QVBTOOL")/../.." && pwd)"
[ -n "$given" ] || cmake --build "$build" --target qvb-demo-setup qvb-installer -j "${JOBS:-2}" >/dev/null
setup="${QVB_DEMO_SETUP:-$build/tools/demo-setup/qvb-demo-setup}"
[ -x "$setup" ] || { echo "install_bench: $setup is missing" >&2; exit 1; }

need_kib=$((size_mib * 1024 * 8))
free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
[ "$free_kib" -gt "$need_kib" ] || { echo "install_bench: not enough free space in $work" >&2; exit 1; }

echo "install_bench: padding the demo setup to ${size_mib} MiB" >&2
package="$work/www/quenvo-vpn-browser-setup.exe"
cp "$setup" "$package"
padding=$((size_mib * 1024 * 1024 - $(stat -c %s "$package")))
[ "$padding" -ge 0 ] || { echo "install_bench: the demo setup is larger than ${size_mib} MiB" >&2; exit 1; }
head -c "$padding" /dev/urandom >>"$package"

start_nginx
python3 "$root/bench/install_bench.py" --qvbtool "$QVBTOOL" --package "$package" \
  --url "http://127.0.0.1:$port/quenvo-vpn-browser-setup.exe" --work "$work" --repeat "$repeat"
