#!/usr/bin/env bash
# Builds the whole suite (core, tools, windows) with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan-ubsan preset) and runs it: any report fails. Leak checking is on for every test;
# tests/lsan-suppressions.txt names only what Qt, fontconfig and the X libraries allocate once
# and keep for the whole process. scripts/test.sh runs this after the ordinary tests.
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
echo "sanitizer build $((built - started))s, tests $(($(date +%s) - built))s"
