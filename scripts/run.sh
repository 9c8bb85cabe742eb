#!/usr/bin/env bash
# Sets up, builds and starts Zerith in its working folder (build/work), which holds
# DING.WAV and help.rtf and receives Settings.ini and TempData.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build/work
exec ../bin/zerith
