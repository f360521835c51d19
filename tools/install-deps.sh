#!/usr/bin/env bash
# Installs every Debian package the engine and its tests use.
# Runs `apt-get update` only when something is missing.
set -euo pipefail
packages=(
  build-essential g++ cmake ninja-build ccache pkg-config
  libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  zlib1g-dev libpng-dev libjpeg-dev libgif-dev
  libogg-dev libvorbis-dev libtheora-dev
  libopenal-dev libopenal1
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  xvfb xauth
  libgtest-dev libgmock-dev
  zip
  python3
  imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Another apt or dpkg (a second set-up command such as tools/demo.sh beside
# tools/test.sh, or a system update) may hold the package lock: apt-get is tried
# again every few seconds, saying so, for at most ENGINE_APT_LOCK_WAIT seconds (300).
lock_wait="${ENGINE_APT_LOCK_WAIT:-300}"
lock_step="${ENGINE_APT_LOCK_STEP:-5}"
[ "$lock_step" -ge 1 ] 2>/dev/null || lock_step=1
apt_get() {
  local waited=0 status errors
  errors="$(mktemp)"
  while true; do
    status=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$errors" || [ "$waited" -ge "$lock_wait" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    echo "install-deps: another apt or dpkg holds the package lock; waiting (${waited} of ${lock_wait} s)..." >&2
    sleep "$lock_step"
    waited=$((waited + lock_step))
  done
}
apt_get update
apt_get install -y "${missing[@]}"
