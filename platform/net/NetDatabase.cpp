#include "platform/net/NetDatabase.h"

#include "server/http/JsonLimits.h"

namespace net {

NetDatabase::NetDatabase(ClientContext context, std::shared_ptr<AuthSession> session)
    : context_(std::move(context)), session_(std::move(session)) {}

void NetDatabase::get(const std::string& path, ReadCallback done) {
    context_.http->request(
        "POST", "/v1/db/get", {{"path", path}}, session_->token(),
        [queue = context_.queue, path,
         done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            auto answer = api_result(std::move(reply));
            if (!answer) {
                deliver_on(queue, std::move(done),
                           engine::Result<services::DataSnapshot>(engine::Error{answer.error()}));
                return;
            }
            services::DataSnapshot snapshot{path, std::nullopt};
            if (answer->value("exists", false) && answer->contains("value")) {
                snapshot.value = (*answer)["value"];
            }
            deliver_on(queue, std::move(done), engine::Result<services::DataSnapshot>(snapshot));
        });
}

void NetDatabase::set_raw_json(const std::string& path, const std::string& json,
                               DoneCallback done) {
    nlohmann::ordered_json value(nlohmann::ordered_json::value_t::discarded);
    if (server::json_nesting_depth(json) <= server::max_json_depth) {
        value = nlohmann::ordered_json::parse(json, nullptr, false);
    }
    if (value.is_discarded()) {
        deliver_on(context_.queue, std::move(done),
                   engine::Result<void>(engine::Error{"the value to write is not JSON"}));
        return;
    }
    nlohmann::ordered_json body;
    body["path"] = path;
    body["value"] = std::move(value);
    change("/v1/db/set", std::move(body), std::move(done));
}

void NetDatabase::remove(const std::string& path, DoneCallback done) {
    change("/v1/db/remove", {{"path", path}}, std::move(done));
}

void NetDatabase::change(const std::string& target, nlohmann::ordered_json body,
                         DoneCallback done) {
    context_.http->request(
        "POST", target, body, session_->token(),
        [queue = context_.queue, done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            auto answer = api_result(std::move(reply));
            deliver_on(queue, std::move(done),
                       answer ? engine::Result<void>()
                              : engine::Result<void>(engine::Error{answer.error()}));
        });
}

} // namespace net
