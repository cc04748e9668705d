#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/, or only the
# targets named as arguments (scripts/run.sh names the program's).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VIMO_BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vimo-ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Clones in other folders share the cache: paths are hashed relative to the tree.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# On a miss ccache's usual mode runs the preprocessor once more only to find
# the result's key, about a fifth more processor time per batch from an empty
# cache (CI's); the depend mode takes the key from the dependency file the
# compiler writes anyway (Ninja asks for it), so a miss costs the compile alone.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
# Precompiled headers are cached only when ccache may trust their defines and times.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# Optimised, without debug information: it makes objects thirty times
# larger and the many test programs slow to link. VIMO_OPTIMIZE and
# VIMO_CMAKE_ARGS (read when the folder is configured) let the test run
# build a tree of its own (scripts/test.sh).
opt=${VIMO_OPTIMIZE:--O2}
if [ ! -f "$build/build.ninja" ]; then
    # shellcheck disable=SC2086
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS_RELEASE="$opt -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="$opt -DNDEBUG" \
        ${VIMO_CMAKE_ARGS:-} >/dev/null
fi
# VIMO_TYLKO_KONFIGURACJA=1: configure only (scripts/test.sh times the two apart).
[ "${VIMO_TYLKO_KONFIGURACJA:-}" = 1 ] && exit 0
# Huge pages for the compiler's heap (scripts/duze_strony.c): a fifth off
# each batch's time where the kernel gives them only when asked. Without a C
# compiler for the shim, or VIMO_DUZE_STRONY=0, the build runs as it is.
if [ "${VIMO_DUZE_STRONY:-1}" = 1 ] \
    && cc -O2 -shared -fPIC -o "$build/duze_strony.so" scripts/duze_strony.c -ldl 2>/dev/null; then
    export LD_PRELOAD="$(cd "$build" && pwd)/duze_strony.so${LD_PRELOAD:+:$LD_PRELOAD}"
    export GLIBC_TUNABLES="glibc.malloc.hugetlb=1${GLIBC_TUNABLES:+:$GLIBC_TUNABLES}"
fi
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
