#!/usr/bin/env bash
# Builds the packet benchmark in a release build (build/release-bench) and runs it.
#   bench/net_packets.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/native.sh"
bench_build net_packets
exec "$build/net_packets"
