#!/usr/bin/env bash
# Builds the whole suite (core, Qt adapters, tools, windows) with AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan-ubsan preset: -O1, no benchmarks, no style checks) and runs
# it; any report fails the test. Leak checking is on; tests/lsan-suppressions.txt names only what
# system libraries (Qt, fontconfig, the X and CUPS libraries) allocate once and keep for the whole
# process. scripts/test.sh runs this after the ordinary tests, with the private CUPS server
# already running.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
bash scripts/build.sh asan-ubsan
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
ctest --preset asan-ubsan --parallel "$(nproc)"
echo "sanitizer build $((built - started)) s, tests $(($(date +%s) - built)) s"
