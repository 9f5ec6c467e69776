#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer (the asan-ubsan
# preset: -O1, line tables only, no benchmarks, no style checks) and runs every test of it: the
# core's, the Qt adapters', the tools' (fernvale-check and fernvale-defaults run under the
# sanitizers too), the fuzz regression cases and the windows' (offscreen). Any report fails the
# test, a leak too; tests/lsan-suppressions.txt may name only what system libraries allocate once
# and keep for the whole process. The end-to-end checks and the package's installation are left
# to the ordinary run. scripts/test.sh runs this after the ordinary tests.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan --parallel "$(nproc)"
built=$(date +%s)

export QT_QPA_PLATFORM=offscreen
# The printing tests need the private CUPS server; scripts/test.sh has started it already.
if [ -z "${FERNVALE_TEST_PRINTER:-}" ]; then
    # shellcheck source=/dev/null
    source scripts/cups-test-server.sh
    fernvale_start_cups
    trap fernvale_stop_cups EXIT
fi

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0"
# The save tests that refuse the nth system call of a run are left out: the sanitizer runtime
# makes system calls of its own (a write that probes memory at start), and a refusal there ends
# the run inside the runtime. The save tests that kill the run at each call do run here.
ctest --preset asan-ubsan --parallel "$(nproc)" --label-regex '^(core|qt|tools|ui)$' \
    --exclude-regex 'RefusedAtAnyStep'
echo "sanitizer build $((built - started)) s, tests $(($(date +%s) - built)) s"
