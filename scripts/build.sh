#!/usr/bin/env bash
# Configures and builds Quorvel. Usage: scripts/build.sh [BUILD_DIR] [extra cmake args...]
# CXX picks the compiler of a new build folder; QUORVEL_TARGETS builds only those targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
# ccache, when installed, makes rebuilds of unchanged files (other build folders, other clones)
# nearly free.
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" "$@" >/dev/null
# The server's translation units need up to 2 GiB each under the sanitizers: run no more
# compilers at once than the memory holds, and no more than there are cores.
mem_kib=$(awk '/MemAvailable/ {print $2}' /proc/meminfo)
jobs=$((mem_kib / (2 * 1024 * 1024)))
cores=$(nproc)
((jobs > cores)) && jobs=$cores
((jobs < 1)) && jobs=1
# QUORVEL_JOBS caps it further, for machines shared by several builds.
if [ -n "${QUORVEL_JOBS:-}" ] && ((QUORVEL_JOBS < jobs)); then jobs=$QUORVEL_JOBS; fi
targets=()
if [ -n "${QUORVEL_TARGETS:-}" ]; then
    read -r -a names <<<"$QUORVEL_TARGETS"
    targets=(--target "${names[@]}")
fi
cmake --build "$build" -j "$jobs" "${targets[@]}"
