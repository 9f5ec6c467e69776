#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures Fernvale's hot paths against the least work that does the same job, in one run, and
# prints each as a ratio with its goal. Every ratio is the median over pairs of runs taken
# alternately (A, B, A, B, ...), so that the load of a shared machine falls on both sides alike.
#
#   scripts/bench-ratios.sh [RUNS]      RUNS pairs per ratio (default 7, at least 5)
#
# Start-up runs under a private Xvfb server when there is one (else the offscreen platform); the
# rest needs no display. The builds come from the dev preset.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-7}"
((runs >= 5)) || { echo "use at least 5 runs" >&2; exit 2; }

cmake --preset dev >/dev/null
cmake --build --preset dev --parallel "$(nproc)" --target bench_ratio_runner bench_floor_probe \
    bench_main_window_startup bench_floor_window bench_bare_window bench_bare_pdf fernvale-check fernvale-defaults \
    >/dev/null

build=build/dev
runner="$build/bench/bench_ratio_runner"
probe="$build/bench/bench_floor_probe"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load average at start: $(load) on $(nproc) cores"

# Two installations, as fernvale-defaults writes a new one: the shipped legend of 21 empty rows,
# and the same with a legend of 100,000 rows. Each holds a copy of the start-up probe with a
# passphrase record appended, stripped like an installed program (the store reads the whole image).
# The window start-up is compared with is stripped alike.
rows=100000
for name in default large; do
    mkdir -p "$work/$name"
    "$build/src/tools/fernvale-defaults/fernvale-defaults" "$work/$name" >/dev/null
    cp "$build/bench/bench_main_window_startup" "$work/$name/"
    strip "$work/$name/bench_main_window_startup"
    printf 'SO!#SZ2D2F\266JBSWY3DPEO!#SZ2D2F' >>"$work/$name/bench_main_window_startup"
done
cp "$build/bench/bench_floor_window" "$work/"
strip "$work/bench_floor_window"
"$probe" make-legend "$work/large" "$rows"
"$probe" make-archive "$work/alegend.dat" 100000
"$probe" make-signature "$work/SigEnc.bmp" $((10 * 1024 * 1024)) "Hancock 1776"
legend_bytes=$(stat -c %s "$work/large/sgrid.dat")

if command -v Xvfb >/dev/null; then
    display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
    export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
    platform="Xvfb"
else
    export QT_QPA_PLATFORM=offscreen
    platform="offscreen"
