/*
 * Reads typed values out of a call's JSON body and caller, and turns each failed check into an
 * ApiError. The typed readers go through field(), so presence is checked before type. The optional
 * ones ask has() first and fall back only when the field is absent: one that is present but null
 * or mistyped is still refused.
 */
#include "server/http/ApiCall.h"

#include "server/http/ApiError.h"

#include <cstdint>

namespace server {

// Returns a reference into the body, which the call does not own, so the body must outlive it.
const nlohmann::ordered_json& ApiCall::field(const char* name) const {
    auto it = body_.find(name);
    if (it == body_.end()) {
        throw bad_request(std::string("missing field \"") + name + "\"");
    }
    return *it;
}

std::string ApiCall::string_field(const char* name, std::size_t max_size) const {
    const auto& value = field(name);
    if (!value.is_string()) {
        throw bad_request(std::string("field \"") + name + "\" must be a string");
    }
    const auto& text = value.get_ref<const std::string&>();
    // The limit is in bytes, not characters, and a text of exactly max_size passes.
    if (text.size() > max_size) {
        throw bad_request(std::string("field \"") + name + "\" is longer than " +
                          std::to_string(max_size) + " bytes");
    }
    return text;
}

std::string ApiCall::optional_string(const char* name, std::size_t max_size) const {
    return has(name) ? string_field(name, max_size) : std::string{};
}

// A fraction type is refused even when whole, such as 3.0. The largest accepted value is
// 9223372036854775807; one more would otherwise turn into the lowest negative number.
std::int64_t ApiCall::int_field(const char* name) const {
    const auto& value = field(name);
    // A number past the signed 64-bit range parses as unsigned; it must not wrap round to a
    // negative one.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() &&
         value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
        throw bad_request(std::string("field \"") + name +
                          "\" must be a whole number within the signed 64-bit range");
    }
    return value.get<std::int64_t>();
}

std::int64_t ApiCall::optional_int(const char* name, std::int64_t fallback) const {
    return has(name) ? int_field(name) : fallback;
}

const std::string& ApiCall::user_id() const {
    if (!caller_.user_id) {
        throw ApiError(401, "unauthenticated", "this call needs a signed-in account");
    }
    return *caller_.user_id;
}

// Independent of user_id(): an account token alone does not satisfy this check.
const std::string& ApiCall::games_player() const {
    if (!caller_.games_player) {
        throw ApiError(401, "unauthenticated", "this call needs a signed-in game-services player");
    }
    return *caller_.games_player;
}

} // namespace server
