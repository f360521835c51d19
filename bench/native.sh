# Sourced by the native benchmark scripts, with root set to the source tree:
# bench_build TARGET configures a release build with the benchmarks in
# $build (BUILD_DIR, else build/release-bench) and builds TARGET, printing the
# build output and exiting when it fails.
build="${BUILD_DIR:-$root/build/release-bench}"
bench_build() {
  local log
  log="$(mktemp)"
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF -DENGINE_BENCH=ON &&
         cmake --build "$build" --target "$1"; } >"$log" 2>&1; then
    cat "$log"
    rm -f "$log"
    echo "$0: the benchmark $1 did not build" >&2
    exit 1
  fi
  rm -f "$log"
}
