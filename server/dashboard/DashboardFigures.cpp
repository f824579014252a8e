/*
 * Turns the database into the list of figures that the dashboard draws. Each figure function sets
 * up titles, columns and a note, runs a grouping query over the range and turns the answers into
 * labelled rows; dashboard_figures runs them all under one lock and one transaction. Events are
 * picked by day, both ends included, and other dated records by a millisecond span whose end is
 * excluded. Where SQLite and PostgreSQL need different SQL, both texts must return the same
 * columns in the same order and take the same parameters, because one loop reads either.
 */
#include "server/dashboard/DashboardFigures.h"

#include "platform/protocol/MatchResult.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>

namespace server {

namespace {

constexpr int smallest_board = 3;
constexpr int largest_board = 11;
constexpr int most_levels = 500;
constexpr int most_achievements = 100;
constexpr int rating_bucket = 100;
constexpr int rating_top = 3000; // ratings from here up share one bar
constexpr int nine_boards = 100; // the nine-board mode's row, after every board size

std::optional<int> number_in(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit without calling it an error, so the
    // end has to be compared too: "6" gives 6, while "6x", an empty text and a number too large
    // for int give nothing.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool is_board_size(int size) {
    return size >= smallest_board && size <= largest_board;
}

Figure daily(const DateRange& range, const char* key, const char* title, const char* note) {
    Figure figure{key, title, {key}, {}, {}, {}, note};
    figure.series = true;
    // Each day starts with a row of zero, so a day without events still has its place in the
    // chart; the query returns no row for such a day.
    for (const auto& day : range.days()) {
        figure.rows.push_back({day, {0}});
    }
    return figure;
}

// Daily active players (devices) and sessions (launches), from one pass over the range.
std::pair<Figure, Figure> daily_activity(Database& db, const DateRange& range) {
    auto players = daily(range, "players", "Daily active players",
                         "Devices that made at least one event that day (UTC; events from before "
                         "events named their device are not counted).");
    auto sessions = daily(range, "sessions", "Sessions",
                          "Launches of the game that made at least one event that day (UTC).");
    // A session is counted together with its device, so the same session id on two devices makes
    // two sessions, while many events of one launch make one. Events without a device are left out
    // of both counts, and those without a session out of the second only.
    auto per_day = db.prepare(
        "SELECT day, COUNT(DISTINCT device) FILTER (WHERE device <> ''), "
        "COUNT(DISTINCT device || '/' || session) FILTER (WHERE device <> '' AND session <> '') "
        "FROM events WHERE day BETWEEN ? AND ? GROUP BY day ORDER BY day");
    per_day.bind(1, range.from()).bind(2, range.to());
    // The rows are the range's days in order, and so are the answers.
    std::size_t row = 0;
    while (per_day.step()) {
        auto day = per_day.text(0);
        // Both lists are walked once, side by side. If the range starts on the 1st and the first
        // answer is for the 3rd, the index moves past two rows, which keep their zeros. Comparing
        // labels as text works because dates written YYYY-MM-DD sort in calendar order.
        while (row < players.rows.size() && players.rows[row].label < day) {
            ++row;
        }
        // Both figures were built from the same range, so one index fits the rows of both.
        if (row < players.rows.size() && players.rows[row].label == day) {
            players.rows[row].values[0] = per_day.integer(1);
            sessions.rows[row].values[0] = per_day.integer(2);
        }
    }
    return {std::move(players), std::move(sessions)};
}

// The board size and mode of one of the events that start a match, or nothing.
struct MatchStart {
    int size = 0;
    std::size_t mode = 0; // column: computer, two players, online
};

std::optional<MatchStart> match_start(std::string_view name) {
    // Yields nothing both when the prefix is absent and when the rest is not a whole number, so a
    // name that fails one test simply falls through to the next. "multiboard6" gives size 6 in the
    // computer column, "board6" size 6 in the two-player column.
    auto after = [&](std::string_view prefix) {
        return name.starts_with(prefix) ? number_in(name.substr(prefix.size())) : std::nullopt;
    };
    // The menu's nine-board button; that mode is played against the computer only.
    if (name == "nine_boards") {
        return MatchStart{nine_boards, 0};
    }
    if (auto size = after("multiboard")) {
        return MatchStart{*size, 0};
    }
    if (auto size = after("board")) {
        return MatchStart{*size, 1};
    }
    // "btnClick/PlayAgain_6x6_ai_total", "btnClick/PlayAgain_6x6_pvp_total"
    constexpr std::string_view again = "btnClick/PlayAgain_";
    if (name.starts_with(again)) {
        auto rest = name.substr(again.size());
        auto x = rest.find('x');
        // For "btnClick/PlayAgain_6x6_ai_total" the rest is "6x6_ai_total" and the size is the 6
        // before the first x. Without an x the piece is empty, which number_in rejects. The ending
        // then picks the column.
        auto size = number_in(rest.substr(0, x == std::string_view::npos ? 0 : x));
        if (size && rest.ends_with("_ai_total")) {
            return MatchStart{*size, 0};
        }
        if (size && rest.ends_with("_pvp_total")) {
            return MatchStart{*size, 1};
        }
    }
    return std::nullopt;
}

Figure matches(Database& db, const DateRange& range) {
    Figure figure{"matches",
                  "Matches by mode and board size",
                  {"computer", "two players", "online"},
                  {},
                  {},
                  {},
                  "Matches started from the menu's board buttons or by playing again (the "
                  "nine-board mode: opened from the menu); online: matches the server counted, "
                  "once each. Level games started from the level list are in the level "
                  "funnel."};
    // The patterns are only a coarse filter that spares the loop most other events: "board6abc"
    // passes them and is dropped by match_start. The length and row limits bound how many distinct
    // names can come back. A new kind of start event has to be added to both SQL texts and to
    // match_start.
    auto starts = db.prepare(
        db.dialect() == Dialect::Sqlite
            ? "SELECT name, COUNT(*) FROM events WHERE day BETWEEN ? AND ? AND service = "
              "'analytics' AND kind = 'event' AND length(name) <= 40 AND (name GLOB "
              "'multiboard[0-9]*' OR name GLOB 'board[0-9]*' OR name GLOB "
              "'btnClick/PlayAgain_*_total' OR name = 'nine_boards') GROUP BY 1 LIMIT 1000"
            : "SELECT name, COUNT(*) FROM events WHERE day BETWEEN ? AND ? AND service = "
              "'analytics' AND kind = 'event' AND length(name) <= 40 AND (name ~ "
              "'^multiboard[0-9]' OR name ~ '^board[0-9]' OR name ~ "
              "'^btnClick/PlayAgain_.*_total$' OR name = 'nine_boards') GROUP BY 1 LIMIT 1000");
    starts.bind(1, range.from()).bind(2, range.to());
    std::map<int, std::vector<std::int64_t>> by_size;
    while (starts.step()) {
        auto start = match_start(starts.text(0));
        if (start && (is_board_size(start->size) || start->size == nine_boards)) {
            // try_emplace builds three zeros for a size seen for the first time and leaves an
            // existing row alone. The counts are added, not assigned, because several names can
            // share a cell: "board6" and a two-player "play again" on 6x6 both belong to size 6,
            // column 1.
            auto& values = by_size.try_emplace(start->size, 3, 0).first->second;
            values[start->mode] += starts.integer(1);
        }
    }
    auto online = db.prepare("SELECT board_size, COUNT(*) FROM matches WHERE ended_at >= ? AND "
                             "ended_at < ? GROUP BY 1 LIMIT 100");
    online.bind(1, range.begin_ms()).bind(2, range.end_ms());
    while (online.step()) {
        const auto size = static_cast<int>(online.integer(0));
        if (is_board_size(size)) {
            // Online matches come from the server's own table and go into the third column,
            // creating the row if no menu event named that size.
            by_size.try_emplace(size, 3, 0).first->second[2] += online.integer(1);
        }
    }
    // The map hands out sizes in ascending numeric order, so 11x11 follows 10x10 instead of 1
    // sorting before 3 as text would. Sizes without any match get no row.
    for (auto& [size, values] : by_size) {
        figure.rows.push_back({size == nine_boards
                                   ? "nine boards"
                                   : std::to_string(size) + "x" + std::to_string(size),
                               values});
    }
    return figure;
}

Figure online_endings(Database& db, const DateRange& range) {
    Figure figure{"endings",
                  "Online matches by how they ended",
                  {"line", "draw", "time-out", "forfeit", "left", "dropped"},
                  {},
                  {},
                  {},
                  "Matches the server counted, per board size: a line, a full board, a turn run "
                  "out, the master giving the match away, a player leaving after the start, a "
                  "player who dropped and did not come back in time."};
    auto ended = db.prepare("SELECT board_size, how, COUNT(*) FROM matches WHERE ended_at >= ? "
                            "AND ended_at < ? GROUP BY 1, 2 LIMIT 1000");
    ended.bind(1, range.begin_ms()).bind(2, range.end_ms());
    std::map<int, std::vector<std::int64_t>> by_size;
    while (ended.step()) {
        const auto size = static_cast<int>(ended.integer(0));
        auto end = rooms::match_end_named(ended.text(1));
        // A board size out of bounds or an ending whose name is not recognised is skipped, so it
        // appears in no column.
        if (is_board_size(size) && end) {
            auto& values = by_size.try_emplace(size, figure.columns.size(), 0).first->second;
            // The enumeration's number serves directly as the column index. The order of the
            // column titles above must therefore follow the enumeration, and a new ending needs
            // its own column, or the index would run past the row.
            values[static_cast<std::size_t>(*end)] += ended.integer(2);
        }
    }
    for (auto& [size, values] : by_size) {
        figure.rows.push_back({std::to_string(size) + "x" + std::to_string(size), values});
    }
    return figure;
}

Figure level_funnel(Database& db, const DateRange& range) {
    Figure figure{"levels",
                  "Level funnel",
                  {"start", "complete", "fail"},
                  {},
                  {},
                  {},
                  "Level games started, won and lost or drawn, per level."};
    // In SQLite json_extract raises an error on malformed JSON, which would end the whole query;
    // the CASE turns such a detail into a null status instead. Names are limited to ten
    // characters, which leaves at most four for the level number.
    auto progress = db.prepare(
        db.dialect() == Dialect::Sqlite
            ? "SELECT name, CASE WHEN json_valid(detail) THEN json_extract(detail, '$.status') "
              "END, COUNT(*) FROM events WHERE day BETWEEN ? AND ? AND service = "
              "'game_analytics' AND kind = 'progression' AND name GLOB 'level_[0-9]*' AND "
              "length(name) <= 10 GROUP BY 1, 2 LIMIT 5000"
            : "SELECT name, json_or_null(detail) ->> 'status', COUNT(*) FROM events "
              "WHERE day BETWEEN ? AND ? AND service = 'game_analytics' AND kind = 'progression' "
              "AND name ~ '^level_[0-9]' AND length(name) <= 10 GROUP BY 1, 2 LIMIT 5000");
    progress.bind(1, range.from()).bind(2, range.to());
    const std::map<std::string, std::size_t, std::less<>> columns{
        {"Start", 0}, {"Complete", 1}, {"Fail", 2}};
    std::map<int, std::vector<std::int64_t>> by_level;
    while (progress.step()) {
        // The query admits only names that begin with "level_", so cutting six characters cannot
        // go past the end. "level_12" gives 12 and "level_12a" gives nothing.
        auto level = number_in(std::string_view(progress.text(0)).substr(6));
        // A null status is looked up as an empty text, which is no key of the map, so the row is
        // dropped like one with an unknown status.
        auto column = columns.find(progress.is_null(1) ? "" : progress.text(1));
        if (level && *level >= 1 && *level <= most_levels && column != columns.end()) {
            // Added up because different names can mean one level: "level_7" and "level_07" both
            // count for level 7.
            by_level.try_emplace(*level, 3, 0).first->second[column->second] += progress.integer(2);
        }
    }
    for (auto& [level, values] : by_level) {
        figure.rows.push_back({"level " + std::to_string(level), values});
    }
    return figure;
}

Figure computer_win_rate(Database& db, const DateRange& range) {
    Figure figure{"computer",
                  "The computer's win rate by error rate",
                  {"level games", "lost or drawn by the player", "computer win rate %"},
                  {},
                  {2},
                  {},
                  "Finished level games whose events carry the computer's error rate "
                  "(ai_mistake_percent)."};
    // Only events with the status Complete or Fail count as games, so the start of a level does
    // not enter the total. SQLite sums the comparison itself, which is 1 or 0, where PostgreSQL
    // uses a filtered count.
    auto results = db.prepare(
        db.dialect() == Dialect::Sqlite
            ? "SELECT rate, SUM(status = 'Fail'), COUNT(*) FROM (SELECT "
              "json_extract(detail, '$.ai_mistake_percent') AS rate, "
              "json_extract(detail, '$.status') AS status FROM events "
              "WHERE day BETWEEN ? AND ? AND service = 'game_analytics' AND kind = 'progression' "
              "AND json_valid(detail) AND json_type(detail, '$.ai_mistake_percent') = 'integer') "
              "WHERE status IN ('Complete', 'Fail') AND rate BETWEEN 1 AND 100 "
              "GROUP BY rate ORDER BY rate"
            // Whole numbers only, as SQLite's 'integer' type, and short enough for bigint.
            : "SELECT rate::bigint AS rate, COUNT(*) FILTER (WHERE status = 'Fail'), COUNT(*) "
              "FROM (SELECT j ->> 'ai_mistake_percent' AS rate, j ->> 'status' AS status FROM "
              "(SELECT json_or_null(detail) AS j FROM events WHERE day BETWEEN ? AND ? AND "
              "service = 'game_analytics' AND kind = 'progression') AS parsed "
              "WHERE jsonb_typeof(j -> 'ai_mistake_percent') = 'number') AS progress "
              "WHERE rate ~ '^-?[0-9]{1,18}$' AND status IN ('Complete', 'Fail') AND "
              "rate::bigint BETWEEN 1 AND 100 GROUP BY 1 ORDER BY 1");
    results.bind(1, range.from()).bind(2, range.to());
    while (results.step()) {
        auto lost = results.integer(1);
        auto games = results.integer(2);
        // Adding half the divisor rounds the percentage to the nearest whole number: 2 lost of 3
        // games give (200 + 1) / 3 = 67, where plain integer division would give 66. A group has
        // at least one game, so the divisor is never zero.
        figure.rows.push_back({std::to_string(results.integer(0)) + "%",
                               {games, lost, (lost * 100 + games / 2) / games}});
    }
    if (figure.rows.empty()) {
        figure.no_data = "No data: no finished level game in this range says what error rate "
                         "the computer played with.";
    }
    return figure;
}

// The house ad network's own records of what each device's ads became. It keeps the latest
// records of each device only (AdService::records_kept_per_device), so over a long range a
// busy device's oldest ones are no longer counted.
Figure advertising(Database& db, const DateRange& range) {
    Figure figure{"ads",
                  "Advertising",
                  {"requests", "fills", "impressions", "clicks", "rewards"},
                  {},
                  {},
                  {},
                  "What the house ad network recorded: ads asked for, served, shown, followed and "
                  "rewarded."};
    // One pass over the records counts all five kinds side by side, one row per format; the order
    // of the counts must match the column titles above.
    auto counts = db.prepare(
        "SELECT format, COUNT(*) FILTER (WHERE kind = 'request'), "
        "COUNT(*) FILTER (WHERE kind = 'fill'), COUNT(*) FILTER (WHERE kind = 'impression'), "
        "COUNT(*) FILTER (WHERE kind = 'click'), COUNT(*) FILTER (WHERE kind = 'reward') "
        "FROM ad_records WHERE at >= ? AND at < ? GROUP BY format");
    counts.bind(1, range.begin_ms()).bind(2, range.end_ms());
    std::map<std::string, std::vector<std::int64_t>> by_format;
    while (counts.step()) {
        by_format[counts.text(0)] = {counts.integer(1), counts.integer(2), counts.integer(3),
                                     counts.integer(4), counts.integer(5)};
    }
    // This list fixes which formats are shown, their order and their labels. A format without
    // records still gets a row of five zeros, and one that is not listed here is not shown even if
    // it has records.
    for (const auto& [format, label] :
         {std::pair{"interstitial", "interstitial"}, std::pair{"banner", "banner"},
          std::pair{"rewarded", "rewarded video"}}) {
        auto it = by_format.find(format);
        figure.rows.push_back(
            {label, it == by_format.end() ? std::vector<std::int64_t>(5, 0) : it->second});
    }
    return figure;
}

Figure achievements(Database& db, const DateRange& range) {
    Figure figure{"achievements",
                  "Achievements unlocked",
                  {"players"},
                  {},
                  {},
                  {},
                  "Players who unlocked each achievement in this range."};
    // Sorting by the count first makes the limit keep the most unlocked achievements; the id as
    // second key gives equal counts a steady order from one page load to the next.
    auto unlocked = db.prepare("SELECT achievement_id, COUNT(*) FROM achievements "
                               "WHERE unlocked_at >= ? AND unlocked_at < ? GROUP BY 1 "
                               "ORDER BY 2 DESC, 1 LIMIT ?");
    unlocked.bind(1, range.begin_ms())
        .bind(2, range.end_ms())
        .bind(3, std::int64_t{most_achievements});
    while (unlocked.step()) {
        figure.rows.push_back({unlocked.text(0), {unlocked.integer(1)}});
    }
    return figure;
}

// Bucket -1 reads "below 0", bucket 0 "0-99", bucket 12 "1200-1299" and bucket 30, the first at
// the top limit, "3000+".
std::string rating_label(std::int64_t bucket) {
    if (bucket < 0) {
        return "below 0";
    }
    if (bucket * rating_bucket >= rating_top) {
        return std::to_string(rating_top) + "+";
    }
    return std::to_string(bucket * rating_bucket) + "-" +
           std::to_string(bucket * rating_bucket + rating_bucket - 1);
}

// A player's rating is in two records, each kept whole: the online record "users/<uid>" at
// the root (the rating that enters online matches) and the player record "<top>/users/<uid>";
// each player counts once, by the online record where there is one.
Figure ratings(Database& db) {
    Figure figure{"ratings",
                  "Rating distribution",
                  {"players"},
                  {},
                  {},
                  {},
                  "Online ratings of the players now, whatever the range."};
    // Ratings below 0 share bucket -1, since integer division would put -50 into bucket 0. The
    // path tests keep "users/abc" and "top/users/abc" but not deeper nodes, and both yield the uid
    // "abc". Within a uid the online record sorts first and n = 1 keeps it alone. Records without
    // a whole-number rating are dropped before the numbering, so an online record without one does
    // not hide the player record.
    auto buckets = db.prepare(
        db.dialect() == Dialect::Sqlite
            ? "SELECT CASE WHEN r < 0 THEN -1 WHEN r >= ?1 THEN ?1 / ?2 ELSE r / ?2 END AS b, "
              "COUNT(*) FROM (SELECT r, ROW_NUMBER() OVER (PARTITION BY uid ORDER BY online "
              "DESC) AS n FROM (SELECT json_extract(json, '$.RankPoints') AS r, path GLOB "
              "'users/*' AS online, substr(path, instr(path, 'users/') + 6) AS uid FROM nodes "
              "WHERE ((path GLOB '*/users/*' AND path NOT GLOB '*/users/*/*') OR "
              "(path GLOB 'users/*' AND path NOT GLOB 'users/*/*')) AND json_valid(json) "
              "AND json_type(json, '$.RankPoints') = 'integer')) WHERE n = 1 GROUP BY b ORDER BY b"
            : "SELECT CASE WHEN r < 0 THEN -1 WHEN r >= ?1 THEN ?1 / ?2 ELSE r / ?2 END AS b, "
              "COUNT(*) FROM (SELECT r, ROW_NUMBER() OVER (PARTITION BY uid ORDER BY online "
              "DESC) AS n FROM (SELECT (j ->> 'RankPoints')::bigint AS r, online, uid FROM "
              "(SELECT json_or_null(json) AS j, path ~ '^users/' AS online, "
              "substr(path, strpos(path, 'users/') + 6) AS uid FROM nodes "
              "WHERE (path ~ '/users/' AND path !~ '/users/.*/') OR "
              "(path ~ '^users/' AND path !~ '^users/.*/')) AS records "
              "WHERE jsonb_typeof(j -> 'RankPoints') = 'number' AND "
              "j ->> 'RankPoints' ~ '^-?[0-9]{1,18}$') AS rated) AS ranked "
              "WHERE n = 1 GROUP BY b ORDER BY b");
    // The numbered parameters are each used several times in the SQL but bound once. With 3000 and
    // 100, a rating of 1234 falls into bucket 12 and 3450 into bucket 30.
    buckets.bind(1, std::int64_t{rating_top}).bind(2, std::int64_t{rating_bucket});
    std::map<std::int64_t, std::int64_t> counts;
    while (buckets.step()) {
        counts[buckets.integer(0)] = buckets.integer(1);
    }
    // An empty map has no first or last entry to read, so the figure is returned without rows
    // before the loop asks for them.
    if (counts.empty()) {
        return figure;
    }
    // Every bucket between the lowest and the highest, so that the chart shows the shape.
    for (auto b = counts.begin()->first; b <= counts.rbegin()->first; ++b) {
        figure.rows.push_back({rating_label(b), {counts.count(b) ? counts[b] : 0}});
    }
    return figure;
}

} // namespace

std::vector<Figure> dashboard_figures(Database& db, const DateRange& range) {
    // The lock is declared before the transaction, so it is released after it: locals are
    // destroyed in reverse order, and the transaction ends while the database is still held.
    auto lock = db.lock();
    Transaction snapshot(db, true);
    auto [players, sessions] = daily_activity(db, range);
    return {std::move(players),        std::move(sessions),     matches(db, range),
            online_endings(db, range), level_funnel(db, range), computer_win_rate(db, range),
            advertising(db, range),    achievements(db, range), ratings(db)};
}

} // namespace server
