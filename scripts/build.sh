#!/usr/bin/env bash
# Configures and builds Quorvel. Usage: scripts/build.sh [BUILD_DIR] [extra cmake args...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
# The server's translation units need up to 2 GiB each under the sanitizers: run no more
# compilers at once than the memory holds, and no more than there are cores.
mem_kib=$(awk '/MemAvailable/ {print $2}' /proc/meminfo)
jobs=$((mem_kib / (2 * 1024 * 1024)))
cores=$(nproc)
((jobs > cores)) && jobs=$cores
((jobs < 1)) && jobs=1
cmake --build "$build" -j "$jobs"
