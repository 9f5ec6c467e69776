#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` never installs a program that stored a passphrase into itself: the program as
# linked (in the build's link folder) is refused when it carries one, and installs when it does
# not. The test gives the linked program a passphrase record for its duration and restores it.
# Usage: install_refuses_stored_passphrase.sh BUILD_FOLDER LINKED_PROGRAM
set -euo pipefail

build=$1
program=$2
work=$(mktemp -d)
saved="$work/fernvale.saved"
cp -p "$program" "$saved"
cleanup() {
    cp -p "$saved" "$program.restoring" && mv -f "$program.restoring" "$program"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    cat "$work"/*.log 2>/dev/null | tail -n 20 || true
    exit 1
}

# As linked: it installs.
cmake --install "$build" --prefix "$work/clean" >"$work/clean.log" 2>&1 || fail "the program as linked did not install"
[ -x "$work/clean/lib/fernvale/fernvale" ] || fail "no program installed"

# With a passphrase record appended, as the program stores one: refused, and nothing of it installed.
printf 'SO!#SZ2D2F\266%sEO!#SZ2D2F' "$(printf 'Install pass' | base32 | tr -d '=\n')" >>"$program"
if cmake --install "$build" --prefix "$work/tagged" >"$work/tagged.log" 2>&1; then
    fail "a program carrying a passphrase was installed"
fi
grep -q "carries a stored passphrase" "$work/tagged.log" || fail "the refusal does not say why"
[ ! -e "$work/tagged/lib/fernvale/fernvale" ] || fail "the program was installed all the same"
if grep -r -q -a 'SO!#SZ2D2F' "$work/tagged" 2>/dev/null; then
    fail "the passphrase record reached the installation"
fi
echo "ok"
