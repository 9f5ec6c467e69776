#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: core, tools and windows (headless), printing through a
# private CUPS server with a PDF printer, the installation and the Debian package. Each stage's time
# is printed at the end, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
started_at=$SECONDS
running_stage=""

print_stage_times() {
    local status=$?
    [ -z "$running_stage" ] || { stage_names+=("$running_stage (failed)"); stage_seconds+=($((SECONDS - stage_start))); }
    echo
    echo "Stage times:"
    for i in "${!stage_names[@]}"; do
        printf '  %-28s %4d:%02d\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    done
    local total=$((SECONDS - started_at))
    printf '  %-28s %4d:%02d\n' "total" $((total / 60)) $((total % 60))
    if declare -F fernvale_stop_cups > /dev/null; then fernvale_stop_cups; fi
    return "$status"
}
trap print_stage_times EXIT

# stage NAME COMMAND...: runs the command as one timed stage.
stage() {
    running_stage=$1
    stage_start=$SECONDS
    shift
    "$@"
    stage_names+=("$running_stage")
    stage_seconds+=($((SECONDS - stage_start)))
    running_stage=""
}

stage "set-up" bash scripts/setup.sh test
stage "dev build" bash scripts/build.sh dev
# The style holds by itself: formatting and clang-tidy findings fail the test command.
stage "format check" cmake --build --preset dev --target format-check
stage "clang-tidy" cmake --build --preset dev --target tidy-check

export QT_QPA_PLATFORM=offscreen
# A private CUPS server for the printing tests; stopped when this script ends.
if [ -x scripts/cups-test-server.sh ]; then
    # shellcheck source=/dev/null
    source scripts/cups-test-server.sh
    fernvale_start_cups
fi
stage "dev tests" ctest --preset dev --parallel "$(nproc)" --label-exclude end_to_end
# The end-to-end checks, one at a time, each on a private X server with the openbox window manager
# (tests/ui/desktop_session.sh starts and stops them), where activation and focus are a desktop's.
stage "end-to-end tests" ctest --preset dev --label-regex end_to_end --output-on-failure

# Without the windows: the core, the Qt adapters, fernvale-check and their tests build and pass on
# their own, so the tool never comes to need the windows' library.
stage "nogui build" bash scripts/build.sh nogui
stage "nogui tests" ctest --preset nogui --parallel "$(nproc)"

# The release build (-O3, the distributions' hardening) with warnings as errors: the optimiser finds
# warnings that the dev build's -O2 does not. Its objects come from ccache after the first run.
stage "release-check build" bash scripts/build.sh release-check

# The core and the fuzz regression cases again under AddressSanitizer and UndefinedBehaviorSanitizer.
stage "sanitizers" bash scripts/test-sanitizers.sh
