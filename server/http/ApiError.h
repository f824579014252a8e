#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace server {

// A refusal that a handler raises and the router answers as
// {"error": {"code": ..., "message": ...}} with the given HTTP status.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status_(status), code_(std::move(code)) {}

    // Adds a field beside "code" and "message" in the error object.
    template <class T>
    ApiError& with_detail(const std::string& key, T value) {
        detail_[key] = std::move(value);
        return *this;
    }

    int status() const { return status_; }
    const std::string& code() const { return code_; }
    const nlohmann::ordered_json& detail() const { return detail_; }

private:
    int status_;
    std::string code_;
    nlohmann::ordered_json detail_ = nlohmann::ordered_json::object();
};

inline ApiError bad_request(const std::string& message) {
    return ApiError(400, "bad-request", message);
}

// 429: `what` happened too often; the caller may try again from `until_ms` (ms since the epoch).
inline ApiError throttled(const std::string& what, std::int64_t until_ms) {
    return ApiError(429, "throttled",
                    what + "; try again after " + std::to_string(until_ms) + " ms")
        .with_detail("throttled_until", until_ms);
}

} // namespace server
