#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of Fernvale names its licence in one of its first lines; the licence's full
# text is in LICENSE. Test data is left out: its bytes are what the tests read.
# Usage: licence_headers.sh SOURCE_FOLDER
set -euo pipefail

source=$1
cd "$source"
grep -q 'GNU GENERAL PUBLIC LICENSE' LICENSE && grep -q 'Version 3, 29 June 2007' LICENSE ||
    { echo "FAIL: LICENSE does not hold the GNU General Public License, version 3"; exit 1; }

missing=0
while IFS= read -r -d '' file; do
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "no licence line: $file"
        missing=$((missing + 1))
    fi
done < <(find . -path ./build -prune -o -path ./.git -prune -o -path ./tests/data -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.h.in' -o -name '*.cmake' \
    -o -name CMakeLists.txt -o -name '*.sh' -o -name '*.py' -o -name '*.1' -o -name '*.desktop' \
    -o -name '*.html' -o -name '*.css' -o -name '*.svg' -o -name '*.xml' -o -path ./.ci/run \) -print0)
[ "$missing" -eq 0 ] || { echo "FAIL: $missing source files name no licence"; exit 1; }
echo "every source file names GPL-3.0-or-later"
