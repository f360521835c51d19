# Sourced by the benchmark scripts, with root set to the source tree: sets
# engine to $ENGINE when given, else builds a release engine in build/release.
engine="${ENGINE:-}"
if [ -z "$engine" ]; then
  engine="$root/build/release/engine"
  log="$(mktemp)"
  if ! { cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DENGINE_TESTS=OFF &&
         cmake --build "$root/build/release" --target engine; } >"$log" 2>&1; then
    cat "$log"
    echo "$(basename "$0"): the release engine did not build" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
