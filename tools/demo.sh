#!/usr/bin/env bash
# Installs what is missing, builds the engine in release mode and runs the demo game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF
cmake --build "$root/build/release" --target engine
cd "$root/demo"
# Show the console output of the demo on the terminal.
export ENGINE_ECHO_STDOUT=1
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/release/engine" main.cs "$@"
fi
exec "$root/build/release/engine" main.cs "$@"
