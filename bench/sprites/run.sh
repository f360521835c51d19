#!/usr/bin/env bash
# Builds the release engine libraries with the static sprite benchmark and runs it
# in an 800 x 600 GL window (under Xvfb with Mesa's software GL when there is no
# display): sprites of 16 x 16 pixels showing random frames of one 256-frame CELL
# image map (nearest filtering) with the default blending, on 32 layers, with 0,
# 1,000, 2,000, 10,000 and 20,000 of them in a 100 x 75 view and 90,000 more
# outside it. A frame is the view's projection, the layered render and glFinish;
# the figures are milliseconds per frame, also net of the frame without sprites
# in view, and the allocations made while drawing. Then the same 10,000 in view
# (and the 90,000 outside) as animated sprites cycling 8 frames, the scene
# stepped 1/60 s between frames outside the timing, against the static figure.
#
#   bench/sprites/run.sh [frames] [count]     (default 200 frames; count: only
#                                               that many sprites in view)
#   bench/sprites/run.sh shapes [frames] [shapes] [texts]
#                                             1,000 shape vectors and 100 text
#                                             objects of 100 characters in view
#                                             (or the counts given)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build sprites_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ "${1:-}" != shapes ]; then
  set -- "${1:-200}" "${2:-0}"
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/sprites_bench" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/sprites_bench" "$@"
