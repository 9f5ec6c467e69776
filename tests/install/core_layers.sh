#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core's areas form layers: an area includes only from itself and from the areas listed before
# it in src/core/CMakeLists.txt, so no two areas need each other and each can be read bottom up.
# Above the core, the Qt adapters (src/qt) and the windows (src/ui) are never included by it.
# Usage: core_layers.sh SOURCE_FOLDER
set -euo pipefail

cd "$1/src/core"
read -r -a layers < <(sed -n 's/^foreach(area \(.*\))$/\1/p' CMakeLists.txt)
[ "${#layers[@]}" -gt 0 ] || { echo "FAIL: no list of areas in src/core/CMakeLists.txt"; exit 1; }

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

wrong=0
for area in */; do
    area=${area%/}
    [ -n "${rank[$area]+set}" ] || { echo "src/core/$area is not in the list of areas"; wrong=$((wrong + 1)); continue; }
    while IFS=: read -r file line included; do
        if [[ $included =~ ^(qt|ui|app|tools)/ ]]; then
            echo "src/core/$file:$line: the core includes $included from above it"
            wrong=$((wrong + 1))
            continue
        fi
        other=${included#core/}
        other=${other%%/*}
        if [ -z "${rank[$other]+set}" ]; then
            echo "src/core/$file:$line: $included is in no area of the core"
            wrong=$((wrong + 1))
        elif [ "${rank[$other]}" -gt "${rank[$area]}" ]; then
            echo "src/core/$file:$line: $area includes $included, from the layer above it"
            wrong=$((wrong + 1))
        fi
    done < <(grep -rnoE '#include "(core|qt|ui|app|tools)/[^"]+"' "$area" | sed -E 's/:#include "/:/; s/"$//')
done
[ "$wrong" -eq 0 ] || { echo "FAIL: $wrong includes cross the core's layers (${layers[*]})"; exit 1; }
echo "the core's areas form layers: ${layers[*]}"
