#!/usr/bin/env bash
# Start-up time of the engine: runs a script holding only `quit();` RUNS times (default
# 20) and prints the best and the median wall time in milliseconds, beside
# `python3 -c pass` and `lua5.4 -e ''` in the same run, the engine's time divided by
# each, and the engine's own break-down by phase (best of the runs, from
# ENGINE_STARTUP_TIMES). The aims: at most half of Python's time and at most 3 times
# Lua's.
#
#   bench/startup.sh                     (taskset -c 5 bench/startup.sh on a quiet core)
#
# ENGINE may name an engine executable; by default a release build is made in
# build/release. BEFORE may name a second engine (an older build) timed in the same
# run. PYTHON may name the Python 3 to use (default /usr/bin/python3). lua5.4 is
# installed when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-20}"

. "$root/bench/engine.sh"
. "$root/bench/peers.sh"

# Set once here, so that the engine is started directly like the other two.
export ENGINE_NO_MESSAGE_BOX=1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo 'quit();' >"$work/main.cs"

# Wall times of RUNS runs of a command in $work, in tenths of a millisecond, one a
# line, sorted.
times_tenths() {
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    (cd "$work" && "$@") >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(( (end - start) / 100000 ))
  done | sort -n
}
ms() { printf "%d.%d" $(( $1 / 10 )) $(( $1 % 10 )); }
best=()
report() {
  local name="$1"; shift
  local all b median
  all="$(times_tenths "$@")"
  b="$(echo "$all" | head -n 1)"
  median="$(echo "$all" | sed -n "$(( (runs + 1) / 2 ))p")"
  best+=("$b")
  printf "%-24s best %6s ms   median %6s ms   (%d runs)\n" "$name" "$(ms "$b")" "$(ms "$median")" "$runs"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

for exe in "$engine" ${BEFORE:+"$BEFORE"}; do
  (cd "$work" && "$exe" main.cs >/dev/null 2>&1) ||
    { echo "bench/startup.sh: $exe did not run the quit() script" >&2; exit 1; }
done
report "engine quit();" "$engine" main.cs
report "python3 -c pass" "$python" -c pass
report "lua5.4 -e ''" lua5.4 -e ''
if [ -n "${BEFORE:-}" ]; then
  report "before: engine quit();" "$BEFORE" main.cs
fi
printf "engine / python3  %s (aim at most 0.50)\n" "$(ratio "${best[0]}" "${best[1]}")"
printf "engine / lua5.4   %s (aim at most 3.00)\n" "$(ratio "${best[0]}" "${best[2]}")"
if [ -n "${BEFORE:-}" ]; then
  printf "before / python3  %s   before / lua5.4 %s\n" "$(ratio "${best[3]}" "${best[1]}")" "$(ratio "${best[3]}" "${best[2]}")"
fi

# The engine's phases, best of RUNS runs each.
echo "engine phases (best of $runs runs, ms):"
for _ in $(seq "$runs"); do
  (cd "$work" && ENGINE_STARTUP_TIMES=1 "$engine" main.cs 2>&1 >/dev/null) | grep '^startup: ' || true
done | awk '{
  value = $(NF - 1); sub(/^startup: /, ""); sub(/ +[0-9.]+ ms$/, "")
  if (!($0 in low)) { order[++n] = $0; low[$0] = value } else if (value + 0 < low[$0] + 0) low[$0] = value
} END { for (i = 1; i <= n; i++) printf "  %-34s %8.3f\n", order[i], low[order[i]] }'
