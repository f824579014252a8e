/*
 * Turns each way of signing in into one POST that carries no token, and the answer into a user or
 * an error text. The public sign-ins differ only in target and body; sign_in does the rest:
 * sign_in_answer separates answers from refusals, user_from reads the account, and a token in the
 * answer is stored in the session before the caller is told. Sign-out clears the session first and
 * then ends the token on the server. Reply callbacks hold the queue and the session themselves,
 * not this object, and hand results over through deliver_on.
 */
#include "platform/net/NetAuth.h"

#include "platform/services/AuthRefusal.h"

namespace net {

namespace {

// One handler covers both ways a field can be wrong: at throws when the key is missing, and get
// throws when the type differs, as with "anonymous": "no". A partly filled user is never returned.
engine::Result<services::AuthUser> user_from(const nlohmann::ordered_json& body) {
    try {
        return services::AuthUser{
            body.at("user_id").get<std::string>(), body.at("display_name").get<std::string>(),
            body.at("email").get<std::string>(), body.at("anonymous").get<bool>()};
    } catch (const nlohmann::json::exception&) {
        return engine::Error{"the server's sign-in answer is malformed"};
    }
}

// A refusal keeps the server's code (and, when throttled, from when it takes a new try), so
// that the player is told the real reason; a reply that never came is "unreachable".
engine::Result<nlohmann::ordered_json> sign_in_answer(engine::Result<HttpReply> reply) {
    if (!reply) {
        return engine::Error{services::AuthRefusal::text("unreachable", reply.error())};
    }
    const auto& body = reply->body;
    if (reply->status >= 200 && reply->status < 300) {
        // The move is written out because the body is a member of reply; returning it plainly
        // would copy the whole JSON.
        return std::move(reply->body);
    }
    // Without an error object there is no code to keep, so api_result words the failure instead.
    if (!body.is_object() || !body.contains("error") || !body["error"].is_object()) {
        return api_result(std::move(reply));
    }
    const auto& error = body["error"];
    // Looks a field up without throwing: a missing or non-string field gives an empty string, so a
    // malformed message does not lose a good code.
    auto string_of = [&error](const char* key) {
        auto it = error.find(key);
        return it != error.end() && it->is_string() ? it->get<std::string>() : std::string{};
    };
    std::string code = string_of("code");
    std::string message = string_of("message");
    // Stays 0 unless throttled_until is an integer: 5000 is kept, the string "5000" is not.
    std::int64_t until = 0;
    if (auto it = error.find("throttled_until"); it != error.end() && it->is_number_integer()) {
        until = it->get<std::int64_t>();
    }
    if (code.empty()) {
        return api_result(std::move(reply));
    }
    return engine::Error{services::AuthRefusal::text(code, message, until)};
}

} // namespace

NetAuth::NetAuth(ClientContext context, std::shared_ptr<AuthSession> session)
    : context_(std::move(context)), session_(std::move(session)) {}

void NetAuth::sign_in_anonymously(UserCallback done) {
    sign_in("/v1/auth/anonymous", nlohmann::ordered_json::object(), std::move(done));
}

void NetAuth::create_user_with_email(const std::string& email, const std::string& password,
                                     UserCallback done) {
    sign_in("/v1/auth/signup", {{"email", email}, {"password", password}}, std::move(done));
}

void NetAuth::sign_in_with_email(const std::string& email, const std::string& password,
                                 UserCallback done) {
    sign_in("/v1/auth/signin", {{"email", email}, {"password", password}}, std::move(done));
}

void NetAuth::sign_in_with_credential(const std::string& auth_code, UserCallback done) {
    sign_in("/v1/auth/credential", {{"auth_code", auth_code}}, std::move(done));
}

void NetAuth::sign_out(DoneCallback done) {
    // The token is copied before the session is cleared, since the request below must still carry
    // it.
    auto token = session_->token();
    auto forgotten = session_->clear();
    if (token.empty()) {
        deliver_on(context_.queue, std::move(done), std::move(forgotten));
        return;
    }
    // The device forgets the token whatever the server answers; the server's copy expires.
    // The token is ended on the server even when its file could not be removed here (the
    // next start would sign in with it again): a sign-out is reported as done only when both
    // went through.
    context_.http->request("POST", "/v1/auth/signout", nlohmann::ordered_json::object(), token,
                           [queue = context_.queue, forgotten = std::move(forgotten),
                            done = std::move(done)](engine::Result<HttpReply> reply) mutable {
                               auto body = api_result(std::move(reply));
                               engine::Result<void> result;
                               // A default result means success. The local failure is tested
                               // first, so when both steps fail the caller hears about this
                               // device, not about the server.
                               if (!forgotten) {
                                   result = engine::Error{
                                       "the sign-in could not be removed from this device: " +
                                       forgotten.error()};
                               } else if (!body) {
                                   result = engine::Error{body.error()};
                               }
                               deliver_on(queue, std::move(done), std::move(result));
                           });
}

void NetAuth::sign_in(const std::string& target, const nlohmann::ordered_json& body,
                      UserCallback done) {
    // The callback copies on_signed_in as it stands now; assigning it later does not affect a
    // request already sent.
    context_.http->request(
        "POST", target, body, {},
        [queue = context_.queue, session = session_, signed_in = on_signed_in,
         done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            auto answer = sign_in_answer(std::move(reply));
            engine::Result<services::AuthUser> user =
                answer ? user_from(*answer) : engine::Error{answer.error()};
            if (user && answer->contains("token") && (*answer)["token"].is_string()) {
                // A session that cannot be saved turns the whole sign-in into an error and skips
                // signed_in, so that hook runs only after the new token has been stored.
                auto saved = session->set(*user, (*answer)["token"].get<std::string>());
                if (!saved) {
                    user = engine::Error{"signed in, but the session could not be kept: " +
                                         saved.error()};
                } else if (signed_in) {
                    signed_in();
                }
            }
            deliver_on(queue, std::move(done), std::move(user));
        });
}

} // namespace net
