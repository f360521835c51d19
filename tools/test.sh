#!/usr/bin/env bash
# Installs what is missing, builds the engine and its tests with the sanitizers
# and runs every test (under Xvfb, for the ones that need a window).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
jobs="$(nproc)"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=ON
cmake --build "$root/build/test" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# Leaks of third-party libraries (GL drivers, fontconfig, SDL, OpenAL...) are not ours.
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ENGINE_NO_MESSAGE_BOX=1
export ENGINE_INSTANCE_DIR="$root/build/test/instance"
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$ENGINE_INSTANCE_DIR"
cd "$root/build/test"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs" "$@"
