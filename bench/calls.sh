#!/usr/bin/env bash
# Instructions the interpreter spends per script call, counted by callgrind
# (steady under any machine load, unlike wall time): a recursive function call
# (fib) and a method call that updates two fields with an argument computed
# per call (the methods program). Each program runs at two sizes; the
# difference of the counts over the difference of the calls takes start-up
# and compilation off.
#
#   bench/calls.sh
#
# ENGINE may name an engine executable; by default a release build is made in
# build/release. valgrind is installed when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

. "$root/bench/engine.sh"
if ! command -v valgrind >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y valgrind >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions of one run of a script given as text.
instructions() {
  printf '%s\n' "$1" >"$work/main.cs"
  (cd "$work" && ENGINE_NO_MESSAGE_BOX=1 valgrind --tool=callgrind --callgrind-out-file="$work/out" \
     "$engine" main.cs >/dev/null 2>&1)
  awk '/^(summary|totals):/ { print $2; exit }' "$work/out"
}

# The functions of a benchmark program, without its closing run.
functions() { grep -v '^\(echo\|quit\)(' "$root/bench/script/$1.cs"; }
fib="$(functions fib)"
methods="$(functions methods)"

# fib(n) makes 2 fib(n+1) - 1 calls: fib(15) 1973, fib(20) 21891.
small=$(instructions "$fib echo(fib(15)); quit();")
large=$(instructions "$fib echo(fib(20)); quit();")
echo "fib call:    $(( (large - small) / (21891 - 1973) )) instructions"
small=$(instructions "$methods echo(methods(2000)); quit();")
large=$(instructions "$methods echo(methods(20000)); quit();")
echo "method call: $(( (large - small) / 18000 )) instructions (with its loop step and two field updates)"
