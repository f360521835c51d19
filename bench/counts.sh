#!/usr/bin/env bash
# Callgrind instruction counts of whole engine runs, one engine against another:
# the interpreter benchmark programs (fib, methods, objects, game) and every
# script test that runs without a window (its output matches its .out with no
# display). Counts stay steady whatever else the machine runs, so this judges
# interpreter changes to a fraction of a percent.
#
#   bench/counts.sh OLD_ENGINE NEW_ENGINE [script-test-regex]
#
# Prints one line per program: the two counts and the change in percent. A
# script whose output differs between the engines is marked "DIFFERS". JOBS
# runs (default 4) go side by side; PROGRAMS_ONLY=1 skips the script tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 OLD_ENGINE NEW_ENGINE [script-test-regex]" >&2; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
filter="${3:-.}"
jobs="${JOBS:-4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# count ENGINE DIR SCRIPT ARGS...: the instructions of one run in DIR (its
# output in DIR/../<engine tag>.out).
count() {
  local engine="$1" dir="$2" tag="$3" script="$4"
  shift 4
  (cd "$dir" && env -u DISPLAY ENGINE_ECHO_STDOUT=1 ENGINE_NO_MESSAGE_BOX=1 ENGINE_INSTANCE_DIR="$dir" \
     ALSOFT_DRIVERS=null timeout 600 valgrind --tool=callgrind --callgrind-out-file="$dir/../$tag.cg" \
     "$engine" "$script" "$@" >"$dir/../$tag.out" 2>/dev/null) || true
  awk '/^(summary|totals):/ { print $2; exit }' "$dir/../$tag.cg" 2>/dev/null || echo 0
}

# prepare NAME SOURCE_DIR STEM: a fresh folder for a script test, as the test runner makes it.
prepare() {
  local dir="$1" src="$2" stem="$3"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$src/$stem.cs" "$dir/"
  [ -d "$src/$stem" ] && cp -r "$src/$stem/." "$dir/"
  if [ -f "$src/$stem.copies" ]; then
    while read -r from to; do
      [ -n "$from" ] || continue
      mkdir -p "$(dirname "$dir/$to")"
      cp "$root/$from" "$dir/$to"
    done <"$src/$stem.copies"
  fi
  return 0
}

# one KIND NAME: counts one program with both engines and prints its line.
one() {
  local kind="$1" name="$2" src stem args=() base="$work/$2"
  if [ "$kind" = bench ]; then
    src="$root/bench/script"
    stem="$name"
  else
    src="$root/tests/scripts"
    stem="$name"
    [ -f "$src/$stem.args" ] && read -r -a args <"$src/$stem.args"
  fi
  local a b
  prepare "$base/run" "$src" "$stem"
  a="$(count "$old" "$base/run" old "$stem.cs" ${args[@]+"${args[@]}"})"
  prepare "$base/run" "$src" "$stem"
  b="$(count "$new" "$base/run" new "$stem.cs" ${args[@]+"${args[@]}"})"
  if [ "$kind" = script ]; then
    # Only scripts that pass without a window count.
    cmp -s "$base/new.out" "$src/$stem.out" || return 0
    cmp -s "$base/old.out" "$base/new.out" || { printf '%-32s %15s %15s  DIFFERS\n' "$name" "$a" "$b"; return 0; }
  fi
  awk -v n="$name" -v a="$a" -v b="$b" 'BEGIN { printf "%-32s %15d %15d %+7.2f%%\n", n, a, b, a ? (b - a) * 100.0 / a : 0 }'
}
export -f one count prepare
export old new work root

printf '%-32s %15s %15s %8s\n' program old new change
for p in fib methods objects game; do one bench "$p"; done
[ "${PROGRAMS_ONLY:-0}" = 1 ] && exit 0
for f in "$root"/tests/scripts/*.cs; do
  stem="$(basename "$f" .cs)"
  [[ "$stem" =~ $filter ]] || continue
  [ -f "$root/tests/scripts/$stem.out" ] && echo "$stem"
done | xargs -P "$jobs" -I{} bash -c 'one script "$1"' _ {} | sort