fi
export XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# The floor windows get the main window's size.
size=$("$work/default/bench_main_window_startup" 3>&1 >/dev/null 2>/dev/null | sed -n 's/^size //p')
width=${size% *}
height=${size#* }

results=()
measure() { # label goal-text goal-test -- A... --- B...; an empty goal-test: a figure without a goal
    local label=$1 goal=$2 test=$3
    shift 3
    local line
    line=$("$runner" "$runs" "$label" "$@" 2>"$work/$label.err") || {
        cat "$work/$label.err" >&2
        results+=("$label|-|-|failed|$goal|no")
        return
    }
    local a b ratio self
    a=$(sed -n 's/.* a=\([0-9.]*\).*/\1/p' <<<"$line")
    b=$(sed -n 's/.* b=\([0-9.]*\).*/\1/p' <<<"$line")
    ratio=$(sed -n 's/.* ratio=\([0-9.]*\).*/\1/p' <<<"$line")
    self=$(sed -n 's/.* a-self=\([0-9.]*\).*/\1/p' <<<"$line")
    local met=no
    if [ -z "$test" ]; then
        met=-
    elif awk -v r="$ratio" -v s="${self:-0}" "BEGIN { exit !($test) }"; then
        met=yes
    fi
    results+=("$label|$a|$b|$ratio|$goal|$met${self:+ (own work ${self} ms)}")
}

# Start-up against a window with the main window's kinds of widget (menu bar, line edits, combo
# box, calendar, table of 21 rows), which loads the fonts, style and calendar any such window needs;
# that floor itself against an empty window, for information.
measure start-large "<= 1.3" "r <= 1.3" -- "$work/large/bench_main_window_startup" --- \
    "$work/bench_floor_window" "$width" "$height"
measure start-default "<= 1.15" "r <= 1.15" -- "$work/default/bench_main_window_startup" --- \
    "$work/bench_floor_window" "$width" "$height"
measure floor-window "-" "" -- "$work/bench_floor_window" "$width" "$height" --- \
    "$build/bench/bench_bare_window" "$width" "$height"
measure legend "<= 8, < 30 ms" "r <= 8 && s < 30" -- "$probe" legend "$work/large" --- wc -l "$work/large/sgrid.dat"
measure sort "<= 1" "r <= 1" -- "$probe" sort "$work/alegend.dat" --- sort -f "$work/alegend.dat"
# Speed, not time: nettle's time over Fernvale's.
measure decrypt ">= 0.8" "r >= 0.8" -- "$probe" nettle-decrypt "$work/SigEnc.bmp" "Hancock 1776" --- \
    "$probe" decrypt "$work/SigEnc.bmp" "Hancock 1776"
QT_QPA_PLATFORM=offscreen measure check-pdf "<= 1.2" "r <= 1.2" -- "$build/fernvale/fernvale-check" print \
    --pdf "$work/check.pdf" --no-record --amount 1234.50 --payee "Acme Supply Company" --memo Rent \
    --number 1001 --date 2026-03-07 --folder "$work/default" --- "$build/bench/bench_bare_pdf" "$work/bare.pdf"

# Memory: the main window with the large legend and with the default one, alternately, once the
# first validation and balance have run; the median difference over the legend file's size.
rss_large=() rss_default=() heap_large=() heap_default=()
for _ in $(seq "$runs"); do
    for name in large default; do
        report=$("$work/$name/bench_main_window_startup" --memory 3>&1 >/dev/null 2>/dev/null)
        rss=$(sed -n 's/^rss-kb //p' <<<"$report")
        heap=$(sed -n 's/^heap-bytes //p' <<<"$report")
        if [ "$name" = large ]; then rss_large+=("$rss"); heap_large+=("$heap"); else rss_default+=("$rss"); heap_default+=("$heap"); fi
    done
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
rss_ratio=$(awk -v a="$(median "${rss_large[@]}")" -v b="$(median "${rss_default[@]}")" -v f="$legend_bytes" \
    'BEGIN { printf "%.2f", (a - b) * 1024 / f }')
heap_ratio=$(awk -v a="$(median "${heap_large[@]}")" -v b="$(median "${heap_default[@]}")" -v f="$legend_bytes" \
    'BEGIN { printf "%.2f", (a - b) / f }')
rss_mb=$(awk -v a="$(median "${rss_large[@]}")" -v b="$(median "${rss_default[@]}")" 'BEGIN { printf "%.1f", (a - b) / 1024 }')
heap_mb=$(awk -v a="$(median "${heap_large[@]}")" -v b="$(median "${heap_default[@]}")" 'BEGIN { printf "%.1f", (a - b) / 1048576 }')
file_mb=$(awk -v f="$legend_bytes" 'BEGIN { printf "%.1f", f / 1048576 }')
met() { awk -v r="$1" 'BEGIN { exit !(r <= 2) }' && echo yes || echo no; }
results+=("memory-resident|${rss_mb} MB|${file_mb} MB|$rss_ratio|<= 2|$(met "$rss_ratio")")
results+=("memory-heap|${heap_mb} MB|${file_mb} MB|$heap_ratio|<= 2|$(met "$heap_ratio")")

echo "start-up on $platform, window ${width}x${height}; legend of $rows rows ($legend_bytes bytes); $runs pairs each"
printf '%-16s %12s %12s %8s %14s  %s\n' measure fernvale floor ratio goal met
for row in "${results[@]}"; do
    IFS='|' read -r label a b ratio goal met <<<"$row"
    printf '%-16s %12s %12s %8s %14s  %s\n' "$label" "$a" "$b" "$ratio" "$goal" "$met"
done
echo "times in milliseconds (medians); decrypt: nettle's time over Fernvale's, so higher is faster"
echo "floor-window: the window start-up is compared with, against an empty window (no goal)"
echo "load average at end: $(load)"
