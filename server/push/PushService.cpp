/*
 * Runs a message channel over two tables: push_instances holds the hash of each instance token
 * with its owner, and push_messages holds what waits under that hash. register_instance() makes a
 * token, send() queues a message for it, and receive() hands messages out until the client
 * acknowledges them. Each call takes the database lock before its first statement and writes in
 * one transaction. receive() and send() share the per-address counter, so sends use up the same
 * allowance as collections.
 */
#include "server/push/PushService.h"

#include "server/accounts/Secrets.h"
#include "server/http/ApiError.h"

namespace server {

using Json = nlohmann::ordered_json;

namespace {

// The account is chosen when the caller has both identities. The prefixes keep an account and a
// player with the same id apart, so each has its own bound of instances.
std::string subject_of(const ApiCall& call) {
    if (call.caller().user_id) {
        return "user:" + *call.caller().user_id;
    }
    if (call.caller().games_player) {
        return "player:" + *call.caller().games_player;
    }
    throw ApiError(401, "unauthenticated", "an instance token needs a signed-in client");
}

// The hash of a presented instance token that the server knows; a 401 answer otherwise.
std::string known_instance(Database& db, const std::string& token) {
    // Both callers hold the database lock from before this check to their commit, so a
    // registration cannot drop the instance in between.
    auto hash = Secrets::hash(token);
    auto find = db.prepare("SELECT 1 FROM push_instances WHERE token_hash = ?");
    find.bind_blob(1, hash);
    if (!find.step()) {
        throw ApiError(401, "invalid-token", "unknown instance token");
    }
    return hash;
}

} // namespace

Json PushService::register_instance(const ApiCall& call) {
    auto subject = subject_of(call);
    auto token = Secrets::random_token();
    auto now = clock_();
    auto lock = db_.lock();
    Transaction tx(db_);
    auto insert =
        db_.prepare("INSERT INTO push_instances(token_hash, subject, created_at) VALUES(?, ?, ?)");
    insert.bind_blob(1, Secrets::hash(token)).bind(2, subject).bind(3, now).run();
    // The oldest instances of this caller beyond the bound go, with their messages.
    const char* beyond = "SELECT token_hash FROM push_instances WHERE subject = ?1 "
                         "ORDER BY created_at DESC, rowid DESC LIMIT 9223372036854775807 OFFSET ?2";
    // Messages go before their instances, because the subquery reads push_instances and would no
    // longer find the surplus rows once those were deleted.
    auto drop_messages =
        db_.prepare(std::string("DELETE FROM push_messages WHERE token_hash IN (") + beyond + ")");
    drop_messages.bind(1, subject).bind(2, max_instances).run();
    auto drop =
        db_.prepare(std::string("DELETE FROM push_instances WHERE token_hash IN (") + beyond + ")");
    drop.bind(1, subject).bind(2, max_instances).run();
    tx.commit();
    // The plain token leaves the server here; the table has its hash, so a client that loses the
    // token has to register again.
    return {{"instance_token", token}};
}

Json PushService::receive(const ApiCall& call) {
    // Counted before the token is looked up, so calls with unknown tokens use up the allowance
    // too.
    if (auto until = per_address_.admit(call.caller().address, clock_())) {
        throw throttled("collecting messages too often", *until);
    }
    auto token = call.string_field("instance_token", 256);
    auto seen = call.optional_int("after", 0);
    auto lock = db_.lock();
    auto hash = known_instance(db_, token);
    Transaction tx(db_);
    // With `after` at 7, messages up to id 7 are deleted and the answer starts at the next one.
    // Reading deletes nothing, so a client that missed an answer gets the same messages by
    // repeating its old `after`.
    auto acknowledged = db_.prepare("DELETE FROM push_messages WHERE token_hash = ? AND id <= ?");
    acknowledged.bind_blob(1, hash).bind(2, seen).run();
    // Lowest ids first, so when more wait than one answer holds, acknowledging the last id
    // received brings the next ones.
    auto waiting = db_.prepare("SELECT id, title, body, sent_at FROM push_messages "
                               "WHERE token_hash = ? ORDER BY id LIMIT ?");
    waiting.bind_blob(1, hash).bind(2, max_answer);
    Json messages = Json::array();
    while (waiting.step()) {
        messages.push_back({{"id", waiting.integer(0)},
                            {"title", waiting.text(1)},
                            {"body", waiting.text(2)},
                            {"sent_at", waiting.integer(3)}});
    }
    tx.commit();
    return {{"messages", std::move(messages)}};
}

Json PushService::send(const ApiCall& call) {
    if (!gate_.configured()) {
        throw ApiError(404, "not-found", "this server has no operator token set");
    }
    const auto& address = call.caller().address;
    // The lockout is checked before the token, so a locked-out address is turned away even with
    // the right one.
    if (auto until = gate_.locked_until(address)) {
        throw throttled("too many wrong operator tokens", *until);
    }
    if (auto until = per_address_.admit(address, clock_())) {
        throw throttled("sending messages too often", *until);
    }
    // admit() counts and logs a wrong token itself; calling refuse() here as well would count it
    // twice.
    if (!gate_.admit(call.string_field("operator_token", 1024), address, "/v1/push/send")) {
        throw ApiError(403, "permission-denied", "not the operator token");
    }
    auto token = call.string_field("instance_token", 256);
    auto title = call.string_field("title", max_title);
    auto body = call.string_field("body", max_body);
    auto lock = db_.lock();
    auto hash = known_instance(db_, token);
    Transaction tx(db_);
    auto insert = db_.prepare(
        "INSERT INTO push_messages(token_hash, title, body, sent_at) VALUES(?, ?, ?, ?) "
        "RETURNING id");
    // RETURNING makes the insert yield a row, so it is stepped once and the new id read from it.
    insert.bind_blob(1, hash).bind(2, title).bind(3, body).bind(4, clock_()).step();
    auto id = insert.integer(0);
    insert.reset(); // a statement still open would keep the transaction from committing
    // With 100 messages allowed, the 101st pushes out the one with the lowest id, whether or not
    // it was collected.
    auto oldest = db_.prepare("DELETE FROM push_messages WHERE token_hash = ?1 AND id IN "
                              "(SELECT id FROM push_messages WHERE token_hash = ?1 "
                              "ORDER BY id DESC LIMIT 9223372036854775807 OFFSET ?2)");
    oldest.bind_blob(1, hash).bind(2, max_waiting).run();
    tx.commit();
    return {{"id", id}};
}

} // namespace server
