#pragma once

#include "server/Clock.h"
#include "server/http/ApiCall.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace server {

// A request as the HTTP layer hands it over: method, path (query removed), body, the bearer
// token from the Authorization header and the address the connection comes from.
struct ApiRequest {
    std::string method;
    std::string path;
    std::string body;
    std::string bearer_token;
    std::string address;
};

struct ApiResponse {
    int status = 200;
    nlohmann::ordered_json body;
    std::int64_t retry_after_s = 0; // of a 429: the Retry-After header
};

// Maps "METHOD /path" to handlers. Parses the body (an object, or empty for {}), resolves the
// token, runs the handler and turns every refusal or failure into a JSON error answer; a
// handler's own exception never escapes to the connection.
class ApiRouter {
public:
    using Handler = std::function<nlohmann::ordered_json(const ApiCall&)>;
    // Returns the caller a token stands for, or nothing when it is unknown or expired.
    using TokenResolver = std::function<std::optional<Caller>(const std::string& token)>;

    void set_token_resolver(TokenResolver resolver) { resolver_ = std::move(resolver); }
    // The clock that a throttled answer's Retry-After is counted on.
    void set_clock(Clock clock) { clock_ = std::move(clock); }
    void add(const std::string& method, const std::string& path, Handler handler);
    ApiResponse handle(const ApiRequest& request) const;

    static ApiResponse error(int status, const std::string& code, const std::string& message);

private:
    ApiResponse dispatch(const Handler& handler, const ApiRequest& request) const;
    Caller resolve(const std::string& token) const;

    std::map<std::pair<std::string, std::string>, Handler> routes_;
    TokenResolver resolver_;
    Clock clock_ = system_now_ms;
};

} // namespace server
