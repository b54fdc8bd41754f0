#!/usr/bin/env bash
# Installs every Debian package the build, the sample data and the tests need.
set -euo pipefail
pkgs=(build-essential cmake pkg-config git
      libsdl2-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev libfreetype-dev
      fonts-vlgothic xfonts-base libgtest-dev libgmock-dev libbenchmark-dev
      libtomlplusplus-dev clang libclang-rt-14-dev
      xvfb xdotool x11-apps python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
