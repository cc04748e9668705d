#!/usr/bin/env bash
# Installs what is needed, builds the desktop program and starts it on the
# embedded database in the data folder ($VIMO_HOME, else ~/.local/share/vimo-qx).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${VIMO_BUILD_DIR:-build}/bin/VIMO_QX_VZ" "$@"
