#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what Fernvale needs to build and run, builds the release, installs it for this user
# into ~/.local and starts the installed program.
#
# The installed program keeps its data in ~/.local/share/fernvale/, never in the build or the
# installation folder: rebuilding, removing build/ or running this from a new clone keeps the
# check register and the passphrase.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${FERNVALE_PREFIX:-$HOME/.local}"

bash scripts/setup.sh run
cmake --preset release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build --preset release --parallel "$(nproc)"
cmake --install build/release >/dev/null
echo "Fernvale is installed in $prefix (the command: $prefix/bin/fernvale)."
case ":$PATH:" in
    *":$prefix/bin:"*) ;;
    *) echo "Add $prefix/bin to your PATH to start it by name and from the desktop's menu." ;;
esac
exec "$prefix/bin/fernvale" "$@"
