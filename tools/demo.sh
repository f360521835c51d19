#!/usr/bin/env bash
# Installs what is missing, builds the engine in release mode and runs the demo game.
# Without a display the demo runs unseen for its few seconds under Xvfb, saves its
# last frame as a PNG (its path is printed) and ends.
# DEMO_ENGINE names an engine already built: nothing is installed or built then.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
engine="${DEMO_ENGINE:-$root/build/release/engine}"
if [ -z "${DEMO_ENGINE:-}" ]; then
  "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF
  cmake --build "$root/build/release" --target engine
fi
cd "$root/demo"
# Show the console output of the demo on the terminal.
export ENGINE_ECHO_STDOUT=1
if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null; then
  exec "$engine" main.cs "$@"
fi
# The shot ends the demo; a -shot of the caller's own is kept.
shot="saved/lastFrame.png"
for argument in "$@"; do
  if [ "$argument" = "-shot" ]; then
    shot=""
  fi
done
if [ -z "$shot" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$engine" main.cs "$@"
fi
rm -f "$shot"
xvfb-run -a -s "-screen 0 1280x1024x24" "$engine" main.cs "$@" -shot "$shot"
if [ -f "$shot" ]; then
  echo "No display: the demo's last frame is $root/demo/$shot"
else
  echo "No display: the demo saved no last frame." >&2
  exit 1
fi
