#!/usr/bin/env bash
# Builds the release engine libraries with the 3D shape render benchmark and runs it
# in an 800 x 600 GL window (under Xvfb with Mesa's software GL when there is no
# display): 100 and then 200 shape objects of a generated 2,000-triangle, 20-node
# shape playing a cyclic 30-key sequence. It prints the animation step per tick (at
# time scale 1 and 0) and the frame time, in milliseconds.
#
#   bench/shape_render/run.sh [frames]     (default 100)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build shape_render_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/shape_render_bench" "${1:-100}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/shape_render_bench" "${1:-100}"
