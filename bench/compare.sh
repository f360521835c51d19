#!/usr/bin/env bash
# Times the script interpreter of today's code against an older commit's, with
# each program's Lua 5.4 and Python 3 twins beside them, and prints the times and
# the ratios new/old, new/lua and new/python.
#
#   bench/compare.sh [program ...]      default programs: fib methods objects game
#
# The older commit (OLD, default 39341ef) is checked out in a worktree of its
# own beside the repository (OLD_TREE, default <folder holding the main
# checkout>/old-<commit>), reused when it is there, and built in release mode in
# its build/release; today's engine is ENGINE, or a release build in
# build/release. Every program (bench/script/NAME.cs, the same text for both
# engines, with bench/lua/NAME.lua and bench/python/NAME.py) runs ROUNDS times
# (default 5) on one core (CORE, default 0): in each round the new engine, the
# old one, Lua and Python in turn, each running an empty program (its start-up)
# and then the program. A time is the median over the rounds of the program's
# run less the empty one's, in CPU time (user and system), which other load on
# the machine stretches far less than wall time; the ratios are of those times.
# Both engines must print the same result.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="$root/bench"
rounds="${ROUNDS:-5}"
core="${CORE:-0}"
old_commit="$(git -C "$root" rev-parse --verify --quiet "${OLD:-39341ef}^{commit}")" ||
  { echo "$(basename "$0"): no commit ${OLD:-39341ef} in this repository" >&2; exit 1; }
short="${old_commit:0:7}"
common="$(cd "$(git -C "$root" rev-parse --git-common-dir)" && pwd)"
old_tree="${OLD_TREE:-$(dirname "$(dirname "$common")")/old-$short}"

. "$bench/engine.sh"
. "$bench/peers.sh"

# ---- The older engine ----

if [ -e "$old_tree" ]; then
  head="$(git -C "$old_tree" rev-parse HEAD 2>/dev/null || true)"
  if [ "$head" != "$old_commit" ]; then
    echo "$(basename "$0"): $old_tree is not a checkout of $short; name another folder with OLD_TREE" >&2
    exit 1
  fi
else
  git -C "$root" worktree add --detach "$old_tree" "$old_commit" >/dev/null
fi
build_release_engine "$old_tree" "$old_tree/build/release"
old_engine="$old_tree/build/release/engine"

# ---- Timing ----

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$bench"/script/*.cs "$work/"

sides=(new old lua python)
run_side() {
  case "$1" in
    new) (cd "$work" && ENGINE_NO_MESSAGE_BOX=1 ENGINE_ECHO_STDOUT=1 taskset -c "$core" "$engine" "$2.cs") ;;
    old) (cd "$work" && ENGINE_NO_MESSAGE_BOX=1 ENGINE_ECHO_STDOUT=1 taskset -c "$core" "$old_engine" "$2.cs") ;;
    lua) taskset -c "$core" lua5.4 "$bench/lua/$2.lua" ;;
    python) taskset -c "$core" "$python" "$bench/python/$2.py" ;;
  esac
}

# CPU milliseconds (user and system) of one run in $ms, which a busy machine
# stretches far less than wall time; its output goes to $work/<side>.out.
time_run() {
  local TIMEFORMAT='%3U %3S'
  if ! { time run_side "$1" "$2" >"$work/$1.out" 2>&1; } 2>"$work/time"; then
    echo "$(basename "$0"): $1 $2 failed:" >&2
    cat "$work/$1.out" >&2
    exit 1
  fi
  ms=$(awk '{ printf "%d", ($1 + $2) * 1000 + 0.5 }' "$work/time")
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# The times of every side for a program, in $medians (new old lua python): in
# each round every side runs an empty program and then this one, and the time is
# the median over the rounds of the difference (at least 1 ms).
measure() {
  local -A times=()
  local side start
  for _ in $(seq "$rounds"); do
    for side in "${sides[@]}"; do
      time_run "$side" empty
      start=$ms
      time_run "$side" "$1"
      times[$side]+="$(( ms - start > 0 ? ms - start : 1 )) "
    done
    grep "^$1 " "$work/new.out" >"$work/new.result" || true
    grep "^$1 " "$work/old.out" >"$work/old.result" || true
    if [ ! -s "$work/new.result" ] || ! cmp -s "$work/new.result" "$work/old.result"; then
      echo "$(basename "$0"): $1: the engines did not print the same result:" >&2
      cat "$work/new.out" "$work/old.out" >&2
      exit 1
    fi
  done
  medians=()
  for side in "${sides[@]}"; do medians+=("$(echo "${times[$side]}" | median)"); done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.2f", a / b }'; }

programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(fib methods objects game)

echo "new: $(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- source || echo ' (with changes)'), old: $short; core $core, $rounds rounds; each time the median of a round's run less the same side's empty program just before, in CPU ms"
printf "%-10s %8s %8s %8s %9s %8s %8s %8s\n" program "new ms" "old ms" "lua ms" "python ms" new/old new/lua new/py
for p in "${programs[@]}"; do
  [ -f "$work/$p.cs" ] || { echo "$(basename "$0"): no program bench/script/$p.cs" >&2; exit 1; }
  measure "$p"
  n=${medians[0]} o=${medians[1]} l=${medians[2]} y=${medians[3]}
  printf "%-10s %8d %8d %8d %9d %8s %8s %8s\n" "$p" "$n" "$o" "$l" "$y" "$(ratio "$n" "$o")" "$(ratio "$n" "$l")" \
    "$(ratio "$n" "$y")"
done
