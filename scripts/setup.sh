#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and builds into $1.
# Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev libgl1-mesa-dev libsqlite3-dev libsodium-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-liberation
          sqlite3
          poppler-utils libwmf-bin fonts-urw-base35
          libqrencode-dev zbar-tools libxml2-utils xdg-utils
          breeze-icon-theme libqt6svg6 xvfb qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=$1; shift
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
