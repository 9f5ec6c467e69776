#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Fernvale needs from Debian's packages. Quick when all is there.
#   setup.sh        what building and running the program needs (scripts/run.sh)
#   setup.sh package  that and what making the Debian package needs (scripts/package.sh)
#   setup.sh test   that and what the tests need: test frameworks, a private CUPS server with a
#                   PDF printer, a headless X server with a window manager, the style checkers,
#                   the package tools
set -euo pipefail

# Building and running: the compiler and build tools, Qt and the libraries the program links,
# the icon renderer, the fonts the check form's defaults name, and the opener for the guide.
# Qt's PDF module and image format plugins read the picture of a check (a PDF page, a TIFF scan).
run_packages=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-pdf-dev qt6-image-formats-plugins
    nettle-dev libsodium-dev libofx-dev libfontconfig-dev libxcb-keysyms1-dev libx11-dev libcups2-dev
    librsvg2-bin xdg-utils
    fonts-liberation fonts-dejavu-core
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    cups cups-client cups-bsd printer-driver-cups-pdf
    xvfb xauth xdotool x11-utils openbox poppler-utils imagemagick strace
    clang-format clang-tidy
    desktop-file-utils appstream dpkg-dev file man-db lintian
    libreoffice-calc-nogui hledger
    gnucash-common python3-ofxparse
)
# Making the Debian package (scripts/package.sh): the library dependency finder and lintian.
package_packages=(dpkg-dev file lintian)

case "${1:-run}" in
    run) packages=("${run_packages[@]}") ;;
    package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *)
        echo "usage: setup.sh [run|package|test]" >&2
        exit 2
        ;;
esac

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
