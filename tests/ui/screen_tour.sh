#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of every window on a 1366x768 screen with a window manager, at 100 %, 125 %,
# 150 % and 200 % scale: bash screen_tour.sh <ui_screen_tour program> <folder for the pictures>
set -euo pipefail
tour=$1
out=$2
command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v import >/dev/null || {
    echo "Xvfb, openbox and ImageMagick's import are needed" >&2
    exit 77
}
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$wm" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT
sleep 1
DISPLAY=$display openbox >/dev/null 2>&1 &
wm=$!
sleep 1
for scale in 1 1.25 1.5 2; do
    mkdir -p "$out/$scale"
    DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$tour" "$out/$scale"
done
