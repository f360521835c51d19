#!/usr/bin/env bash
# Builds the packet benchmark in a release build (build/release-bench) and runs it.
#   bench/net_packets.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release-bench"
log="$(mktemp)"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF -DENGINE_BENCH=ON &&
       cmake --build "$build" --target net_packets; } >"$log" 2>&1; then
  cat "$log"
  echo "net_packets.sh: the benchmark did not build" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
exec "$build/net_packets"
