/*
 * Starts the social service with one settings request and reports app activations once that has
 * succeeded. The initialized flag lives in shared state, so a reply that arrives after the object
 * is gone still has somewhere to write.
 */
#include "platform/net/NetSocial.h"

#include "platform/engine/Log.h"

namespace net {

using Json = nlohmann::ordered_json;

NetSocial::NetSocial(ClientContext context, TokenSource token, std::string device)
    : context_(std::move(context)), token_(std::move(token)), device_(std::move(device)) {}

void NetSocial::init(InitComplete on_init, Visibility on_visibility) {
    on_visibility_ = std::move(on_visibility);
    context_.http->request(
        "GET", "/v1/social/app", nullptr, {},
        [state = state_, queue = context_.queue,
         on_init = std::move(on_init)](engine::Result<HttpReply> reply) mutable {
            // The flag belongs to the main thread, so the reply is handed over before it is
            // written. on_init runs after a failure too; callers learn the result from
            // is_initialized.
            queue->post([state, on_init = std::move(on_init), reply = std::move(reply)]() mutable {
                state->initialized = reply && reply->status == 200 && reply->body.is_object();
                if (on_init) {
                    on_init();
                }
            });
        });
}

void NetSocial::activate_app() {
    if (!state_->initialized) {
        return;
    }
    context_.http->request(
        "POST", "/v1/social/activate", Json{{"device", device_}}, token_ ? token_() : std::string{},
        [queue = context_.queue](engine::Result<HttpReply> reply) {
            if (reply && reply->status == 200) {
                return;
            }
            // Only failures are queued, as a warning; the activation is not retried.
            queue->post(
                [error = reply ? "status " + std::to_string(reply->status) : reply.error()] {
                    engine::Log::warning("The app's activation was not recorded: " + error);
                });
        });
}

} // namespace net
