#pragma once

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

} // namespace server
