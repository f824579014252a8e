#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// Who made a call, as its bearer token says.
struct Caller {
    std::optional<std::string> user_id;      // an account token
    std::optional<std::string> games_player; // a game-services token
    std::string token_hash;                  // of the presented token; empty without one
    std::string address;                     // where the connection comes from
};

// One parsed API call: its JSON body (always an object) and its caller. The field readers
// refuse a missing or mistyped field with a 400 answer naming it.
class ApiCall {
public:
    ApiCall(const nlohmann::ordered_json& body, Caller caller)
        : body_(body), caller_(std::move(caller)) {}

    const nlohmann::ordered_json& body() const { return body_; }
    const Caller& caller() const { return caller_; }

    const nlohmann::ordered_json& field(const char* name) const;
    bool has(const char* name) const { return body_.contains(name); }
    std::string string_field(const char* name, std::size_t max_size = 1024) const;
    std::string optional_string(const char* name, std::size_t max_size = 1024) const;
    std::int64_t int_field(const char* name) const;
    std::int64_t optional_int(const char* name, std::int64_t fallback) const;

    // The caller's user id; a 401 answer when the call carries no account token.
    const std::string& user_id() const;
    const std::string& games_player() const;

private:
    const nlohmann::ordered_json& body_;
    Caller caller_;
};

} // namespace server
