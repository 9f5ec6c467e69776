# SPDX-License-Identifier: GPL-3.0-or-later
# Writes NEWS.md as a Debian changelog (the format dpkg-parsechangelog reads), which a package
# whose version has no Debian revision carries as /usr/share/doc/<package>/changelog.gz:
#   ## 1.2.0 — 2026-12-13      ->  package (1.2.0) unstable; urgency=medium
#   - a change, over lines     ->    * a change, wrapped at 78 columns
#   a paragraph of its own     ->    * the paragraph
#                                  (blank)
#                                   -- MAINTAINER  Sun, 13 Dec 2026 12:00:00 +0000
# Text before the first version is left out.
# Usage: awk -v package=NAME -v maintainer="NAME <ADDRESS>" -f news-to-changelog.awk NEWS.md

function weekday(y, m, d,    t) {
    # Sakamoto's method: 0 is Sunday.
    split("0 3 2 5 0 3 5 1 4 6 2 4", t, " ")
    if (m < 3) y -= 1
    return (y + int(y / 4) - int(y / 100) + int(y / 400) + t[m] + d) % 7
}

function flush(    n, words, line, i) {
    if (item == "") return
    n = split(item, words, /[ \t]+/)
    line = "  *"
    for (i = 1; i <= n; i++) {
        if (words[i] == "") continue
        if (length(line) + 1 + length(words[i]) > 78 && line != "  *" && line != "   ") {
            print line
            line = "   "
        }
        line = line " " words[i]
    }
    print line
    item = ""
}

function close_entry() {
    flush()
    if (date != "") {
        print ""
        print " -- " maintainer "  " date
    }
    date = ""
}

BEGIN {
    split("Sun Mon Tue Wed Thu Fri Sat", days, " ")
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", months, " ")
    entries = 0
}

/^## [0-9]/ {
    close_entry()
    if (!match($0, /[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]/)) {
        print "NEWS.md: no date (YYYY-MM-DD) for " $2 > "/dev/stderr"
        exit 1
    }
    split(substr($0, RSTART, RLENGTH), ymd, "-")
    y = ymd[1] + 0; m = ymd[2] + 0; d = ymd[3] + 0
    date = sprintf("%s, %02d %s %04d 12:00:00 +0000", days[weekday(y, m, d) + 1], d, months[m], y)
    if (entries++ > 0) print ""
    print package " (" $2 ") unstable; urgency=medium"
    print ""
    in_version = 1
    next
}

!in_version { next }

/^[-*] / { flush(); item = substr($0, 3); next }
/^[ \t]*$/ { flush(); next }
{ item = (item == "" ? $0 : item " " $0) }

END {
    close_entry()
    if (entries == 0) {
        print "NEWS.md: no version (## X.Y.Z — YYYY-MM-DD)" > "/dev/stderr"
        exit 1
    }
}
