/*
 * Serves house advertisements to devices and keeps a trail of what happened to them. A request
 * picks the next active advertisement of its format in rotation and stores a serve; a later event
 * must name that serve, whose shown, clicked and rewarded flags decide whether it is accepted.
 * Both write their change and the matching entry in ad_records in one transaction under the
 * database lock. The static methods work on a database passed in, to manage the inventory and
 * count the records.
 */
#include "server/ads/AdService.h"

#include "platform/protocol/RandomIds.h"
#include "server/http/ApiError.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace server {

using Json = nlohmann::ordered_json;

namespace {

// ad_from reads these columns by position, so adding or moving one here means changing the indexes
// there as well.
constexpr const char* ad_columns =
    "id, format, title, body, action, colour, accent, url, duration_ms, reward_type, "
    "reward_amount, active";

HouseAd ad_from(const Statement& row) {
    HouseAd ad;
    ad.id = row.integer(0);
    ad.format = row.text(1);
    ad.title = row.text(2);
    ad.body = row.text(3);
    ad.action = row.text(4);
    ad.colour = row.text(5);
    ad.accent = row.text(6);
    ad.url = row.text(7);
    ad.duration_ms = row.integer(8);
    ad.reward_type = row.text(9);
    ad.reward_amount = row.integer(10);
    ad.active = row.integer(11) != 0;
    return ad;
}

// The cast keeps bytes above 0x7f from reaching isalnum as negative values, for which its
// behaviour is undefined.
bool is_ad_unit(const std::string& text) {
    return !text.empty() && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/_-.:").find(c) != std::string_view::npos;
    });
}

ApiError refused(const std::string& message) {
    return ApiError(409, "ad-event-refused", message);
}

} // namespace

// First step of request, event and records alike. The address limit is consulted before any field
// is read, so a malformed call goes through it too. admit yields a value only when the call is
// refused, and that value is handed on in the error.
std::string AdService::checked_device(const ApiCall& call) {
    if (auto until = per_address_.admit(call.caller().address, clock_())) {
        throw throttled("advertising requests too often", *until);
    }
    std::string device = call.string_field("device", 64);
    const bool hex =
        device.size() == 32 && std::all_of(device.begin(), device.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0 || (c >= 'a' && c <= 'f');
        });
    if (!hex) {
        throw bad_request("field \"device\" must be 32 lower-case hexadecimal digits");
    }
    return device;
}

// Expects the caller to hold the lock; request and event also have a transaction open, so the
// entry is committed together with the change it describes. An ad_id of 0 means no advertisement
// and is stored as NULL, which records later answers as null.
void AdService::record(const std::string& device, const std::string& kind,
                       const std::string& format, const std::string& ad_unit, std::int64_t ad_id,
                       std::int64_t now) {
    auto insert = db_.prepare("INSERT INTO ad_records(at, device, kind, format, ad_unit, ad_id) "
                              "VALUES(?, ?, ?, ?, ?, ?)");
    insert.bind(1, now).bind(2, device).bind(3, kind).bind(4, format).bind(5, ad_unit);
    if (ad_id > 0) {
        insert.bind(6, ad_id);
    } else {
        insert.bind_null(6);
    }
    insert.run();
    // What one device leaves behind stays bounded, whatever it sends.
    auto prune =
        db_.prepare("DELETE FROM ad_records WHERE device = ?1 AND id <= (SELECT id FROM ad_records "
                    "WHERE device = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)");
    // With an offset of 1000 the subquery gives the id of the device's 1001st newest row, and that
    // row and all older ones go. With 1000 rows or fewer it gives NULL, the comparison holds for
    // no row, and nothing is deleted.
    prune.bind(1, device).bind(2, static_cast<std::int64_t>(records_kept_per_device)).run();
}

