#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that `cpack -G DEB` makes from this build, and the desktop files it ships:
# validated by the desktop's own checkers, its control fields and contents read with dpkg-deb,
# and the whole package checked by lintian, which must report no error and no warning.
# Usage: package_contents.sh BUILD_FOLDER SOURCE_FOLDER
# (exit 77: skipped, a packaging or validation tool is missing)
set -euo pipefail

build=$1
source=$2
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog desktop-file-validate appstreamcli file lintian readelf; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

appstreamcli validate --no-net "$source/dist/org.fernvale.fernvale.metainfo.xml" || fail "the metainfo file is not valid"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
version=$("$build/built/fernvale" --version | awk '{print $2}')
deb=$(ls "$work"/out/fernvale_"$version"_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { ls -R "$work/out"; fail "no fernvale_${version}_*.deb"; }

# Control fields.
dpkg-deb -I "$deb" >"$work/info"
field() { sed -n "s/^ $1: //p" "$work/info"; }
[ "$(field Package)" = fernvale ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the program says $version"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
grep -q '^ Description: .*bank checks' "$work/info" || fail "no Description"
grep -q '^  .*check register' "$work/info" || fail "no long description"
# The dependencies were computed from the programs' libraries, with those they load themselves.
depends=$(field Depends)
for library in libc6 libstdc++6 libnettle8 libsodium23 libofx7 libcups2 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    case ", $depends" in *", $library "* | *", $library,"* | *", $library") ;; *) fail "Depends lacks $library: $depends" ;; esac
done

# Contents.
# The path (and a link's target) of each entry, after its mode, owner, size, date and time.
dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//' >"$work/contents"
expect() { grep -q -x -- "$1" "$work/contents" || fail "the package lacks $1"; }
expect "./usr/lib/fernvale/fernvale"
expect "./usr/lib/fernvale/fernvale-check"
expect "./usr/lib/fernvale/fernvale.installation"
expect "./usr/lib/fernvale/checks/letter-3-per-page.chk"
expect "./usr/share/doc/fernvale/copyright"
expect "./usr/share/doc/fernvale/changelog.gz"
expect "./usr/share/doc-base/fernvale"
for data in prefs.dat com.dat sgrid.dat sgridc.dat addr.dat rtn.dat alegend.dat; do
    expect "./usr/lib/fernvale/$data"
done
expect "./usr/bin/fernvale -> ../lib/fernvale/fernvale"
expect "./usr/bin/fernvale-check -> ../lib/fernvale/fernvale-check"
expect "./usr/share/applications/fernvale.desktop"
expect "./usr/share/metainfo/org.fernvale.fernvale.metainfo.xml"
expect "./usr/share/icons/hicolor/scalable/apps/fernvale.svg"
for size in 16 24 32 48 64 128 256; do
    expect "./usr/share/icons/hicolor/${size}x${size}/apps/fernvale.png"
done
expect "./usr/share/man/man1/fernvale.1.gz"
expect "./usr/share/man/man1/fernvale-check.1.gz"
expect "./usr/share/doc/fernvale/guide/index.html"
expect "./usr/share/doc/fernvale/guide/guide.css"
# Nothing of the build tree's ready-to-run folder beyond what is listed above.
grep -q -e 'temp0a0' -e 'Fernvale.ini' -e '/\.' "$work/contents" && fail "the package holds run-time files"

# What the files hold.
dpkg-deb -x "$deb" "$work/root"
grep -q -a 'SO!#SZ2D2F' "$work/root/usr/lib/fernvale/fernvale" && fail "the packaged program holds a passphrase record"
for size in 16 24 32 48 64 128 256; do
    file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/fernvale.png" |
        grep -q "PNG image data, $size x $size," || fail "the ${size}-pixel icon is not a $size x $size PNG"
done
for page in fernvale fernvale-check; do
    zcat "$work/root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH $(echo "$page" | tr a-z A-Z) 1 .*Fernvale $version" ||
        fail "the manual page $page.1 has no header with version $version"
done
[ "$("$work/root/usr/lib/fernvale/fernvale" --version)" = "fernvale $version" ] || fail "the packaged fernvale --version"
[ "$("$work/root/usr/lib/fernvale/fernvale-check" --version)" = "fernvale-check $version" ] ||
    fail "the packaged fernvale-check --version"
grep -q '<h1' "$work/root/usr/share/doc/fernvale/guide/index.html" || fail "the guide has no heading"

# The menu entry names the installed command by its full path.
desktop-file-validate "$work/root/usr/share/applications/fernvale.desktop" || fail "the .desktop file is not valid"
grep -q -x 'Exec=/usr/bin/fernvale' "$work/root/usr/share/applications/fernvale.desktop" ||
    fail "the menu entry does not start /usr/bin/fernvale"

# No path of the build machine in any installed file: the program finds its guide relative to
# its own folder, whatever prefix the build was configured for.
for place in "$build" "$source"; do
    found=$(grep -r -l -a -F "$place" "$work/root" || true)
    [ -z "$found" ] || fail "installed files name the build machine's $place: $found"
done

# The copyright file: machine-readable, Fernvale under the GPL-3+, and the licence of every
# library the packaged programs link named beside it.
copyright="$work/root/usr/share/doc/fernvale/copyright"
head -n1 "$copyright" | grep -q -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
grep -q -x 'License: GPL-3+' "$copyright" || fail "the copyright file does not name the GPL-3+"
for program in fernvale fernvale-check; do
    for library in $(readelf -d "$work/root/usr/lib/fernvale/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\.so.*\]/\1/p'); do
        grep -q -w -F -- "$library" "$copyright" || fail "the copyright file does not name $library, which $program links"
    done
done

# The changelog is NEWS.md in the Debian changelog's format: every version of NEWS.md, newest
# first, the newest the package's; the metainfo lists the same releases.
zcat "$work/root/usr/share/doc/fernvale/changelog.gz" >"$work/changelog"
news_versions=$(sed -n 's/^## \([0-9][^ ]*\) .*/\1/p' "$source/NEWS.md")
[ "$(echo "$news_versions" | head -n1)" = "$version" ] || fail "NEWS.md's newest version is not the package's $version"
changelog_versions=$(dpkg-parsechangelog -l "$work/changelog" --all -S Version) || fail "changelog.gz cannot be parsed"
[ "$(echo "$changelog_versions" | tr -s ' \n' ' ')" = "$(echo "$news_versions" | tr -s ' \n' ' ')" ] ||
    fail "changelog.gz has versions '$changelog_versions', NEWS.md '$news_versions'"
grep -q -F -- "$(sed -n 's/^- //p' "$source/NEWS.md" | head -n1 | cut -c1-40)" "$work/changelog" ||
    fail "changelog.gz does not carry NEWS.md's items"
metainfo="$work/root/usr/share/metainfo/org.fernvale.fernvale.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the metainfo names no project licence"
for listed in $news_versions; do
    grep -q "<release version=\"$listed\"" "$metainfo" || fail "the metainfo has no release $listed"
done

# The guide is registered with doc-base at its installed place.
docbase="$work/root/usr/share/doc-base/fernvale"
grep -q -x 'Index: /usr/share/doc/fernvale/guide/index.html' "$docbase" || fail "doc-base: $(cat "$docbase")"

# lintian: no error and no warning (informational tags are shown, not counted).
status=0
lintian --fail-on error,warning --tag-display-limit 0 --display-info "$deb" >"$work/lintian" 2>&1 || status=$?
cat "$work/lintian"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings, or did not run (status $status)"
grep -q -E '^[EW]: ' "$work/lintian" && fail "lintian reports errors or warnings"

echo "PASS"
