#!/usr/bin/env bash
# Sets everything up, builds, and runs every test (unit tests and headless flow scripts).
# QUORVEL_SANITIZE=1 builds in build-asan with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test there.
# QUORVEL_SANITIZE=thread builds the tests of the threaded relay and cluster (label "threads")
# in build-tsan with clang and ThreadSanitizer, and runs those.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
select=()
case "${QUORVEL_SANITIZE:-0}" in
1 | ON | address)
    build="$root/build-asan"
    CXX=clang++ "$root/scripts/build.sh" "$build" -DQUORVEL_SANITIZE=ON
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
thread)
    build="$root/build-tsan"
    CXX=clang++ QUORVEL_TARGETS=thread_tests "$root/scripts/build.sh" "$build" -DQUORVEL_SANITIZE=thread
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    select=(-L threads)
    ;;
0 | OFF)
    build="$root/build"
    "$root/scripts/build.sh" "$build"
    ;;
*)
    echo "test.sh: QUORVEL_SANITIZE is 1 (address and undefined) or thread" >&2
    exit 2
    ;;
esac
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "${select[@]}"
