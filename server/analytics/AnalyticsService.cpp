/*
 * Takes batches of analytics events from callers with a token, checks them, and stores one row per
 * event in `events`. receive() turns the whole batch into Row values before it takes the database
 * lock, so one malformed event refuses the batch with nothing written. The rows are then inserted
 * in one transaction, and credited() decides row by row whether the device name may stay. report()
 * reads the same table back as two text tables, one by day and one in total.
 */
#include "server/analytics/AnalyticsService.h"

#include "platform/engine/PrintableText.h"
#include "server/http/ApiError.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <set>

namespace server {

using Json = nlohmann::ordered_json;

namespace {

// Built at the first call and shared afterwards. A new kind has to be added here to be accepted,
// and needs its own branch in the event listing unless its name alone is enough to print.
const std::map<std::string, std::set<std::string>>& kinds_by_service() {
    static const std::map<std::string, std::set<std::string>> kinds{
        {"analytics", {"event", "screen"}},
        {"game_analytics", {"design", "progression", "error", "ad"}}};
    return kinds;
}

// `index` is the event's zero-based place in the batch and serves the error messages alone. The
// limit of 1024 counts bytes, and an empty text passes.
std::string text_of(const Json& event, const char* key, std::size_t index) {
    auto it = event.find(key);
    if (it == event.end() || !it->is_string() || it->get_ref<const std::string&>().size() > 1024) {
        throw bad_request("event " + std::to_string(index) + " needs a text \"" + key + "\"");
    }
    if (engine::has_control_character(it->get_ref<const std::string&>())) {
        throw bad_request("event " + std::to_string(index) + " field \"" + key +
                          "\" holds a control character");
    }
    return it->get<std::string>();
}

// What identifies an event beside its content: its own id (for recognising a batch sent
// again), when the game made it, and the device and launch it comes from.
struct Envelope {
    std::optional<std::string> id;
    std::optional<std::int64_t> time;
    std::string device, session;
};

// One event that passed every check, held until the whole batch has passed. `detail` is the JSON
// text of the fields that have no column of their own.
struct Row {
    std::string service, kind, name, detail;
    Envelope envelope;
};

// The parameter is unsigned because std::isalnum is undefined for a negative char, which a byte
// above 127 can be.
bool id_text(const std::string& text) {
    return text.size() >= 8 && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// An empty result can only mean that the field is absent: an empty text in the event is under 8
// characters and is refused.
std::string envelope_text(const Json& event, const char* key, std::size_t index) {
    auto it = event.find(key);
    if (it == event.end()) {
        return {};
    }
    if (!it->is_string() || !id_text(it->get_ref<const std::string&>())) {
        throw bad_request("event " + std::to_string(index) + " field \"" + key +
                          "\" must be 8 to 64 letters, digits, '-' or '_'");
    }
    return it->get<std::string>();
}

Envelope envelope_of(const Json& event, std::size_t index) {
    Envelope envelope;
    // The id stays unset rather than empty, so that receive() binds NULL for it. Empty texts would
    // collide with each other in the unique index.
    if (auto id = envelope_text(event, "id", index); !id.empty()) {
        envelope.id = id;
    }
    if (auto it = event.find("time"); it != event.end()) {
        if (!it->is_number_integer()) {
            throw bad_request("event " + std::to_string(index) +
                              " field \"time\" must be a whole number of ms");
        }
        envelope.time = it->get<std::int64_t>();
    }
    envelope.device = envelope_text(event, "device", index);
    envelope.session = envelope_text(event, "session", index);
    return envelope;
}

Row checked_event(const Json& event, std::size_t index) {
    if (!event.is_object()) {
        throw bad_request("event " + std::to_string(index) + " is not an object");
    }
    // The braces evaluate from left to right, so an event with several faults is refused for the
    // first of them in this order.
    Row row{text_of(event, "service", index),
            text_of(event, "kind", index),
            text_of(event, "name", index),
            {},
            envelope_of(event, index)};
    auto service = kinds_by_service().find(row.service);
    if (service == kinds_by_service().end() || !service->second.count(row.kind)) {
        throw bad_request("event " + std::to_string(index) + " has an unknown service or kind");
    }
    // What is left after the erasures is the detail: an analytics event with "parameter": "level"
    // and "value": 2 keeps {"parameter":"level","value":2}, and one with no further fields keeps
    // {}.
    Json detail = event;
    for (const char* key : {"service", "kind", "name", "id", "time", "device", "session"}) {
        detail.erase(key);
    }
    // Objects, arrays, fractions, booleans and null are refused here, so each detail value is a
    // text or a whole number when the listing prints it.
    for (auto& [key, value] : detail.items()) {
        if (!value.is_string() && !value.is_number_integer()) {
            throw bad_request("event " + std::to_string(index) + " field \"" + key +
                              "\" must be a text or a whole number");
        }
        // Field names are the client's choice too, so they are checked like the values.
        if (engine::has_control_character(key) ||
            (value.is_string() &&
             engine::has_control_character(value.get_ref<const std::string&>()))) {
            throw bad_request("event " + std::to_string(index) + " field \"" +
                              engine::printable(key) + "\" holds a control character");
        }
    }
    row.detail = detail.dump();
    return row;
}

// The game's clock is the client's word: an event is filed no later than it arrived and no
// earlier than the longest a game keeps events queued, so a wrong clock cannot move it
// into another month of the report.
std::int64_t filed_time(const Envelope& envelope, std::int64_t received) {
    // 2,592,000,000 ms, more than a 32-bit int holds, so the first factor makes the product
    // 64-bit.
    constexpr std::int64_t max_age = std::int64_t{30} * 24 * 3600 * 1000;
    if (!envelope.time) {
        return received;
    }
    // A time two hours ahead is filed at `received`, one 40 days old at exactly 30 days before it,
    // and one from yesterday is kept as it is.
    return std::clamp(*envelope.time, received - max_age, received);
}

// The day is a UTC day: 86,399,999 ms gives 1970-01-01 and 86,400,000 ms gives 1970-01-02.
std::string day_of(std::int64_t ms) {
    auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
    return fmt::format("{:%Y-%m-%d}", std::chrono::floor<std::chrono::seconds>(time));
}

} // namespace

Json AnalyticsService::receive(const ApiCall& call) {
    if (!call.caller().user_id && !call.caller().games_player) {
        throw ApiError(401, "unauthenticated", "analytics events need a signed-in client");
    }
    // Counted before the events are looked at, so a batch refused later has still used up part of
    // the address's allowance.
    if (auto until = per_address_.admit(call.caller().address, clock_())) {
        throw throttled("sending events too often", *until);
    }
    const auto& events = call.field("events");
    if (!events.is_array() || events.size() > max_batch) {
        throw bad_request("field \"events\" must be an array of at most " +
                          std::to_string(max_batch) + " events");
    }
    std::vector<Row> rows;
    for (std::size_t i = 0; i < events.size(); ++i) {
        rows.push_back(checked_event(events[i], i));
    }
    // Read once, so all rows of the batch share one arrival time and one upper bound for their own
    // times.
    auto now = clock_();
    auto lock = db_.lock();
    Transaction tx(db_);
    // An id seen before is a batch sent again: it is skipped, and the answer is the same as
    // the first time, so the client drops it from its queue.
    auto insert = db_.prepare(
        "INSERT INTO events(received_at, day, service, kind, name, detail, event_id, "
        "time, device, session) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    // The prefix keeps a user and a player with the same id apart in `account_devices`. A caller
    // with both is counted as the user.
    const auto account = call.caller().user_id ? "user:" + *call.caller().user_id
                                               : "player:" + *call.caller().games_player;
    std::int64_t stored = 0;
    for (auto& row : rows) {
        auto time = filed_time(row.envelope, now);
        const auto day = day_of(time);
        // The allowance is that of the day the event is filed under, not the day it arrived, so a
        // queue covering three days draws on three separate allowances. Device and session are
        // cleared together, and the event itself is still stored.
        if (!row.envelope.device.empty() && !credited(account, day, row.envelope.device)) {
            row.envelope.device.clear();
            row.envelope.session.clear();
        }
        insert.reset();
        insert.bind(1, now).bind(2, day).bind(3, row.service).bind(4, row.kind);
        insert.bind(5, row.name).bind(6, row.detail);
        if (row.envelope.id) {
            insert.bind(7, *row.envelope.id);
        } else {
            // NULLs never conflict in a unique index, so events without an id are all stored, even
            // when they are sent twice.
            insert.bind_null(7);
        }
        insert.bind(8, time).bind(9, row.envelope.device).bind(10, row.envelope.session).run();
        // A row skipped for its known id changes nothing and adds 0. Five events of which two are
        // known give stored 3 and duplicates 2.
        stored += db_.changes();
    }
    tx.commit();
    return {{"stored", stored}, {"duplicates", static_cast<std::int64_t>(rows.size()) - stored}};
}

// Whether `device` counts as one of the account's devices on `day`: one of those already
// credited, or a new one while there is room. The caller holds the writing transaction.
bool AnalyticsService::credited(const std::string& account, const std::string& day,
                                const std::string& device) {
    // Looked up before the count, so a device credited earlier in the day stays credited once the
    // allowance is full.
    auto known = db_.prepare("SELECT 1 FROM account_devices WHERE account = ? AND day = ? AND "
                             "device = ?");
    known.bind(1, account).bind(2, day).bind(3, device);
    if (known.step()) {
        return true;
    }
    known.reset();
    auto count = db_.prepare("SELECT COUNT(*) FROM account_devices WHERE account = ? AND day = ?");
    count.bind(1, account).bind(2, day).step();
    // With four devices recorded, a fifth is added below. With five, a sixth is turned away and
    // leaves no record.
    if (count.integer(0) >= max_devices_per_day) {
        return false;
    }
    count.reset();
    db_.prepare("INSERT INTO account_devices(account, day, device) VALUES(?, ?, ?)")
        .bind(1, account)
        .bind(2, day)
        .bind(3, device)
        .run();
    return true;
}

// Counts every stored row, including those whose device was cleared. Client text goes through
// printable(), while the day is printed as it is because day_of() wrote it. Widths are minimums,
// so a name over 48 characters pushes its count to the right.
std::string AnalyticsService::report(Database& db) {
    auto lock = db.lock();
    std::string out = "Events per day\n";
    auto per_day =
        db.prepare("SELECT day, service, kind, name, COUNT(*) FROM events "
                   "GROUP BY day, service, kind, name ORDER BY day, service, kind, name");
    while (per_day.step()) {
        out += fmt::format("{}  {:<14} {:<11} {:<48} {:>8}\n", per_day.text(0),
                           engine::printable(per_day.text(1)), engine::printable(per_day.text(2)),
                           engine::printable(per_day.text(3)), per_day.integer(4));
    }
    out += "\nEvents in total\n";
    // The most frequent events come first, and equal counts are ordered by name.
    auto total = db.prepare("SELECT service, kind, name, COUNT(*) FROM events "
                            "GROUP BY service, kind, name ORDER BY COUNT(*) DESC, name");
    while (total.step()) {
        out += fmt::format("{:<14} {:<11} {:<48} {:>8}\n", engine::printable(total.text(0)),
                           engine::printable(total.text(1)), engine::printable(total.text(2)),
                           total.integer(3));
    }
    return out;
}

} // namespace server
