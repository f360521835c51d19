#!/usr/bin/env bash
# Scaling of two paths that must stay near linear: compiling a file of N
# exported globals (`$name = "text";` lines, as export() writes them) and
# posting N events whose times come out of order. Prints the milliseconds of
# each for every N (default 25000 50000 100000); the aims at 100000 are under
# 1000 ms for the compile and under 200 ms for the events.
#
#   bench/scale.sh [N ...]
#
# ENGINE may name an engine executable; by default a release build is made in
# build/release.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

. "$root/bench/engine.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/bench/scale/scale.cs" "$work/"

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(25000 50000 100000)
printf "%-8s %12s %12s\n" N "compile ms" "events ms"
for n in "${counts[@]}"; do
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf "$pref::Bench::value%d = \"text %d\";\r\n", i, i }' \
    >"$work/globals.cs"
  out="$(cd "$work" && ENGINE_NO_MESSAGE_BOX=1 ENGINE_ECHO_STDOUT=1 "$engine" scale.cs "$n")"
  c="$(echo "$out" | awk '$1 == "compile" { print $3 }')"
  e="$(echo "$out" | awk '$1 == "events" { print $3 }')"
  if [ -z "$c" ] || [ -z "$e" ]; then
    echo "bench/scale.sh: the engine printed no result:"
    echo "$out"
    exit 1
  fi
  printf "%-8s %12s %12s\n" "$n" "$c" "$e"
done
