#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless (Qt's offscreen platform; no
# display is needed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
