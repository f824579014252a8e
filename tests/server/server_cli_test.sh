#!/usr/bin/env bash
# The quorvel-server executable end to end: it starts on an ephemeral loopback port, stops
# cleanly on SIGTERM, prints the report (text and CSV), and refuses bad settings with a message.
# Usage: server_cli_test.sh PATH_TO_QUORVEL_SERVER
set -euo pipefail
server=$1
dir=$(mktemp -d)
pid=""
# A server left running would hold the test's output open and hang the suite until its timeout.
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"' EXIT

fail() { echo "FAIL: $*"; cat "$dir/log" 2>/dev/null || true; exit 1; }

"$server" --listen 127.0.0.1:0 --db "$dir/q.db" 2>"$dir/log" &
pid=$!
# A sanitizer build on a busy machine can take seconds to start.
for _ in $(seq 600); do
    grep -q '"event":"listening"' "$dir/log" && break
    sleep 0.05
done
grep -q '"event":"listening"' "$dir/log" || fail "the server did not start"
grep -q '"address":"127.0.0.1"' "$dir/log" || fail "not on loopback"
kill -TERM "$pid"
wait "$pid" || fail "exit status $? after SIGTERM"
pid=""
grep -q '"event":"stopped"' "$dir/log" || fail "no clean stop"
[ -f "$dir/q.db" ] || fail "no database"

"$server" report --db "$dir/q.db" >"$dir/report" || fail "report failed"
grep -q "Events per day" "$dir/report" || fail "report has no table"
grep -q "Matches by mode and board size" "$dir/report" || fail "report has no figures"
"$server" report --db "$dir/q.db" --format csv --from 2026-01-01 --to 2026-01-31 >"$dir/csv" ||
    fail "csv report failed"
[ "$(head -1 "$dir/csv")" = "figure,row,column,value" ] || fail "csv report has no header"
grep -q "^ads,interstitial,requests,0$" "$dir/csv" || fail "csv report lacks the ad figures"
if "$server" report --db "$dir/q.db" --from 2020-01-01 --to 2026-01-01 2>"$dir/log"; then
    fail "a range of years accepted"
fi
grep -q "at most 366 days" "$dir/log" || fail "no message for a long range"

# The dashboard needs a token file that holds a token.
printf 'short\n' >"$dir/token"
if "$server" --listen 127.0.0.1:0 --db "$dir/q.db" --operator-token-file "$dir/token" 2>"$dir/log"; then
    fail "a short operator token accepted"
fi
grep -q "operator token" "$dir/log" || fail "no message for a short operator token"

# An unreachable PostgreSQL stops the start with the reason; the URL's password is never shown.
if "$server" --listen 127.0.0.1:0 --db postgresql://quorvel:hunter2@127.0.0.1:1/q 2>"$dir/log"; then
    fail "started without its database"
fi
grep -q '"event":"start-failed"' "$dir/log" || fail "no start-failed for an unreachable database"
grep -q 'cannot connect to database postgresql://quorvel:\*\*\*@127.0.0.1:1/q' "$dir/log" ||
    fail "no masked URL in the reason"
if grep -q hunter2 "$dir/log"; then fail "the database password was logged"; fi
# The settings file gives the same options.
printf 'db = "postgresql://quorvel:hunter2@127.0.0.1:1/q"\n' >"$dir/settings.toml"
if "$server" --config "$dir/settings.toml" --listen 127.0.0.1:0 2>"$dir/log"; then
    fail "started without the settings file's database"
fi
grep -q 'cannot connect to database postgresql://quorvel:\*\*\*@' "$dir/log" ||
    fail "the settings file's database was not used"

if "$server" --listen nowhere --db "$dir/q.db" 2>"$dir/log"; then fail "bad --listen accepted"; fi
grep -q "ADDR:PORT" "$dir/log" || fail "no message for a bad --listen"
echo '{"rules": 1}' >"$dir/rules.json"
if "$server" --listen 127.0.0.1:0 --db "$dir/q.db" --rules "$dir/rules.json" 2>"$dir/log"; then
    fail "bad rules accepted"
fi
grep -q "rules" "$dir/log" || fail "no message for bad rules"
if "$server" report --db "$dir/missing.db" 2>"$dir/log"; then fail "report of no database"; fi

# The operator's house advertisements: added from a file all or none, listed, switched off.
cat >"$dir/ads.json" <<'ADS'
[{"format": "interstitial", "title": "Nine boards at once"},
 {"format": "rewarded", "title": "Watch for an undo", "seconds": 4}]
ADS
"$server" ads add "$dir/ads.json" --db "$dir/q.db" >"$dir/out" || fail "ads add failed"
grep -q "added advertisement 2" "$dir/out" || fail "ads add did not say what it added"
echo '[{"format": "banner", "title": "ok"}, {"format": "banner"}]' >"$dir/bad.json"
if "$server" ads add "$dir/bad.json" --db "$dir/q.db" 2>"$dir/log"; then fail "bad ad added"; fi
grep -q "advertisement 1: .*title" "$dir/log" || fail "no message for a bad advertisement"
"$server" ads disable 1 --db "$dir/q.db" || fail "ads disable failed"
if "$server" ads disable 9 --db "$dir/q.db" 2>"$dir/log"; then fail "disabled a missing ad"; fi
"$server" ads list --db "$dir/q.db" >"$dir/out" || fail "ads list failed"
[ "$(wc -l <"$dir/out")" = 2 ] || fail "the half-good file added something"
grep -q '"id":1,.*"active":false' "$dir/out" || fail "ad 1 still active"
"$server" ads report --db "$dir/q.db" >"$dir/out" || fail "ads report failed"
grep -q "per device" "$dir/out" || fail "ads report has no table"
# Moving a SQLite file to PostgreSQL: refused without a PostgreSQL target or a file, and a
# target that cannot be reached is named with its password masked.
if "$server" copy-db --from "$dir/q.db" --to "$dir/other.db" 2>"$dir/log"; then
    fail "copied to a file"
fi
grep -q "PostgreSQL URL" "$dir/log" || fail "no message for a copy to a file"
if "$server" copy-db --from "$dir/missing.db" --to postgresql://127.0.0.1:1/q 2>"$dir/log"; then
    fail "copied from no database"
fi
grep -q "no database at" "$dir/log" || fail "no message for a copy of no database"
[ ! -e "$dir/missing.db" ] || fail "the copy created its source"
if "$server" copy-db --from "$dir/q.db" --to postgresql://quorvel:hunter2@127.0.0.1:1/q \
    >"$dir/out" 2>"$dir/log"; then fail "copied to an unreachable database"; fi
grep -q 'cannot connect to database postgresql://quorvel:\*\*\*@127.0.0.1:1/q' "$dir/log" ||
    fail "no masked URL for an unreachable copy target"
if grep -q hunter2 "$dir/log" "$dir/out"; then fail "the copy target's password was shown"; fi
# The operator's push sender needs the operator token, and says why a send failed.
if "$server" push --server http://127.0.0.1:1 --instance x --title t 2>"$dir/log"; then
    fail "push without an operator token"
fi
grep -q "operator-token-file" "$dir/log" || fail "no message for push without a token"
echo "operator-token-for-the-cli-test" >"$dir/token"
if "$server" --operator-token-file "$dir/token" push --server nowhere --instance x --title t \
    2>"$dir/log"; then fail "push to a bad address"; fi
grep -q "HOST:PORT" "$dir/log" || fail "no message for a bad push address"
grep -q "operator-token-for-the-cli-test" "$dir/log" && fail "the operator token was printed"
echo "server cli: ok"
