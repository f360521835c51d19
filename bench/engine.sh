# Sourced by the benchmark scripts: sets $engine to $ENGINE, or builds a release engine
# in build/release and uses that. Needs $root.

# build_release_engine SOURCE BUILD: builds the engine of the tree SOURCE in release
# mode in BUILD, printing the build output and exiting when it fails.
build_release_engine() {
  local log
  log="$(mktemp)"
  if ! { cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF &&
         cmake --build "$2" --target engine; } >"$log" 2>&1; then
    cat "$log"
    echo "$(basename "$0"): the release engine of $1 did not build" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

engine="${ENGINE:-}"
if [ -z "$engine" ]; then
  engine="$root/build/release/engine"
  build_release_engine "$root" "$root/build/release"
fi
# The benchmarks run in a folder of their own.
engine="$(realpath "$engine")"
