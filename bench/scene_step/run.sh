#!/usr/bin/env bash
# Builds the release engine libraries with the scene step benchmark and runs it
# on one core: 10,000 and 20,000 moving 2 x 2 objects that send and receive
# collisions (CLAMP), with CLAMP world limits, in a 1000 x 1000 world, timing one
# scene update of 1/60 s; 20,000 again in a 1414 x 1414 world, at the density
# of the 10,000 (the ratio to those shows the cost of the count alone); then
# 1,000 objects whose collisions call a script "onCollision", as updates per
# second.
#
#   bench/scene_step/run.sh [updates] [objects]   (default 120 updates; objects:
#   only that count on the default grid)
#   bench/scene_step/run.sh paths [updates]       (10,000 objects riding paths
#   against the same objects moving on their own)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build scene_step_bench
exec taskset -c 0 "$build/scene_step_bench" "${1:-120}" ${2:+"$2"}
