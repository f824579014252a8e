/*
 * Answers two social calls: `app` returns fixed settings, while `activate` passes the address
 * limit, checks the fields, then inserts one row under the database lock.
 */
#include "server/social/SocialService.h"

#include "server/http/ApiError.h"

#include <algorithm>
#include <cctype>

namespace server {

using Json = nlohmann::ordered_json;

namespace {

bool plain_text(const std::string& text) {
    // Each byte is taken as unsigned char because std::isalnum is undefined for negative values.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

std::string checked(const ApiCall& call, const char* name, bool required) {
    auto value = required ? call.string_field(name, 64) : call.optional_string(name, 64);
    // An optional field that is empty skips the check and comes back as "".
    if ((required || !value.empty()) && !plain_text(value)) {
        throw bad_request(std::string("field \"") + name +
                          "\" must be letters, digits, '-', '_' or '.'");
    }
    return value;
}

} // namespace

Json SocialService::app(const ApiCall&) {
    return {{"app", "quorvel"}, {"activation", "/v1/social/activate"}};
}

Json SocialService::activate(const ApiCall& call) {
    if (auto until = per_address_.admit(call.caller().address, clock_())) {
        throw throttled("activating too often", *until);
    }
    auto device = checked(call, "device", true);
    auto version = checked(call, "app_version", false);
    // A user id wins over a games player; with neither, the row stores an empty subject, not NULL.
    std::string subject = call.caller().user_id        ? "user:" + *call.caller().user_id
                          : call.caller().games_player ? "player:" + *call.caller().games_player
                                                       : "";
    // Declared before the statement, so the statement is destroyed while the lock is still held.
    auto lock = db_.lock();
    auto insert = db_.prepare("INSERT INTO social_activations(time, device, subject, app_version) "
                              "VALUES(?, ?, ?, ?)");
    insert.bind(1, clock_()).bind(2, device).bind(3, subject).bind(4, version).run();
    return {{"activated", true}};
}

} // namespace server
