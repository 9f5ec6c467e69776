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
# How to reach what was installed in this very session: the menu entry names the program by its
# full path, so it works at once; the short names need the prefix's bin/ on the PATH (man-db then
# finds the manual pages beside it), which a login shell of Debian sets up for ~/.local/bin only
# at the next login.
echo "Fernvale is installed in $prefix:"
echo "  start it from the desktop's menu (Office, Fernvale) or as $prefix/bin/fernvale"
echo "  the manual pages: man -M $prefix/share/man fernvale   (and fernvale-check)"
echo "  the user guide: Help in the program (F1), or $prefix/share/doc/fernvale/guide/index.html"
case ":$PATH:" in
    *":$prefix/bin:"*) echo "  $prefix/bin is on your PATH: fernvale, fernvale-check and man fernvale work by name." ;;
    *)
        echo "  To use the short names (fernvale, fernvale-check, man fernvale-check) in this shell:"
        echo "    export PATH=\"$prefix/bin:\$PATH\""
        ;;
esac
exec "$prefix/bin/fernvale" "$@"
