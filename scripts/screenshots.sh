#!/usr/bin/env bash
# Regenerates the screenshots of docs/screenshots/ from the scripts in scripts/screenshots/:
# each script plays a match headless with offscreen drawing (no display needed) and writes
# its frame with the `screenshot` command. A script with a line "#! ads FILE" plays against a
# built-in server whose operator first added the house advertisements of FILE (from the
# source tree's root). The pairs of scripts/screenshots/online/ (NAME.1.qs, NAME.2.qs) are two
# players at once, through one quorvel-server of their own. The flows of
# scripts/screenshots/flows/ (NAME.K.qs with NAME.K.expected) run through the flow runner
# (tests/scripts/script_check, its directives: a game killed and started again, the server
# restarted mid-match).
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

# Two players meeting online: one server on a free loopback port, both scripts at once.
for first in "$root"/scripts/screenshots/online/*.1.qs; do
    [ -e "$first" ] || continue
    data=$(mktemp -d)
    echo '{"multiplayer_enable": "true"}' > "$data/remote-config.json"
    "$build/apps/quorvel-server/quorvel-server" --listen 127.0.0.1:0 --db "$data/server.db" \
        --threads 2 --remote-config "$data/remote-config.json" 2> "$data/server.log" &
    server=$!
    port=""
    for _ in $(seq 100); do
        port=$(sed -n 's/.*"listening".*"port":\([0-9]*\).*/\1/p' "$data/server.log" | head -1)
        [ -n "$port" ] && break
        sleep 0.1
    done
    players=()
    for script in "$first" "${first%.1.qs}.2.qs"; do
        name=$(basename "$script" .qs)
        mkdir -p "$data/$name"
        sed "s#OUT/#$out/#" "$script" > "$data/$name.qs"
        LC_ALL= LC_MESSAGES= LANG=C "$build/apps/quorvel/quorvel" --headless --render --seed 1 \
            --data-dir "$data/$name" --server "http://127.0.0.1:$port" --script "$data/$name.qs" \
            | grep '^screenshot\|script error' &
        players+=($!)
    done
    wait "${players[@]}" || true
    kill "$server"
    wait "$server" || true
    rm -rf "$data"
done

# Flows of several games and the server's restarts, through the flow runner.
runner="$build/tests/scripts/script_check"
if [ ! -x "$runner" ]; then
    cmake --build "$build" --target script_check
fi
for first in "$root"/scripts/screenshots/flows/*.1.qs; do
    [ -e "$first" ] || continue
    data=$(mktemp -d)
    scripts=()
    for script in "${first%.1.qs}".*.qs; do
        sed "s#OUT/#$out/#" "$script" > "$data/$(basename "$script")"
        cp "${script%.qs}.expected" "$data/"
        scripts+=("$data/$(basename "$script")")
    done
    cp "$root/tests/scripts/online_remote_config.json" "$data/"
    "$runner" "$build/apps/quorvel/quorvel" --server "$build/apps/quorvel-server/quorvel-server" \
        "${scripts[@]}" | tail -1
    rm -rf "$data"
done
