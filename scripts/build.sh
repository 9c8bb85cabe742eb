#!/usr/bin/env bash
# Configures and builds Zerith in build/ (programs in build/bin, working folder build/work).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
