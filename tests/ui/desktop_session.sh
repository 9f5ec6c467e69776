#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private X server with a window manager (openbox), so that activation,
# focus and stay-on-top behave as on a desktop. Both are stopped when the command ends, however
# it ends; the command's exit status is this script's.
# Usage: desktop_session.sh COMMAND [ARGUMENT...]   (exit 77: skipped, Xvfb or openbox missing)
set -euo pipefail

for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
server=""
manager=""
# Whether a process has ended (a zombie counts as ended).
ended() { [ ! -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do ended "$pid" && break; sleep 0.1; done
    ended "$pid" || kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    # The window manager first, while its display still exists; the X server last.
    stop "$manager"
    stop "$server"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to 20 seconds for a command to succeed.
wait_for() {
    for _ in $(seq 200); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# A display number of our own: servers of other sessions on this machine may hold the low ones
# (and the abstract sockets behind them) without a lock file that we can see.
for _ in $(seq 20); do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 1366x768x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
    server=$!
    export DISPLAY=":$number"
    if wait_for xdotool getdisplaygeometry >/dev/null 2>&1 && ! ended "$server"; then
        break
    fi
    stop "$server"
    server=""
    unset DISPLAY
done
[ -n "$server" ] || { echo "FAIL: no X server"; cat "$work/xvfb.log"; exit 1; }

# The window manager, with its own empty configuration folder so no user's settings apply.
mkdir -p "$work/config"
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
has_manager() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for has_manager || { echo "FAIL: openbox did not start"; cat "$work/openbox.log"; exit 1; }

export QT_QPA_PLATFORM=xcb FERNVALE_DESKTOP_SESSION="$DISPLAY"
status=0
"$@" || status=$?
exit "$status"
