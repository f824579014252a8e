#!/usr/bin/env bash
# A bounded libFuzzer run of the relay's frame reader (tests/rooms/fuzz_frame_reader.cpp) in
# build-fuzz, built with clang, AddressSanitizer and UndefinedBehaviorSanitizer. It starts from
# the seed corpus in the repository (tests/rooms/frame_corpus/, left as it is) and stops after
# QUORVEL_FUZZ_RUNS inputs or QUORVEL_FUZZ_SECONDS seconds, whichever comes first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
runs=${QUORVEL_FUZZ_RUNS:-1000000}
seconds=${QUORVEL_FUZZ_SECONDS:-90}
"$root/scripts/setup.sh"
CXX=clang++ QUORVEL_TARGETS=rooms_frame_reader_fuzzer "$root/scripts/build.sh" "$build" \
    -DQUORVEL_SANITIZE=ON -DQUORVEL_LIBFUZZER=ON
# New inputs the run finds go to a corpus of the build's own.
mkdir -p "$build/frame_corpus"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build/tests/rooms/rooms_frame_reader_fuzzer" -runs="$runs" -max_total_time="$seconds" \
    -max_len=4096 -artifact_prefix="$build/" "$build/frame_corpus" "$root/tests/rooms/frame_corpus"
