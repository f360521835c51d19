#!/usr/bin/env bash
# Builds the release engine libraries with the spatial container benchmark and
# runs it: 10,000, 20,000 and 40,000 objects of 1 to 4 units moving in a
# 2000 x 2000 world on the default grid, then 20,000 and 40,000 in worlds grown
# to the density of the first; each round re-bins every object and runs one
# swept-area query per object.
#
#   bench/scene_container/run.sh [rounds] [objects]   (default 200 rounds; objects:
#   only that count in the 2000 x 2000 world)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build scene_container_bench
# One core.
exec taskset -c 0 "$build/scene_container_bench" "${1:-200}" ${2:+"$2"}