Json AdService::request(const ApiCall& call) {
    const std::string device = checked_device(call);
    const std::string format = call.string_field("format", 16);
    const std::string ad_unit = call.string_field("ad_unit", 128);
    if (!HouseAd::known_format(format)) {
        throw bad_request("field \"format\" must be interstitial, banner or rewarded");
    }
    if (!is_ad_unit(ad_unit)) {
        throw bad_request("field \"ad_unit\" must be 1 to 128 of A-Z a-z 0-9 / _ - . :");
    }
    const auto now = clock_();
    auto lock = db_.lock();
    Transaction tx(db_);
    // Written whether or not an advertisement is found. The count below looks at fills alone, so
    // this entry does not move the turn.
    record(device, "request", format, ad_unit, 0, now);
    // The device's fills of this format so far choose the next advertisement in turn.
    auto served = db_.prepare("SELECT COUNT(*) FROM ad_records WHERE device = ? AND format = ? "
                              "AND kind = 'fill'");
    served.bind(1, device).bind(2, format).step();
    const std::int64_t turn = served.integer(0);
    auto pick = db_.prepare(std::string("SELECT ") + ad_columns +
                            " FROM house_ads WHERE format = ?1 AND active = 1 ORDER BY id "
                            "LIMIT 1 OFFSET (?2 % COALESCE(NULLIF((SELECT COUNT(*) FROM house_ads "
                            "WHERE format = ?1 AND active = 1), 0), 1))");
    // With 3 active advertisements and turn 7, the offset is 7 % 3 = 1, which picks the second
    // lowest id. With none active, NULLIF and COALESCE turn the count 0 into 1, so there is no
    // modulo by zero and the query just finds no row.
    pick.bind(1, format).bind(2, turn);
    if (!pick.step()) {
        // Having nothing to serve is a normal answer rather than an error, so this branch commits
        // and keeps both the request and the no_fill entry.
        record(device, "no_fill", format, ad_unit, 0, now);
        tx.commit();
        return {{"fill", false}};
    }
    const HouseAd ad = ad_from(pick);
    // This id ties later events to the serve. event looks it up together with the device, so it is
    // of no use to another device.
    const std::string serve_id = protocol::random_id(16);
    auto serve = db_.prepare("INSERT INTO ad_serves(serve_id, device, ad_id, format, ad_unit, "
                             "served_at) VALUES(?, ?, ?, ?, ?, ?)");
    serve.bind(1, serve_id).bind(2, device).bind(3, ad.id).bind(4, format).bind(5, ad_unit);
    serve.bind(6, now).run();
    auto prune = db_.prepare(
        "DELETE FROM ad_serves WHERE device = ?1 AND served_at <= (SELECT served_at FROM "
        "ad_serves WHERE device = ?1 ORDER BY served_at DESC LIMIT 1 OFFSET ?2)");
    // The serve at offset 64, newest first, sets the cut-off time; a device with 64 serves or
    // fewer has none, and nothing is deleted. An event for a serve removed here is refused as
    // never served.
    prune.bind(1, device).bind(2, static_cast<std::int64_t>(serves_kept_per_device)).run();
    record(device, "fill", format, ad_unit, ad.id, now);
    tx.commit();
    return {{"fill", true}, {"serve_id", serve_id}, {"ad", ad.to_json()}};
}

Json AdService::event(const ApiCall& call) {
    const std::string device = checked_device(call);
    const std::string serve_id = call.string_field("serve_id", 64);
    const std::string kind = call.string_field("event", 16);
    if (kind != "impression" && kind != "click" && kind != "reward") {
        throw bad_request("field \"event\" must be impression, click or reward");
    }
    const auto now = clock_();
    // The lock is held from reading the flags until one is set, so two identical clicks arriving
    // together cannot both find clicked unset.
    auto lock = db_.lock();
    Transaction tx(db_);
    auto find = db_.prepare("SELECT ad_id, format, ad_unit, shown, clicked, rewarded FROM "
                            "ad_serves WHERE serve_id = ? AND device = ?");
    find.bind(1, serve_id).bind(2, device);
    if (!find.step()) {
        throw refused("no such advertisement was served to this device");
    }
    const std::int64_t ad_id = find.integer(0);
    const std::string format = find.text(1);
    const std::string ad_unit = find.text(2);
    const bool shown = find.integer(3) != 0;
    const bool clicked = find.integer(4) != 0;
    const bool rewarded = find.integer(5) != 0;
    // An impression needs shown to be unset; a click or reward needs it set and its own flag
    // unset. Click and reward do not depend on each other, so a rewarded video may report them in
    // either order, but a second click is refused.
    if (kind == "impression" && shown) {
        throw refused("this advertisement was already shown");
    }
    if (kind != "impression" && !shown) {
        throw refused("this advertisement was not shown");
    }
    if ((kind == "click" && clicked) || (kind == "reward" && rewarded)) {
        throw refused("this advertisement's " + kind + " was already recorded");
    }
    if (kind == "reward" && format != "rewarded") {
        throw refused("only a rewarded video gives a reward");
    }
    // A column name cannot be a bound parameter, so it goes into the SQL text. It is one of these
    // three literals and never the caller's own string.
    const char* column = kind == "impression" ? "shown" : kind == "click" ? "clicked" : "rewarded";
    auto mark = db_.prepare(fmt::format("UPDATE ad_serves SET {} = 1 WHERE serve_id = ?", column));
    mark.bind(1, serve_id).run();
    record(device, kind, format, ad_unit, ad_id, now);
    tx.commit();
    return {{"recorded", kind}};
}

