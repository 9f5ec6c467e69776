#!/usr/bin/env bash
# Installs what Fernvale needs to build, run and test, from Debian's packages. Quick when all is there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    nettle-dev libfontconfig-dev libxcb-keysyms1-dev libx11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    cups cups-client cups-bsd printer-driver-cups-pdf
    xvfb xauth xdotool poppler-utils imagemagick strace
    fonts-liberation fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
