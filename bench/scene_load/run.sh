#!/usr/bin/env bash
# Builds the release engine libraries with the scene load benchmark and runs it
# on one core: scenes of 10,000, 20,000 and 40,000 objects (every fourth one
# mounted on the object before it) are saved to memory, loaded into an empty
# graph and cleared; the figures are milliseconds and microseconds per object.
#
#   bench/scene_load/run.sh [repeats] [objects]   (default 3 repeats; objects:
#   only that count)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build scene_load_bench
exec taskset -c 0 "$build/scene_load_bench" "${1:-3}" ${2:+"$2"}
