#!/usr/bin/env bash
# Runs each benchmark program in the engine's script language, Lua 5.4 and
# Python 3, side by side, and prints the times and the ratios of the engine's
# time to the others'. Each time is the best of RUNS runs (default 3) with the
# start-up time of an empty program taken off.
#
#   bench/run.sh [program ...]      programs: fib intLoop floatLoop strings objects methods schedule game
#
# ENGINE may name an engine executable; by default a release build is made in
# build/release. PYTHON may name the Python 3 to use (default /usr/bin/python3).
# lua5.4 is installed when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/bench"
runs="${RUNS:-3}"

. "$root/bench/engine.sh"
. "$root/bench/peers.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$bench"/script/*.cs "$work/"

# Best wall time of a command, in milliseconds; its output goes to $work/out.
best_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >"$work/out" 2>&1
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

run_engine() { (cd "$work" && ENGINE_NO_MESSAGE_BOX=1 ENGINE_ECHO_STDOUT=1 "$engine" "$1.cs"); }
run_lua() { lua5.4 "$bench/lua/$1.lua"; }
run_python() { "$python" "$bench/python/$1.py"; }

base_engine=$(best_ms run_engine empty)
base_lua=$(best_ms run_lua empty)
base_python=$(best_ms run_python empty)

programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(fib intLoop floatLoop strings objects methods schedule game)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.2f", a / b }'; }
net() { local v=$(( $1 - $2 )); [ "$v" -gt 0 ] || v=1; echo "$v"; }

printf "%-10s %10s %10s %10s %10s %10s\n" program "engine ms" "lua ms" "python ms" "eng/lua" "eng/py"
for p in "${programs[@]}"; do
  e=$(net "$(best_ms run_engine "$p")" "$base_engine")
  grep -q "^$p " "$work/out" || { echo "$p: the engine printed no result:"; cat "$work/out"; exit 1; }
  l=$(net "$(best_ms run_lua "$p")" "$base_lua")
  y=$(net "$(best_ms run_python "$p")" "$base_python")
  printf "%-10s %10d %10d %10d %10s %10s\n" "$p" "$e" "$l" "$y" "$(ratio "$e" "$l")" "$(ratio "$e" "$y")"
done
