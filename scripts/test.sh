#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test: core, tools and windows (headless), printing through a
# private CUPS server with a PDF printer, the installation and the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh dev
# The style holds by itself: formatting and clang-tidy findings fail the test command.
cmake --build --preset dev --target format-check
cmake --build --preset dev --target tidy-check

export QT_QPA_PLATFORM=offscreen
# A private CUPS server for the printing tests; stopped when this script ends.
if [ -x scripts/cups-test-server.sh ]; then
    # shellcheck source=/dev/null
    source scripts/cups-test-server.sh
    fernvale_start_cups
    trap fernvale_stop_cups EXIT
fi
ctest --preset dev --parallel "$(nproc)" --label-exclude end_to_end
# The end-to-end checks, one at a time, each on a private X server with the openbox window manager
# (tests/ui/desktop_session.sh starts and stops them), where activation and focus are a desktop's.
ctest --preset dev --label-regex end_to_end --output-on-failure

# Without the windows: the core, the Qt adapters, fernvale-check and their tests build and pass on
# their own, so the tool never comes to need the windows' library.
bash scripts/build.sh nogui
ctest --preset nogui --parallel "$(nproc)"

# The release build (-O3, the distributions' hardening) with warnings as errors: the optimiser finds
# warnings that the dev build's -O2 does not. Its objects come from ccache after the first run.
bash scripts/build.sh release-check

# The core and the fuzz regression cases again under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/test-sanitizers.sh
