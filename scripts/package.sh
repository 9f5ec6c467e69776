#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from a clean release build for /usr in build/package/ (removed and
# made afresh, never scripts/run.sh's build/release/), and checks it with lintian.
# The package is left as build/package/fernvale_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package
rm -rf build/package
cmake --preset package >/dev/null
cmake --build --preset package --parallel "$(nproc)"
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls build/package/fernvale_*.deb)
lintian --fail-on error,warning "$deb"
echo "The package: $deb"
