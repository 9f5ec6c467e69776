#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every picture the guide shows is in the source and beside the staged guide, as a PNG of the size
# the page gives it; a picture no page shows is named too, so none is left behind.
# Usage: guide_pictures.sh SOURCE_FOLDER STAGED_GUIDE_FOLDER
set -euo pipefail
source=$1/docs/guide
staged=$2
status=0
shown=$(grep -o '<img src="[^"]*" width="[0-9]*" height="[0-9]*"' "$source/index.html" || true)
[ -n "$shown" ] || { echo "FAIL: the guide shows no picture"; exit 1; }
while read -r picture width height; do
    for folder in "$source" "$staged"; do
        [ -f "$folder/$picture" ] || { echo "FAIL: $folder/$picture is missing"; status=1; continue; }
        file "$folder/$picture" | grep -q "PNG image data, $width x $height," ||
            { echo "FAIL: $folder/$picture is not a $width x $height PNG"; status=1; }
    done
done < <(echo "$shown" | sed -E 's/<img src="([^"]*)" width="([0-9]*)" height="([0-9]*)"/\1 \2 \3/')
for picture in "$source"/images/*.png; do
    grep -q "src=\"images/$(basename "$picture")\"" "$source/index.html" ||
        { echo "FAIL: images/$(basename "$picture") is in no page"; status=1; }
done
[ "$status" = 0 ] && echo "PASS"
exit "$status"
