#!/usr/bin/env bash
# Builds the core's tests and the fuzz regression cases with AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan-ubsan preset: -O1, no benchmarks, no style checks, no
# windows) and runs them; any report fails the test. Leak checking is on;
# tests/lsan-suppressions.txt may name only what system libraries allocate once and keep for the
# whole process. scripts/test.sh runs this after the ordinary tests.
# The tools', Qt adapters' and windows' tests are not in this run yet.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
cmake --preset asan-ubsan -DFERNVALE_BUILD_GUI=OFF >/dev/null
mapfile -t targets < <(cmake --build --preset asan-ubsan --target help |
    sed -n 's/^\(core_[a-z0-9_]*_tests\|fuzz_regression_tests\): .*/\1/p')
cmake --build --preset asan-ubsan --parallel "$(nproc)" --target "${targets[@]}"
built=$(date +%s)

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
ctest --preset asan-ubsan --parallel "$(nproc)" --label-regex '^core$'
echo "sanitizer build $((built - started)) s, tests $(($(date +%s) - built)) s"
