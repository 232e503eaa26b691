#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing pinbloom need.
# Idempotent: packages already present are skipped, so a second run does nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libtweeny-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev libsdl2-dev libepoxy-dev libbox2d-dev libsdl2-ttf-dev
  libgl1-mesa-dri libegl1 xvfb xauth libimgui-dev zlib1g-dev
  fonts-dejavu-core fonts-noto-core fonts-droid-fallback
  ca-certificates faketime python3 sqlite3 clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
