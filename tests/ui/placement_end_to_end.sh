#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window's placement and check marks in Fernvale.ini, with the real program under a
# private X server: restored at start (and brought back onto the screen), written when the
# session ends (SIGTERM) and when the window is closed; the passphrase box is never written.
# Usage: placement_end_to_end.sh INSTALLATION_FOLDER   (run through desktop_session.sh; exit 77: skipped)
set -euo pipefail

stage=$1
for tool in xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
started=()
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
cleanup() {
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
    [ -f "$ini" ] && { echo "--- Fernvale.ini:"; cat "$ini"; }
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

cp -r "$stage"/. "$work/inst"
mkdir -p "$work/home"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

# The display of desktop_session.sh, which starts it with its window manager and stops both.
[ -n "${FERNVALE_DESKTOP_SESSION:-}" ] || { echo "skipped: run it through desktop_session.sh"; exit 77; }
export DISPLAY="$FERNVALE_DESKTOP_SESSION"

# A passphrase is stored, so the main window shows its controls rather than the passphrase panel.
program="$work/inst/fernvale"
encoded=$(printf %s 'Secret pass' | base32 | tr -d '=\n')
printf 'SO!#SZ2D2F\266%sEO!#SZ2D2F' "$encoded" >>"$program"
ini="$work/inst/Fernvale.ini"

window_of() { xdotool search --onlyvisible --pid "$1" --name '^Fernvale$' 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_of "$1")" ]; }
# The window's position as Fernvale.ini keeps it: its frame's corner. Under a window manager that
# is the client area's corner on the screen less the frame's left and top extents (xwininfo tells
# the first, _NET_FRAME_EXTENTS the second); without one the frame is the window.
position() {
    local x y left=0 top=0 extents
    x=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left Y: *//p')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.*= //p')
    if [ -n "$extents" ]; then
        IFS=', ' read -r left _ top _ <<<"$extents"
    fi
    echo "$((x - left)),$((y - top))"
}
is_at() { [ "$(position "$1")" = "$2" ]; }
# The settings file holds the line exactly (CR LF ended).
holds() { grep -qxF "$1"$'\r' "$ini"; }

start() {
    "$program" >>"$work/run.log" 2>&1 &
    pid=$!
    started+=("$pid")
    wait_for has_window "$pid" || fail "no window"
    w=$(window_of "$pid")
}
# Moves the window as a user's drag would. Qt learns the new place from the X server's notice,
# which it handles a moment after the server has moved the window; there is nothing of the
# program's to wait on for that, hence the short pause.
move_to() {
    xdotool windowmove "$w" "$1" "$2"
    wait_for is_at "$w" "$1,$2" || fail "the window did not move to $1,$2"
    sleep 1
}

# An older installation's file: the passphrase box's text, a tick removed, another section.
printf '[Form1]\r\nLeft=200\r\nTop=150\r\nIncludeacc1.Checked=FALSE\r\nEdit4.Text=old secret\r\n[Other]\r\nKeep=this\r\n' >"$ini"

# The stored place is restored; SIGTERM (the end of the session) writes the new one.
start
wait_for is_at "$w" "200,150" || fail "not restored at 200,150 but at $(position "$w")"
move_to 320 240
kill -TERM "$pid"
wait_for ended "$pid" || fail "SIGTERM did not end the program"
wait "$pid" || fail "the program did not end cleanly after SIGTERM"
holds "Left=320" && holds "Top=240" || fail "SIGTERM did not save the placement"
holds "Includeacc1.Checked=FALSE" || fail "the tick was not kept"
holds "Keep=this" || fail "another section was lost"
! grep -qi -e secret -e edit4 "$ini" || fail "the passphrase box reached Fernvale.ini"

# The next start comes back there; the Close button writes the place it was moved to.
start
wait_for is_at "$w" "320,240" || fail "not restored at 320,240 but at $(position "$w")"
move_to 400 300
height=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')
xdotool mousemove --window "$w" 100 $((height - 419 + 376)) click 1
wait_for ended "$pid" || fail "Close did not end the program"
wait "$pid" || fail "the program did not end cleanly after Close"
holds "Left=400" && holds "Top=300" || fail "Close did not save the placement"
holds "Includeacc1.Checked=FALSE" || fail "the tick was not kept"

# A place off every screen (a monitor unplugged) comes back onto the screen.
printf '[Form1]\r\nLeft=3000\r\nTop=2000\r\n' >"$ini"
start
inside() {
    local x y
    IFS=, read -r x y <<<"$(position "$w")"
    [ "$x" -ge 0 ] && [ "$x" -le $((1280 - 64)) ] && [ "$y" -ge 0 ] && [ "$y" -le $((800 - 24)) ]
}
wait_for inside || fail "the window stays off the screen at $(position "$w")"
kill -TERM "$pid"
wait "$pid" || fail "the program did not end cleanly after SIGTERM"

# Placed at 248,154 at 100 %, it comes back at 150 % and at 200 % wholly on the 1366x768 screen
# with its frame: moved at 150 %, where it fits; at 200 %, where it does not, smaller and scrolling.
whole() {
    local x y width height left=0 right=0 top=0 bottom=0 extents
    IFS=, read -r x y <<<"$(position "$w")"
    width=$(xwininfo -id "$w" | sed -n 's/^ *Width: *//p')
    height=$(xwininfo -id "$w" | sed -n 's/^ *Height: *//p')
    extents=$(xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.*= //p')
    if [ -n "$extents" ]; then
        IFS=', ' read -r left right top bottom <<<"$extents"
    fi
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + left + width + right)) -le 1366 ] &&
        [ $((y + top + height + bottom)) -le 768 ]
}
for scale in 1.5 2; do
    printf '[Form1]\r\nLeft=248\r\nTop=154\r\n' >"$ini"
    QT_SCALE_FACTOR=$scale start
    wait_for whole || fail "at $scale the window is not wholly on the screen: $(position "$w"), $(xwininfo -id "$w" | grep -E 'Width|Height' | tr -s ' \n' ' ')"
    kill -TERM "$pid"
    wait "$pid" || fail "the program did not end cleanly after SIGTERM"
done

echo "PASS"
