#!/usr/bin/env bash
# Sets everything up, builds, and runs every test (unit tests and headless flow scripts).
# QUORVEL_SANITIZE=1 builds in build-asan with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ "${QUORVEL_SANITIZE:-0}" = 1 ]; then
    build="$root/build-asan"
    "$root/scripts/build.sh" "$build" -DQUORVEL_SANITIZE=ON
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
    build="$root/build"
    "$root/scripts/build.sh" "$build"
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
