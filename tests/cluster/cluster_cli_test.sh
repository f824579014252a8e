#!/usr/bin/env bash
# Two quorvel-server nodes on one throw-away redis-server: both join, a node killed without a
# word is noticed and its rooms swept by the other, a restarted node joins again, the password
# never shows in a log line, and an unreachable Redis stops the start with a clear message.
# Usage: cluster_cli_test.sh PATH_TO_QUORVEL_SERVER
set -euo pipefail
server=$1
dir=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; tail -n 20 "$dir"/*.log 2>/dev/null || true; exit 1; }
# Waits up to 10 s for a pattern in a file.
await() {
    for _ in $(seq 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
    fail "no $2 in $1"
}

if "$server" --listen 127.0.0.1:0 --db "$dir/u.db" --redis 'redis://:hunter2@127.0.0.1:1' --redis-start-wait 1 \
    2>"$dir/unreachable.log"; then
    fail "started without its Redis"
fi
grep -q 'cannot reach Redis at redis://\*\*\*@127.0.0.1:1' "$dir/unreachable.log" ||
    fail "no clear message for an unreachable Redis"
grep -q '"event":"redis-waiting"' "$dir/unreachable.log" || fail "no word of waiting for Redis"
! grep -q hunter2 "$dir/unreachable.log" || fail "the password was logged"
# A stop asked for while it waits for Redis ends the wait at once, cleanly.
"$server" --listen 127.0.0.1:0 --db "$dir/w.db" --redis redis://127.0.0.1:1 --redis-start-wait 600 \
    2>"$dir/waiting.log" &
waiting=$!
pids+=($waiting)
await "$dir/waiting.log" '"event":"redis-waiting"'
kill -TERM "$waiting"
wait "$waiting" || fail "exit status $? after SIGTERM while waiting for Redis"
grep -q '"event":"shutdown"' "$dir/waiting.log" || fail "no shutdown while waiting for Redis"

redis=$(command -v redis-server || true)
if [ -z "$redis" ]; then
    echo "redis-server not installed: the two-node part is skipped"
    exit 0
fi
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$redis" --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$dir" \
    --requirepass hunter2 >"$dir/redis.log" 2>&1 &
pids+=($!)
await "$dir/redis.log" "Ready to accept connections"

# Node a from a settings file, node b from the command line.
cat >"$dir/a.ini" <<INI
listen = "127.0.0.1:0"
db = "$dir/a.db"
redis = "redis://:hunter2@127.0.0.1:$port"
node-id = "a"
heartbeat-ttl-ms = 600
fetch-limit = 1
INI
start_a() {
    "$server" --config "$dir/a.ini" 2>"$dir/a.log" &
    pids+=($!)
    a=$!
}
start_a
"$server" --listen 127.0.0.1:0 --db "$dir/b.db" --redis "redis://:hunter2@127.0.0.1:$port" \
    --node-id b --heartbeat-ttl-ms 600 --fetch-limit 1 2>"$dir/b.log" &
pids+=($!)
b=$!
await "$dir/a.log" '"event":"cluster-joined","node":"a"'
await "$dir/b.log" '"event":"cluster-joined","node":"b"'
grep -q '"redis":"redis://\*\*\*@127.0.0.1:' "$dir/a.log" || fail "no redacted Redis address"

# One remote-configuration fetch per caller for the whole cluster: the second, on the other
# node, is refused.
port_of() { grep -o '"event":"listening".*"port":[0-9]*' "$1" | grep -o '[0-9]*$'; }
fetch() {
    curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Content-Type: application/json' \
        -d '{"client_id":"c1"}' "http://127.0.0.1:$1/v1/config/fetch"
}
[ "$(fetch "$(port_of "$dir/a.log")")" = 200 ] || fail "the first fetch was refused"
[ "$(fetch "$(port_of "$dir/b.log")")" = 429 ] || fail "the other node let a second fetch through"

# Node a dies: b sweeps it once its heartbeat expires; a restarted a joins again.
kill -KILL "$a"
await "$dir/b.log" '"event":"cluster-node-gone","node":"a"'
start_a
await "$dir/a.log" '"event":"cluster-joined","node":"a"'

# A clean stop leaves the cluster and stops as before.
kill -TERM "$b"
wait "$b" || fail "exit status $? after SIGTERM"
grep -q '"event":"stopped"' "$dir/b.log" || fail "no clean stop"
! grep -q hunter2 "$dir"/a.log "$dir"/b.log || fail "the password was logged"
echo ok
