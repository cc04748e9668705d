#!/usr/bin/env bash
# Installs what is needed, builds the desktop program and starts it on the
# embedded database in the data folder ($VIMO_HOME, else ~/.local/share/vimo-qx).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only what the program needs to run: the program itself, with posto, the
# e-services library and the data folder it depends on; the tests and
# benchmarks are built by the commands that run them.
bash scripts/build.sh VIMO_QX_VZ
exec "${VIMO_BUILD_DIR:-build}/bin/VIMO_QX_VZ" "$@"
