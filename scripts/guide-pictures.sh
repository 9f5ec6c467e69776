#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the guide's pictures of the main windows again from the screen tour (tests/ui/screen_tour.sh)
# at 100 %, each cut to its window: run it after a window changed, look at the pictures, commit them.
# Usage: scripts/guide-pictures.sh [BUILD_FOLDER]   (default build/dev, built with the dev preset)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
tour="$build/tests/ui/ui_screen_tour"
[ -x "$tour" ] || { echo "build the screen tour first: bash scripts/build.sh dev" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash tests/ui/screen_tour.sh "$tour" "$work"
# The tour's picture, and the guide's name for it.
while read -r shot name; do
    # The desktop around the window is black: trim it away.
    convert "$work/1/$shot" -bordercolor black -border 1 -trim +repage -strip "docs/guide/images/$name"
    echo "docs/guide/images/$name"
done <<'LIST'
01-main-window.png main-window.png
05-check-form-print.png print-draft.png
06-layout-editor.png layout-editor.png
LIST
