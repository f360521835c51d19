#!/usr/bin/env bash
# Builds the release engine libraries with the scene step benchmark and runs it
# on one core: 10,000 and 20,000 moving 2 x 2 objects that send and receive
# collisions (CLAMP), with CLAMP world limits, in a 1000 x 1000 world, timing one
# scene update of 1/60 s; then 1,000 objects whose collisions call a script
# "onCollision", as updates per second.
#
#   bench/scene_step/run.sh [updates]     (default 120)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build/bench}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF -DENGINE_BENCH=ON &&
       cmake --build "$build" --target scene_step_bench; } >"$log" 2>&1; then
  cat "$log"
  echo "bench/scene_step/run.sh: the benchmark did not build" >&2
  exit 1
fi
exec taskset -c 0 "$build/scene_step_bench" "${1:-120}"
