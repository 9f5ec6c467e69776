#!/usr/bin/env bash
# Sets up, builds and starts Fernvale from its ready installation folder (build/release/fernvale).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/fernvale/fernvale "$@"
