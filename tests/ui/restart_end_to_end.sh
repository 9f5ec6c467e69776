#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The first-start restart of the real program, on a copy of the installation folder under a
# private X server: the passphrase panel, OK, the restart through temp0a0.exe, and the next runs.
# Usage: restart_end_to_end.sh INSTALLATION_FOLDER   (run through desktop_session.sh; exit 77: skipped)
set -euo pipefail

stage=$1
for tool in xdotool import; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
started=()
# Whether a process has ended (a zombie counts as ended).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
cleanup() {
    # The programs first, while their display still exists.
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        pid=${started[i]}
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do ended "$pid" && break; sleep 0.1; done
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    tail -n 20 "$work"/*.log 2>/dev/null || true
    exit 1
}

# Waits up to 20 seconds for a command to succeed.
wait_for() {
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

cp -r "$stage"/. "$work/inst"
mkdir -p "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# The display of desktop_session.sh, which starts it with its window manager and stops both.
[ -n "${FERNVALE_DESKTOP_SESSION:-}" ] || { echo "skipped: run it through desktop_session.sh"; exit 77; }
export DISPLAY="$FERNVALE_DESKTOP_SESSION"

program="$work/inst/fernvale"
passphrase='Secret pass'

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
has_window() { [ -n "$(window_of "$1")" ]; }

# The colour at a point of the main window's client area (below the menu bar).
colour_at() {
    local w=$1 x=$2 y=$3 height
    height=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')
    import -window "$w" -crop "1x1+$x+$((height - 419 + y))" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# Waits until the window shows the colour at the point; remembers what it saw.
seen=""
shows_colour() {
    local c
    c=$(colour_at "$1" "$2" "$3")
    case " $seen " in *" $c "*) ;; *) seen="$seen $c" ;; esac
    [ "$c" = "$4" ]
}
panel='#E7DFAD'      # the passphrase panel
background='#C0B090' # the main window's background, left of the Close button

# First start: no passphrase, the panel covers the window.
"$program" >"$work/a.log" 2>&1 &
a=$!
started+=("$a")
wait_for has_window "$a" || fail "the first run shows no window"
wa=$(window_of "$a")
seen=""
wait_for shows_colour "$wa" 10 360 "$panel" || fail "no passphrase panel at the first start (saw$seen)"

# A passphrase typed with blanks around it; Enter stores it and restarts.
xdotool mousemove --window "$wa" 400 $(( $(xdotool getwindowgeometry --shell "$wa" | sed -n 's/^HEIGHT=//p') - 419 + 266 )) click 1
xdotool type --delay 20 "  $passphrase  "
# Enter goes on to "Confirm", where the passphrase is typed again.
xdotool key Return
xdotool type --delay 20 "  $passphrase  "
xdotool key Return
wait "$a" || fail "the first run did not end cleanly"

wait_for window_pid "$a" >/dev/null || fail "no restarted window"
b=$(window_pid "$a")
started+=("$b")
[ "$(tr '\0' '\n' < "/proc/$b/cmdline" | sed -n 2p)" = deltemp ] || fail "the restarted run has no deltemp argument"
wait_for test ! -e "$work/inst/temp0a0.exe" || fail "temp0a0.exe was left behind"
wait_for has_window "$b" || fail "the restarted run shows no window"
wb=$(window_of "$b")
seen=""
wait_for shows_colour "$wb" 10 360 "$background" || fail "the restarted run still asks for a passphrase (saw$seen)"

# The stored passphrase is the trimmed one: the store and standard input give the same number.
from_store=$("$work/inst/fernvale-check" verify --folder "$work/inst" --payee Acme --amount 12.00 --date 12/12/2026)
from_stdin=$(printf '%s\n' "$passphrase" | "$work/inst/fernvale-check" verify --folder "$work/inst" \
    --payee Acme --amount 12.00 --date 12/12/2026 --passphrase-stdin)
[ "$from_store" = "$from_stdin" ] || fail "stored passphrase differs: $from_store / $from_stdin"
[ "$(stat -c %a "$program")" = 700 ] || fail "the program holding the passphrase is readable by others"
# Neither the passphrase nor its base32 text is in any file but the program.
encoded=$(printf %s "$passphrase" | base32 | tr -d '=\n')
leaks=$(grep -rl -e "$passphrase" -e "$encoded" "$work" 2>/dev/null | grep -vx "$program" || true)
[ -z "$leaks" ] || fail "the passphrase reached other files: $leaks"

kill "$b"
wait_for ended "$b" || fail "the restarted run did not end"

# The next start reads the stored passphrase: no panel, and the program still runs.
"$program" >"$work/c.log" 2>&1 &
c=$!
started+=("$c")
wait_for has_window "$c" || fail "the next run shows no window ($(ended "$c" && echo ended || echo running))"
wc=$(window_of "$c")
seen=""
wait_for shows_colour "$wc" 10 360 "$background" || fail "the next run asks for a passphrase again (saw$seen)"
kill "$c"
wait "$c" 2>/dev/null || true

# What a kill in the middle of the restart leaves, started again. The record as the first run
# appends it: start marker, base32 value, end marker.
record() { printf 'SO!#SZ2D2F\266%sEO!#SZ2D2F' "$encoded"; }
fresh_installation() {
    rm -rf "$work/inst"
    cp -r "$stage"/. "$work/inst"
}
# Starts the program with the given arguments and checks the colour its window settles on.
starts_showing() {
    local colour=$1 what=$2 pid w
    shift 2
    "$@" >>"$work/c.log" 2>&1 &
    pid=$!
    started+=("$pid")
    wait_for window_pid >/dev/null || fail "$what: no window"
    pid=$(window_pid)
    started+=("$pid")
    w=$(window_of "$pid")
    seen=""
    wait_for shows_colour "$w" 10 360 "$colour" || fail "$what: wrong panel state (saw$seen)"
    kill "$pid"
    wait_for ended "$pid" || fail "$what: did not end"
}

# Killed after temp0a0.exe was written, or in the temporary copy before it replaced the program.
fresh_installation
{ cat "$program"; record; } >"$work/inst/temp0a0.exe"
chmod 700 "$work/inst/temp0a0.exe"
starts_showing "$panel" "killed before the replacement" "$program"
[ ! -e "$work/inst/temp0a0.exe" ] || fail "the leftover temporary copy was not removed"

# Killed in the temporary copy after it replaced the program, before starting it.
fresh_installation
{ cat "$program"; record; } >"$work/inst/temp0a0.exe"
chmod 700 "$work/inst/temp0a0.exe"
cp -p "$work/inst/temp0a0.exe" "$program.new" && mv "$program.new" "$program"
starts_showing "$background" "killed after the replacement" "$program"
[ ! -e "$work/inst/temp0a0.exe" ] || fail "the leftover temporary copy was not removed"

# The temporary copy's own run, as the first run starts it: it replaces the program and starts it
# with "deltemp", which removes the copy.
fresh_installation
{ cat "$program"; record; } >"$work/inst/temp0a0.exe"
chmod 700 "$work/inst/temp0a0.exe"
starts_showing "$background" "the temporary copy's run" "$work/inst/temp0a0.exe" '"fernvale"'
[ ! -e "$work/inst/temp0a0.exe" ] || fail "temp0a0.exe was left behind"
tail -c 40 "$program" | grep -q "$encoded" || fail "the temporary copy did not replace the program"

echo "PASS"