Json AdService::records(const ApiCall& call) {
    const std::string device = checked_device(call);
    auto lock = db_.lock();
    // The inner query takes the newest 500 entries, and the outer one puts them back in the order
    // they were written.
    auto rows = db_.prepare("SELECT kind, format, ad_unit, ad_id FROM (SELECT * FROM ad_records "
                            "WHERE device = ? ORDER BY id DESC LIMIT ?) AS recent ORDER BY id");
    rows.bind(1, device).bind(2, static_cast<std::int64_t>(records_answered));
    Json out = Json::array();
    while (rows.step()) {
        Json row{{"kind", rows.text(0)}, {"format", rows.text(1)}, {"ad_unit", rows.text(2)}};
        row["ad_id"] = rows.is_null(3) ? Json(nullptr) : Json(rows.integer(3));
        out.push_back(std::move(row));
    }
    return {{"records", std::move(out)}};
}

// RETURNING makes the INSERT yield a row, hence step and a read of column 0 instead of run. Any id
// already in `ad` is ignored.
std::int64_t AdService::add(Database& db, HouseAd ad, std::int64_t now_ms) {
    auto lock = db.lock();
    auto insert = db.prepare("INSERT INTO house_ads(format, title, body, action, colour, accent, "
                             "url, duration_ms, reward_type, reward_amount, active, created_at) "
                             "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    insert.bind(1, ad.format).bind(2, ad.title).bind(3, ad.body).bind(4, ad.action);
    insert.bind(5, ad.colour).bind(6, ad.accent).bind(7, ad.url).bind(8, ad.duration_ms);
    insert.bind(9, ad.reward_type).bind(10, ad.reward_amount);
    insert.bind(11, std::int64_t{ad.active ? 1 : 0}).bind(12, now_ms).step();
    return insert.integer(0);
}

std::vector<HouseAd> AdService::list(Database& db) {
    auto lock = db.lock();
    auto rows = db.prepare(std::string("SELECT ") + ad_columns + " FROM house_ads ORDER BY id");
    std::vector<HouseAd> ads;
    while (rows.step()) {
        ads.push_back(ad_from(rows));
    }
    return ads;
}

bool AdService::set_active(Database& db, std::int64_t id, bool active) {
    auto lock = db.lock();
    auto update = db.prepare("UPDATE house_ads SET active = ? WHERE id = ?");
    update.bind(1, std::int64_t{active ? 1 : 0}).bind(2, id).run();
    // The row is matched by id alone, so the answer tells whether the id exists and not whether
    // the flag had another value before.
    return db.changes() > 0;
}

// Grouping gives no line for a combination without records, so a kind that is missing for a device
// and format stands for zero.
std::string AdService::report(Database& db) {
    auto lock = db.lock();
    std::string out = "Advertising records per device\n";
    auto rows = db.prepare("SELECT device, format, kind, COUNT(*) FROM ad_records "
                           "GROUP BY device, format, kind ORDER BY device, format, kind");
    while (rows.step()) {
        out += fmt::format("{}  {:<13} {:<11} {:>8}\n", rows.text(0), rows.text(1), rows.text(2),
                           rows.integer(3));
    }
    return out;
}

} // namespace server
