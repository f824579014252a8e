#!/usr/bin/env bash
# Regenerates the screenshots of docs/screenshots/ from the scripts in scripts/screenshots/:
# each script plays a match headless with offscreen drawing (no display needed) and writes
# its frame with the `screenshot` command. A script with a line "#! ads FILE" plays against a
# built-in server whose operator first added the house advertisements of FILE (from the
# source tree's root).
#   scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ ! -x "$build/apps/quorvel/quorvel" ]; then
    "$root/scripts/build.sh" "$build"
fi
out="$root/docs/screenshots"
mkdir -p "$out"
for script in "$root"/scripts/screenshots/*.qs; do
    data=$(mktemp -d)
    sed "s#OUT/#$out/#" "$script" > "$data/flow.qs"
    ads=$(sed -n 's/^#! ads //p' "$script")
    if [ -n "$ads" ]; then
        mkdir -p "$data/server"
        "$build/apps/quorvel-server/quorvel-server" ads add "$root/$ads" \
            --db "$data/server/quorvel.db" >/dev/null
    fi
    # In English whatever the system's language; a script that wants another says `language`.
    LC_ALL= LC_MESSAGES= LANG=C "$build/apps/quorvel/quorvel" --headless --render --seed 1 --data-dir "$data" \
        --script "$data/flow.qs" | grep '^screenshot\|script error' || true
    rm -rf "$data"
done
