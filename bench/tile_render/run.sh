#!/usr/bin/env bash
# Builds the release engine libraries with the tile layer benchmark and runs it in
# an 800 x 600 GL window (under Xvfb with Mesa's software GL when there is no
# display): a full 256 x 256 layer of 16-unit tiles (a tenth animated) seen through
# a 1024 x 768 view, 64 x 48 tiles, drawn as a scene window draws it; the same for
# a 2,048 x 2,048 layer; then a scene step of 1,000 moving objects colliding with
# the tiles of either layer.
#
#   bench/tile_render/run.sh [frames]     (default 300 frames)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build tile_render_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/tile_render_bench" "${1:-300}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tile_render_bench" "${1:-300}"
