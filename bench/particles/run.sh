#!/usr/bin/env bash
# Builds the release engine libraries with the particle benchmark and runs it
# (the scene updates on one core) in an 800 x 600 GL window (under Xvfb with Mesa's software GL when
# there is no display). First the simulation: 4, 20 and 40 effects of 2,500 live
# particles each (10,000, 50,000 and 100,000; a steady 1,000 a second living
# 2.5 s, life graphs of four keys), timing one scene update of 1/60 s and
# counting the allocations made once the pools have grown. Then
# the drawing: 10,000 particles of 16 x 16 pixels in a 100 x 75 view, net of
# the frame without particles, beside the same quads from one prebuilt array
# (the GL and rasteriser cost alone), with CPU times and allocations per frame.
#
#   bench/particles/run.sh [updates] [frames] [effects]   (default 240 updates, 200 frames)
#
# 0 frames times the updates only; an effect count (20 for 50,000 particles)
# steps that scene only, e.g. under callgrind. PARTICLE_LANES=plain works the
# update's lanes one by one instead of in vector types (the same values).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build particles_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/particles_bench" "${1:-240}" "${2:-200}" "${3:-0}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/particles_bench" "${1:-240}" "${2:-200}" "${3:-0}"
