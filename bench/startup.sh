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

. "$root/bench/engine.sh"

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

(cd "$work" && ENGINE_NO_MESSAGE_BOX=1 "$engine" main.cs >/dev/null 2>&1) ||
  { echo "bench/startup.sh: the engine did not run the quit() script" >&2; exit 1; }
report "engine quit();" env ENGINE_NO_MESSAGE_BOX=1 "$engine" main.cs
if command -v lua5.4 >/dev/null; then
  report "lua5.4 empty file" lua5.4 empty.lua
fi
