#!/usr/bin/env bash
# Builds the release engine libraries with the tile map edit tool benchmark and runs
# it on one core (in a GL window, which image maps need: under Xvfb with Mesa's
# software GL when there is no display): a flood fill of an empty 100 x 100 tile
# layer in the editor, which stops at 2,001 cells, and the undo of that fill.
#
#   bench/tile_edit/run.sh [rounds]     (default 200 rounds)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build tile_edit_bench
export LIBGL_ALWAYS_SOFTWARE=1 ENGINE_NO_MESSAGE_BOX=1
if [ -n "${DISPLAY:-}" ]; then
  exec taskset -c 0 "$build/tile_edit_bench" "${1:-200}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0 "$build/tile_edit_bench" "${1:-200}"
