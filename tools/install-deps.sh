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
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
