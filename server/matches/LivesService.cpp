#include "server/matches/LivesService.h"

#include "platform/protocol/LivesRefill.h"
#include "server/http/ApiError.h"
#include "server/matches/OnlineRecord.h"
#include "server/tree/JsonTree.h"

namespace server {

namespace {

ApiError refused(const char* code, const std::string& message) {
    return ApiError(409, code, message);
}

} // namespace

nlohmann::ordered_json LivesService::reward(const ApiCall& call) {
    const std::string& uid = call.user_id();
    const std::string serve_id = call.string_field("serve_id", 64);
    const auto now = clock_();
    auto lock = db_.lock();
    // Keyed by the record, as a change of the tree below it is (and a match's result).
    Transaction tx(db_, Transaction::Keyed{{OnlineRecord::path(uid).text()}});
    auto serve =
        db_.prepare("SELECT format, served_at, rewarded FROM ad_serves WHERE serve_id = ?");
    serve.bind(1, serve_id);
    if (!serve.step() || serve.text(0) != "rewarded") {
        throw refused("reward-refused", "no rewarded video was served with this id");
    }
    if (serve.integer(2) == 0) {
        throw refused("reward-not-recorded", "the video's reward has not been recorded");
    }
    if (now - serve.integer(1) > reward_window_ms) {
        throw refused("reward-refused", "the video's reward is too old to give a life");
    }
    db_.prepare("INSERT INTO life_rewards(serve_id, uid, granted_at) VALUES(?, ?, ?) "
                "ON CONFLICT(serve_id) DO NOTHING")
        .bind(1, serve_id)
        .bind(2, uid)
        .bind(3, now)
        .run();
    if (db_.changes() == 0) {
        throw refused("reward-refused", "the video's reward has given its life already");
    }
    JsonTree tree(db_, true);
    auto record = OnlineRecord::read(tree, uid);
    const auto lives = OnlineRecord::lives_now(record, now);
    if (lives >= protocol::LivesRefill::FullLives) {
        // Not committed: the reward stays unspent.
        throw refused("lives-full", "the account has all its lives");
    }
    record["Lives"] = lives + 1;
    tree.write(OnlineRecord::path(uid), record);
    tx.commit();
    return {{"lives", lives + 1}, {"server_time", now}};
}

std::optional<std::int64_t> LivesService::lives_wait_ms(Database& reader, const std::string& uid,
                                                        std::int64_t now_ms) {
    // One statement, asked at every seat: the keys the server keeps are only ever in the row of
    // the record itself (it writes the record whole there), and with no row the account is a
    // new player with all its lives.
    auto row = reader.prepare("SELECT json FROM nodes WHERE path = ?");
    row.bind(1, OnlineRecord::path(uid).text());
    if (!row.step()) {
        return std::nullopt;
    }
    const auto record =
        OnlineRecord::normalised(nlohmann::ordered_json::parse(row.text(0), nullptr, false));
    if (OnlineRecord::lives_now(record, now_ms) > 0) {
        return std::nullopt;
    }
    return protocol::LivesRefill::refill_in_ms(OnlineRecord::counter(record, "Lives"),
                                               OnlineRecord::lives_lost_at(record), now_ms);
}

} // namespace server
