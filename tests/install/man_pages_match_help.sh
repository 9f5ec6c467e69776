#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages name every option that the programs' own --help lists, and no other.
# Usage: man_pages_match_help.sh SOURCE_FOLDER FERNVALE FERNVALE_CHECK
set -euo pipefail

source=$1
status=0
# The options of a text: words starting with "--" (troff writes them as \-\-).
options() { sed 's/\\-/-/g' | grep -o -e '--[a-z][a-z0-9-]*' | sort -u; }
compare() {
    local page=$1 program=$2
    local from_help from_page
    from_help=$("$program" --help | options)
    from_page=$(options <"$source/dist/man/$page")
    if [ "$from_help" != "$from_page" ]; then
        echo "FAIL: $page and $(basename "$program") --help name different options:"
        diff <(echo "$from_help") <(echo "$from_page") || true
        status=1
    fi
}
compare fernvale.1 "$2"
compare fernvale-check.1 "$3"
[ "$status" = 0 ] && echo "PASS"
exit "$status"
