#!/usr/bin/env bash
# Builds the engine in release mode with the GUI benchmark and runs it in a virtual
# display: frames over 1000 nested controls (some hidden, then half of them labels
# and buttons) and 10 000 input events,
# printing the time of each canvas zone and of each kind of event; then 1000 keys typed
# into a text edit line and frames of a short and of a 100 000-character line; a 100 KB
# markup text reflowed in 600 px (and at twice the length) and typed into at its end; last,
# frames of a 1920x1080 background as a plain and as a chunked bitmap control, a
# 640x360 video playing over the chunked one, 10 000 chat messages into a view, and
# frames of the console log view at 1 000 and at 100 000 lines; then the level editor's
# particle graph control (32 plots of 200 points) and a palette of 11 scene object buttons.
#
#   bench/gui/run.sh [frames] [events] [sections, e.g. backgrounds,video,editor]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/bench/native.sh"
bench_build gui_bench
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export ENGINE_NO_MESSAGE_BOX=1 ENGINE_INSTANCE_DIR="$work" LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/gui/gui_bench" "$@"
fi
exec "$build/bench/gui/gui_bench" "$@"
