#!/usr/bin/env bash
# Downloads one package from nginx on loopback through the installer's package downloader
# (`qvbtool fetch`, 4 parts), checks its MD5 alone (`qvbtool md5`), and does both at once
# (`qvbtool fetch --md5`, the digest collected while the bytes land), beside `curl -o` and
# `md5sum` in the same run. Prints the wall and CPU (user + system) time of each, the median of
# REPEAT rounds (default 3; the CPU figures weigh other load on the machine less), and the
# ratios:
#   md5 check alone       qvbtool md5 / md5sum                 (target <= 1.05)
#   download + check      qvbtool fetch --md5 / qvbtool fetch  (target <= 1.10)
# The same pair with one part shows the digest fully overlapped: MD5 is one sequential chain,
# so with four ranges landing side by side only range 0 can be hashed during the transfer and
# the other three quarters are hashed after the last byte.
#
# On loopback the transfer outruns MD5 itself (one core hashes about 600 MiB/s), so the three
# quarters hashed after the last byte decide the ratio; LIMIT_RATE=20m caps each connection to
# show a network slower than the hash.
#
#   bash bench/download_verify_bench.sh [SIZE_MIB]   (default 1024; QVBTOOL=path skips the build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
size_mib=${1:-1024}
repeat=${REPEAT:-3}

source "$root/bench/bench_common.sh"
require_tools download_verify_bench nginx curl md5sum /usr/bin/time

need_kib=$((size_mib * 1024 * 3))
free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
[ "$free_kib" -gt "$need_kib" ] || { echo "download_verify_bench: not enough free space in $work" >&2; exit 1; }

echo "download_verify_bench: making a ${size_mib} MiB file" >&2
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$work/www/pkg.bin"
source_md5=$(md5sum "$work/www/pkg.bin" | cut -d' ' -f1)

start_nginx
url="http://127.0.0.1:$port/pkg.bin"

results=()
# name, expected last line of stdout ("-" for none), command... ; appends "name wall cpu"
run() {
  local name=$1 expect=$2
  shift 2
  /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" >"$work/run.log" 2>"$work/run.err" || {
    echo "download_verify_bench: $name failed:" >&2
    tail -5 "$work/run.log" "$work/run.err" >&2
    exit 1
  }
  if [ "$expect" != "-" ] && [ "$(tail -1 "$work/run.log")" != "$expect" ]; then
    echo "download_verify_bench: $name printed '$(tail -1 "$work/run.log")', expected '$expect'" >&2
    exit 1
  fi
  read -r wall user sys <"$work/time.txt"
  results+=("$name $wall $(awk "BEGIN { print $user + $sys }")")
}
fresh() { rm -f "$work/out"/*; }
check() {  # the downloaded file is the source
  [ "$(md5sum "$1" | cut -d' ' -f1)" = "$source_md5" ] || { echo "download_verify_bench: $1 is wrong" >&2; exit 1; }
}

echo "download_verify_bench: $repeat rounds" >&2
for round in $(seq "$repeat"); do
  fresh
  run "curl-o" - curl -s -o "$work/out/c.bin" "$url"
  check "$work/out/c.bin"
  run "md5sum" "$source_md5  $work/out/c.bin" md5sum "$work/out/c.bin"
  fresh
  run "fetch" "finished: true 0" "$QVBTOOL" fetch "$url" "$work/out/f.bin" --parts 4 --no-state
  run "md5" "$source_md5" "$QVBTOOL" md5 "$work/out/f.bin"
  fresh
  run "fetch-md5" "finished: true 0" "$QVBTOOL" fetch "$url" "$work/out/f.bin" --parts 4 --no-state --md5 "$source_md5"
  check "$work/out/f.bin"
  fresh
  run "fetch-1" "finished: true 0" "$QVBTOOL" fetch "$url" "$work/out/f.bin" --parts 1 --no-state
  fresh
  run "fetch-1-md5" "finished: true 0" "$QVBTOOL" fetch "$url" "$work/out/f.bin" --parts 1 --no-state --md5 "$source_md5"
  check "$work/out/f.bin"
done
fresh

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
figure() { printf '%s\n' "${results[@]}" | awk -v name="$1" -v col="$2" '$1 == name { print $col }' | median; }
printf '\n%s MiB from nginx on 127.0.0.1, seconds, median of %s rounds\n' "$size_mib" "$repeat"
printf '  %-12s %7s %7s\n' tool wall cpu
for name in curl-o md5sum fetch md5 fetch-md5 fetch-1 fetch-1-md5; do
  printf '  %-12s %7.2f %7.2f\n' "$name" "$(figure "$name" 2)" "$(figure "$name" 3)"
done
ratio() {  # a, b, column
  awk "BEGIN { printf \"%.3f\", $(figure "$1" "$3") / $(figure "$2" "$3") }"
}
printf '\nratios (wall, cpu):\n'
printf '  md5 check alone:   qvbtool md5 / md5sum                 %sx %sx (target <= 1.05)\n' \
  "$(ratio md5 md5sum 2)" "$(ratio md5 md5sum 3)"
printf '  download + check:  qvbtool fetch --md5 / qvbtool fetch  %sx %sx (target <= 1.10)\n' \
  "$(ratio fetch-md5 fetch 2)" "$(ratio fetch-md5 fetch 3)"
printf '  same, one part:    fetch --parts 1 --md5 / fetch --parts 1 %sx %sx\n' \
  "$(ratio fetch-1-md5 fetch-1 2)" "$(ratio fetch-1-md5 fetch-1 3)"
printf '  download alone:    qvbtool fetch / curl -o              %sx %sx\n' \
  "$(ratio fetch curl-o 2)" "$(ratio fetch curl-o 3)"
both() { awk "BEGIN { printf \"%.3f\", $(figure fetch-md5 "$1") / ($(figure curl-o "$1") + $(figure md5sum "$1")) }"; }
printf '  both:              fetch --md5 / (curl -o + md5sum)     %sx %sx\n' "$(both 2)" "$(both 3)"
