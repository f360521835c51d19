#!/usr/bin/env bash
# Start-up time of the engine: runs a script holding only `quit();` RUNS times (default
# 20) and prints the best and the median wall time in milliseconds, beside Lua 5.4 on
# an empty file for scale. The aim is a best time under 30 ms.
#
#   bench/startup.sh
#
# ENGINE may name an engine executable; by default a release build is made in
# build/release. lua5.4 is used when it is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-20}"

engine="${ENGINE:-}"
if [ -z "$engine" ]; then
  engine="$root/build/release/engine"
  log="$(mktemp)"
  if ! { cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF &&
         cmake --build "$root/build/release" --target engine; } >"$log" 2>&1; then
    cat "$log"
    echo "bench/startup.sh: the release engine did not build" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo 'quit();' >"$work/main.cs"
: >"$work/empty.lua"

# Wall times of RUNS runs of a command in $work, in milliseconds, one a line, sorted.
times_ms() {
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    (cd "$work" && "$@") >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
  done | sort -n
}
report() {
  local name="$1"; shift
  local all best median
  all="$(times_ms "$@")"
  best="$(echo "$all" | head -n 1)"
  median="$(echo "$all" | sed -n "$(( (runs + 1) / 2 ))p")"
  printf "%-24s best %4d ms   median %4d ms   (%d runs)\n" "$name" "$best" "$median" "$runs"
}

report "engine quit();" env ENGINE_NO_MESSAGE_BOX=1 "$engine" main.cs
if command -v lua5.4 >/dev/null; then
  report "lua5.4 empty file" lua5.4 empty.lua
fi
