#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Exits non-zero when any step or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build=${VIMO_BUILD_DIR:-build}
export LC_ALL=C QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
