#!/usr/bin/env bash
# Builds the ghosting benchmark in a release build (build/release-bench) and runs it.
#   bench/net_ghosts.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/native.sh"
bench_build net_ghosts
exec "$build/net_ghosts"
