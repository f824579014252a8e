/*
 * Reads and changes JSON values by path, and redeems video receipts for lives, through POST
 * requests that carry the session's token. Each request copies the token when it is sent; its
 * reply first passes forget_dead_token, then api_result, and ends in deliver_on with a value or an
 * error. Writes and removals share change, while get and redeem_video_life read fields of their
 * own from the answer. The session is shared state that a refused token can clear, after which
 * later requests go out without that token.
 */
#include "platform/net/NetDatabase.h"

#include "platform/engine/Log.h"
#include "platform/protocol/JsonLimits.h"

namespace net {

namespace {

// A token the server no longer knows (expired, or revoked elsewhere) ends the session on this
// device too, so the game sees itself signed out and signs in again instead of failing on.
void forget_dead_token(const engine::Result<HttpReply>& reply, AuthSession& session,
                       const std::string& token) {
    // The token the request was sent with must still be the session's. If it left with token A and
    // the player has since signed in with token B, a late 401 for A must not sign B out. A request
    // sent without a token says nothing about the session, so it is skipped.
    if (reply && reply.value().status == 401 && !token.empty() && session.token() == token) {
        if (auto cleared = session.clear(); !cleared) {
            engine::Log::warning("The sign-in the server refused could not be forgotten on this "
                                 "device: " +
                                 cleared.error());
        }
    }
}

} // namespace

NetDatabase::NetDatabase(ClientContext context, std::shared_ptr<AuthSession> session)
    : context_(std::move(context)), session_(std::move(session)) {}

void NetDatabase::get(const std::string& path, ReadCallback done) {
    auto token = session_->token();
    context_.http->request(
        "POST", "/v1/db/get", {{"path", path}}, token,
        [queue = context_.queue, session = session_, token, path,
         done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            // This must come before api_result, which takes the reply over by move; afterwards the
            // status could no longer be read here.
            forget_dead_token(reply, *session, token);
            auto answer = api_result(std::move(reply));
            if (!answer) {
                deliver_on(queue, std::move(done),
                           engine::Result<services::DataSnapshot>(engine::Error{answer.error()}));
                return;
            }
            // A path that holds nothing is a successful read with no value, not an error, so
            // callers have to test the snapshot's value.
            services::DataSnapshot snapshot{path, std::nullopt, std::nullopt};
            if (answer->value("exists", false) && answer->contains("value")) {
                snapshot.value = (*answer)["value"];
            }
            // The time is optional: when it is missing or not an integer, server_time stays unset
            // and the read still succeeds.
            if (auto time = answer->find("server_time");
                time != answer->end() && time->is_number_integer()) {
                snapshot.server_time = time->get<std::int64_t>();
            }
            deliver_on(queue, std::move(done), engine::Result<services::DataSnapshot>(snapshot));
        });
}

void NetDatabase::set_raw_json(const std::string& path, const std::string& json,
                               DoneCallback done) {
    // The text is parsed here so that malformed JSON is never sent. The error still goes through
    // deliver_on, so the caller gets it the same way as a server failure.
    auto value = protocol::parse_json<nlohmann::ordered_json>(json);
    if (!value) {
        deliver_on(context_.queue, std::move(done),
                   engine::Result<void>(engine::Error{"the value to write " + value.error()}));
        return;
    }
    nlohmann::ordered_json body;
    body["path"] = path;
    body["value"] = std::move(*value);
    change("/v1/db/set", std::move(body), std::move(done));
}

void NetDatabase::redeem_video_life(const std::string& receipt, LivesCallback done) {
    auto token = session_->token();
    context_.http->request("POST", "/v1/lives/reward", {{"serve_id", receipt}}, token,
                           [queue = context_.queue, session = session_, token,
                            done = std::move(done)](engine::Result<HttpReply> reply) mutable {
                               forget_dead_token(reply, *session, token);
                               auto answer = api_result(std::move(reply));
                               // Starts as an error, so an answer without an integer count cannot
                               // pass for success: {"lives": 3} gives 3, while {} or {"lives":
                               // "3"} keeps this message.
                               engine::Result<std::int32_t> lives =
                                   engine::Error{"the server gave no lives"};
                               if (!answer) {
                                   lives = engine::Error{answer.error()};
                               } else if (auto it = answer->find("lives");
                                          it != answer->end() && it->is_number_integer()) {
                                   lives = it->get<std::int32_t>();
                               }
                               deliver_on(queue, std::move(done), std::move(lives));
                           });
}

void NetDatabase::remove(const std::string& path, DoneCallback done) {
    change("/v1/db/remove", {{"path", path}}, std::move(done));
}

// Serves the calls that need only success or failure: a good answer's body is dropped, and an
// error keeps the text from api_result.
void NetDatabase::change(const std::string& target, nlohmann::ordered_json body,
                         DoneCallback done) {
    auto token = session_->token();
    context_.http->request("POST", target, body, token,
                           [queue = context_.queue, session = session_, token,
                            done = std::move(done)](engine::Result<HttpReply> reply) mutable {
                               forget_dead_token(reply, *session, token);
                               auto answer = api_result(std::move(reply));
                               deliver_on(
                                   queue, std::move(done),
                                   answer ? engine::Result<void>()
                                          : engine::Result<void>(engine::Error{answer.error()}));
                           });
}

} // namespace net
