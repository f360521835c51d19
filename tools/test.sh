#!/usr/bin/env bash
# Installs what is missing, builds the engine and its tests with the sanitizers
# and runs every test (under Xvfb, for the ones that need a window).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# The test programs use a precompiled header: ccache caches their files only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
jobs="${JOBS:-$(nproc)}"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENGINE_SANITIZE=ON
cmake --build "$root/build/test" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
# Leaks of third-party libraries (GL drivers, fontconfig, SDL, OpenAL...) are not ours.
# Thread storage is not scanned: scanning it crashed the leak checker's tracer now and
# then at the exit of windowed test programs, after all their tests had passed. Left
# out, it can only make memory held there alone count as leaked (the C library's own
# buffers are suppressed in tools/lsan.supp), never hide a leak.
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ENGINE_NO_MESSAGE_BOX=1
export ENGINE_INSTANCE_DIR="$root/build/test/instance"
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
mkdir -p "$ENGINE_INSTANCE_DIR"
cd "$root/build/test"
# Windowed tests each take an X display of their own: one Xvfb server per job, named
# in ctest's resource file as "displays" (see tests/displayFromResource.cpp).
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true' EXIT
displays=""
for _ in $(seq "$jobs"); do
  number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  servers+=("$!")
  for _ in $(seq 100); do
    [[ -s "$number_file" ]] && break
    sleep 0.1
  done
  number="$(tr -d '[:space:]' <"$number_file")"
  rm -f "$number_file"
  [[ -n "$number" ]] || { echo "Xvfb did not start" >&2; exit 1; }
  displays+="${displays:+,}{\"id\":\"x$number\",\"slots\":1}"
done
printf '{"version":{"major":1,"minor":0},"local":[{"displays":[%s]}]}\n' "$displays" >displays.json
# A failing test fails the run: it is not tried again.
tries=1
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "$jobs" --resource-spec-file "$PWD/displays.json" --repeat "until-pass:$tries" "$@"
