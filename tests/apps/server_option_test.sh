#!/usr/bin/env bash
# The game's --server option end to end: listed in --help, a malformed address refused before
# the game starts, and a given server used instead of a built-in one (its remote value reaches
# the game's settings, and no server is started in the game's data folder).
# Usage: server_option_test.sh PATH_TO_QUORVEL PATH_TO_QUORVEL_SERVER
set -euo pipefail
game=$1
server=$2
dir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; cat "$dir/out" 2>/dev/null || true; exit 1; }

"$game" --help >"$dir/out" || fail "--help failed"
grep -q -- "--server" "$dir/out" || fail "--help does not list --server"

if "$game" --server ftp://example --headless --script - </dev/null >"$dir/out" 2>&1; then
    fail "a malformed --server was accepted"
fi
grep -q "must start with http://" "$dir/out" || fail "no message for a malformed --server"

echo '{"ai_mistake_percent":"17"}' >"$dir/remote-config.json"
"$server" --listen 127.0.0.1:0 --db "$dir/q.db" --remote-config "$dir/remote-config.json" \
    2>"$dir/log" &
pid=$!
# A sanitizer build on a busy machine can take seconds to start.
for _ in $(seq 600); do
    grep -q '"event":"listening"' "$dir/log" && break
    sleep 0.05
done
port=$(grep -o '"port":[0-9]*' "$dir/log" | head -1 | cut -d: -f2)
[ -n "$port" ] || fail "the server did not start"

printf 'start\nwait 4\nscene\nget ai_mistake_percent\n' |
    "$game" --headless --seed 1 --server "http://127.0.0.1:$port" --data-dir "$dir/game" \
        --script - >"$dir/out" 2>&1 || fail "the game failed"
grep -qx "scene=MenuScene" "$dir/out" || fail "the game did not reach the menu"
grep -qx "ai_mistake_percent=17" "$dir/out" || fail "the given server's value did not arrive"
[ ! -e "$dir/game/server" ] || fail "the game started a server of its own"
echo ok
