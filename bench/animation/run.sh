#!/usr/bin/env bash
# Builds the release engine libraries with the animated sprite benchmark and runs
# it on one core (in a GL window, which image maps need: under Xvfb with Mesa's
# software GL when there is no display): 10,000 and 20,000 animated sprites, each
# cycling an 8-frame animation from a random start, without collisions, timing
# one scene update of 1/60 s; the same counts of static sprites show the cost of
# the scene update without animation. Last, a scene holding only a 256 x 256
# tile layer whose cells all share one animation: the time per update and the
# shared controller updates each update makes (one).
#
#   bench/animation/run.sh [updates]     (default 600 updates)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build animation_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ -n "${DISPLAY:-}" ]; then
  exec taskset -c 0 "$build/animation_bench" "${1:-600}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0 "$build/animation_bench" "${1:-600}"
