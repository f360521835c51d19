#!/usr/bin/env bash
# Builds the release engine libraries with the scene render benchmark and runs
# it in an 800 x 600 GL window (under Xvfb with Mesa's software GL when there is
# no display): 20,000 textured 1 x 1 objects on 32 layers with 2,000 of them in
# a 100 x 75 view, then 200,000 with the extra ones outside the view inside one
# grid span. A frame is the view's projection, the layered render through a
# quad batch and glFinish; the figures are milliseconds per frame.
#
#   bench/scene_render/run.sh [frames] [editor]     (default 300)
#
# With "editor" the scene is drawn through a plain scene window and through a level
# editor window, and the editor's mouse statuses and a selection tool drag of 1,000
# objects (one drag event and the undo of the move) are timed.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build scene_render_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/scene_render_bench" "${1:-300}" "${@:2}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/scene_render_bench" "${1:-300}" "${@:2}"
