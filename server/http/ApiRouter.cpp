/*
 * Takes a request from its method and path to a handler and turns whatever happens into a
 * response. An exact match in the route table leads to dispatch, which parses the body, resolves
 * the caller and runs the handler, repeating the last two steps after a storage conflict. Handlers
 * refuse by throwing, and dispatch maps each kind of exception to a status. Because a handler may
 * run more than once for one request, its effects outside the database can repeat.
 */
#include "server/http/ApiRouter.h"

#include "platform/protocol/JsonLimits.h"
#include "server/ServerLog.h"
#include "server/http/ApiError.h"
#include "server/limits/WindowLimit.h"
#include "server/store/Database.h"

namespace server {

namespace {

nlohmann::ordered_json parse_body(const std::string& body) {
    if (body.empty()) {
        return nlohmann::ordered_json::object();
    }
    auto parsed = protocol::parse_json<nlohmann::ordered_json>(body);
    if (!parsed) {
        throw bad_request("the body " + parsed.error());
    }
    if (!parsed->is_object()) {
        throw bad_request("the body must be a JSON object");
    }
    // The value sits inside the Result, so without the move the whole JSON tree would be copied.
    return std::move(*parsed);
}

} // namespace

void ApiRouter::add(const std::string& method, const std::string& path, Handler handler) {
    // Adding the same method and path again replaces the earlier handler.
    routes_[{method, path}] = std::move(handler);
}

ApiResponse ApiRouter::error(int status, const std::string& code, const std::string& message) {
    return {status, {{"error", {{"code", code}, {"message", message}}}}};
}

ApiResponse ApiRouter::handle(const ApiRequest& request) const {
    auto it = routes_.find({request.method, request.path});
    if (it != routes_.end()) {
        return dispatch(it->second, request);
    }
    // The path is known under another method: 405 instead of 404.
    for (const auto& [key, handler] : routes_) {
        if (key.second == request.path) {
            return error(405, "method-not-allowed",
                         request.method + " is not allowed on " + request.path);
        }
    }
    return error(404, "not-found", "no such route: " + request.path);
}

ApiResponse ApiRouter::dispatch(const Handler& handler, const ApiRequest& request) const {
    // The handlers below run from specific to general; std::exception placed first would turn
    // refusals into 500 answers.
    try {
        // Parsed once, outside the retry: ApiCall keeps a reference to this object, so it must
        // outlive each attempt.
        auto body = parse_body(request.body);
        // A request whose transaction met another's on the same rows is run again whole: it
        // kept nothing, and the second time it sees what the other wrote.
        return retry_conflicts([&]() -> ApiResponse {
            auto caller = resolve(request.bearer_token);
            caller.address = request.address;
            ApiCall call(body, std::move(caller));
            return {200, handler(call)};
        });
    } catch (const ApiError& e) {
        auto answer = error(e.status(), e.code(), e.what());
        answer.body["error"].update(e.detail());
        if (auto until = e.detail().find("throttled_until"); until != e.detail().end()) {
            answer.retry_after_s = retry_after_seconds(until->get<std::int64_t>(), clock_());
        }
        return answer;
    } catch (const nlohmann::json::exception& e) {
        return error(400, "bad-request", std::string("malformed request: ") + e.what());
    } catch (const StorageError& e) {
        // The cause goes to the log, while the client gets a fixed text.
        ServerLog::error("storage-failure", {{"path", request.path}, {"reason", e.what()}});
        return error(503, "storage-unavailable", "the server could not reach its storage");
    } catch (const std::exception& e) {
        ServerLog::error("handler-failure", {{"path", request.path}, {"reason", e.what()}});
        return error(500, "internal", "the server failed to handle the request");
    }
}

Caller ApiRouter::resolve(const std::string& token) const {
    // No token means an anonymous caller, but a bad token is refused even where the handler needs
    // none.
    if (token.empty()) {
        return {};
    }
    auto caller = resolver_ ? resolver_(token) : std::nullopt;
    if (!caller) {
        throw ApiError(401, "invalid-token", "the sign-in token is unknown or has expired");
    }
    return *caller;
}

} // namespace server
