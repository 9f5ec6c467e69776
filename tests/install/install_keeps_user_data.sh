#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An installation made with `cmake --install`, as scripts/run.sh makes one into ~/.local: it never
# ships the passphrase that the build tree's ready-to-run program stored into itself, the
# installed program runs from the user's own copy, and installing again (a rebuild, a new clone,
# an updated program) keeps the user's passphrase and check register.
# Usage: install_keeps_user_data.sh BUILD_FOLDER READY_TO_RUN_FOLDER
# (exit 77: skipped, no Xvfb, xdotool or import)
set -euo pipefail

build=$1
stage=$2
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
started=()
stage_saved=""
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
cleanup() {
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do ended "$pid" && break; sleep 0.1; done
        wait "$pid" 2>/dev/null || true
    done
    # The build tree's ready-to-run program as it was before the test gave it a passphrase.
    if [ -n "$stage_saved" ]; then
        cp -p "$stage_saved" "$stage/.fernvale.restoring" && mv -f "$stage/.fernvale.restoring" "$stage/fernvale"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    tail -n 20 "$work"/*.log 2>/dev/null || true
    exit 1
}
wait_for() {
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

mkdir -p "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
prefix="$work/prefix"
installed="$prefix/lib/fernvale"
copy="$XDG_DATA_HOME/fernvale"
passphrase='Install pass'
encoded=$(printf %s "$passphrase" | base32 | tr -d '=\n')
# A passphrase record as the program appends it: start marker, base32 value, end marker.
record() { printf 'SO!#SZ2D2F\266%sEO!#SZ2D2F' "$encoded"; }
has_record() { grep -q -a 'SO!#SZ2D2F' "$1"; }

# 1. The build tree's ready-to-run program holds a passphrase, as after its user's first start.
stage_saved="$work/stage-program"
cp -p "$stage/fernvale" "$stage_saved"
{ cat "$stage_saved"; record; } >"$stage/.fernvale.recorded"
chmod 700 "$stage/.fernvale.recorded"
mv -f "$stage/.fernvale.recorded" "$stage/fernvale"
has_record "$stage/fernvale" || fail "could not give the ready-to-run program a record"

# 2. The installation never carries it: the program is installed as built.
cmake --install "$build" --prefix "$prefix" >"$work/install1.log" || fail "cmake --install failed"
[ -f "$installed/fernvale" ] || fail "no program in $installed"
[ -f "$installed/fernvale.installation" ] || fail "the installation is not marked"
has_record "$installed/fernvale" && fail "the installed program holds the build tree's passphrase record"
grep -q -a "$encoded" "$installed/fernvale" && fail "the installed program holds the passphrase"
[ "$("$prefix/bin/fernvale" --version)" = "$("$stage_saved" --version)" ] || fail "fernvale --version differs"
"$prefix/bin/fernvale-check" --version | grep -q '^fernvale-check [0-9]' || fail "fernvale-check --version"
set +e
"$prefix/bin/fernvale-check" verify --payee Acme --amount 12.00 --date 12/12/2026 >"$work/verify0.log" 2>&1
status=$?
set -e
[ "$status" = 2 ] || fail "the fresh installation answers verify with $status instead of 2 (no passphrase)"
# What the installation folder holds now; no run of the program may change it.
snapshot() { (cd "$installed" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
snapshot >"$work/installed.before"

# A private X server.
for _ in $(seq 20); do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    server=$!
    export DISPLAY=":$number"
    if wait_for xdotool getdisplaygeometry >/dev/null 2>&1 && ! ended "$server"; then
        started+=("$server")
        break
    fi
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    unset DISPLAY
done
[ -n "${DISPLAY:-}" ] || fail "no X server"

# The process id of the one visible Fernvale main window other than $1, once it exists.
window_pid() {
    local w pid
    for w in $(xdotool search --onlyvisible --name '^Fernvale$' 2>/dev/null); do
        pid=$(xdotool getwindowpid "$w" 2>/dev/null) || continue
        if [ "$pid" != "${1:-}" ]; then echo "$pid"; return 0; fi
    done
    return 1
}
window_of() { xdotool search --onlyvisible --pid "$1" --name '^Fernvale$' 2>/dev/null | head -n1; }
height_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }
# The colour at a point of the main window's client area (below the menu bar).
colour_at() {
    import -window root -crop "1x1+$2+$(($(height_of "$1") - 419 + $3))" -depth 8 txt:- |
        grep -o '#[0-9A-F]\{6\}' | head -n1
}
seen=""
shows_colour() {
    local c
    c=$(colour_at "$1" "$2" "$3")
    case " $seen " in *" $c "*) ;; *) seen="$seen $c" ;; esac
    [ "$c" = "$4" ]
}
panel='#E7DFAD'      # the passphrase panel
background='#C0B090' # the main window's background, left of the Close button

# Starts the installed command; its run hands over to the user's copy, whose window is returned
# in the variables pid and win.
start_installed() {
    local first
    "$prefix/bin/fernvale" >>"$work/run.log" 2>&1 &
    first=$!
    started+=("$first")
    wait_for window_pid >/dev/null || fail "$1: no window"
    pid=$(window_pid)
    started+=("$pid")
    [ "$(readlink "/proc/$pid/exe")" = "$copy/fernvale" ] || fail "$1: runs $(readlink "/proc/$pid/exe"), not the user's copy"
    win=$(window_of "$pid")
}
stop() {
    kill "$1"
    wait_for ended "$1" || fail "the program did not end"
}

# 3. The first start: the user's copy is made, asks for the passphrase and stores it.
start_installed "first start"
seen=""
wait_for shows_colour "$win" 10 360 "$panel" || fail "no passphrase panel at the first start (saw$seen)"
xdotool mousemove --window "$win" 400 $(($(height_of "$win") - 419 + 266)) click 1
xdotool type --delay 20 "$passphrase"
# Enter goes on to "Confirm", where the passphrase is typed again.
xdotool key Return
xdotool type --delay 20 "$passphrase"
xdotool key Return
wait_for ended "$pid" || fail "the first run did not end after the passphrase"
wait_for window_pid "$pid" >/dev/null || fail "no restarted window"
pid=$(window_pid "$pid")
started+=("$pid")
win=$(window_of "$pid")
seen=""
wait_for shows_colour "$win" 10 360 "$background" || fail "the restarted run still asks (saw$seen)"
has_record "$copy/fernvale" || fail "the user's copy holds no passphrase"
stop "$pid"

# 4. A legend row, recorded by the installed tool in the user's data (a test PDF, not a printer).
"$prefix/bin/fernvale-check" print --pdf "$work/check.pdf" --amount 12 --payee "Acme Rent" --number 1001 \
    --date 2026-03-07 >"$work/print.log" 2>&1 || fail "fernvale-check print failed"
grep -q -a "Acme Rent" "$copy/sgrid.dat" || fail "the check was not recorded in the user's legend"
legend=$(sha256sum <"$copy/sgrid.dat")
from_store=$("$prefix/bin/fernvale-check" verify --payee Acme --amount 12.00 --date 12/12/2026)
from_stdin=$(printf '%s\n' "$passphrase" | "$prefix/bin/fernvale-check" verify --payee Acme --amount 12.00 \
    --date 12/12/2026 --passphrase-stdin)
[ "$from_store" = "$from_stdin" ] || fail "the installed tool reads another passphrase: $from_store / $from_stdin"

snapshot >"$work/installed.after"
cmp -s "$work/installed.before" "$work/installed.after" || fail "a run changed the installation folder"

# 5. Installing again, over the old installation and into a fresh prefix folder, then an
#    updated program: each time the user's copy keeps its passphrase and the register.
check_kept() {
    start_installed "$1"
    seen=""
    wait_for shows_colour "$win" 10 360 "$background" || fail "$1: the passphrase panel is back (saw$seen)"
    stop "$pid"
    [ "$(sha256sum <"$copy/sgrid.dat")" = "$legend" ] || fail "$1: the legend changed"
    [ "$("$prefix/bin/fernvale-check" verify --payee Acme --amount 12.00 --date 12/12/2026)" = "$from_store" ] ||
        fail "$1: the verification number changed"
}
cmake --install "$build" --prefix "$prefix" >"$work/install2.log" || fail "the second cmake --install failed"
check_kept "installed again"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install3.log" || fail "the third cmake --install failed"
check_kept "installed anew"
# An updated program differs from the one the copy was made of: the copy takes it.
printf 'an updated build' >>"$installed/fernvale"
check_kept "updated"
tail -c 200 "$copy/fernvale" | grep -q -a 'an updated build' || fail "the user's copy did not take the updated program"
has_record "$installed/fernvale" && fail "a run wrote into the installed program"

echo "PASS"
