/*
 * Talks to the advertising endpoints of the server on behalf of one device id. Fetching an
 * advertisement and reading the records are independent requests, whose answers go to the caller's
 * callback through the context's queue. Event reports instead pass through a shared waiting list
 * that send_next empties one request at a time, each answer starting the next. The callbacks hold
 * the queue and not this object, so an answer may arrive after the AdLink is gone.
 */
#include "platform/net/AdLink.h"

#include "platform/engine/DeviceId.h"
#include "platform/engine/Log.h"

namespace net {

using Json = nlohmann::ordered_json;

// `context_` is declared first and so is built first, which lets the other members read it after
// the parameter has been moved from. The reports get a copy of their own.
AdLink::AdLink(ClientContext context)
    : context_(std::move(context)),
      device_(engine::DeviceId::load_or_create(context_.data_dir / "ad-id")),
      reports_(std::make_shared<Reports>(Reports{context_, {}, false})) {
    if (device_.empty()) {
        // No data folder to keep it in: an id for this run only.
        device_ = engine::DeviceId::generate();
    }
}

// The ids, format and title are required: at() throws when one is absent. The other fields take
// the default given here when absent, but a value of the wrong type still throws, and the catch
// turns either case into an error.
engine::Result<ServedAd> served_ad_from(const Json& body) {
    try {
        const Json& ad = body.at("ad");
        ServedAd served;
        served.serve_id = body.at("serve_id").get<std::string>();
        auto& c = served.creative;
        c.format = ad.at("format").get<std::string>();
        c.title = ad.at("title").get<std::string>();
        c.body = ad.value("body", "");
        c.action = ad.value("action", "");
        c.colour = ad.value("colour", "#1E3A5F");
        c.accent = ad.value("accent", "#FFC83D");
        c.url = ad.value("url", "");
        c.seconds = ad.value("seconds", 0.0);
        c.reward.type = ad.value("reward_type", "");
        c.reward.amount = ad.value("reward_amount", 0.0);
        return served;
    } catch (const std::exception& e) {
        return engine::Error{std::string("the advertisement is malformed: ") + e.what()};
    }
}

void AdLink::fetch(const std::string& format, const std::string& ad_unit, Served done) const {
    auto queue = context_.queue;
    context_.http->request(
        "POST", "/v1/ads/request", {{"device", device_}, {"format", format}, {"ad_unit", ad_unit}},
        {}, [queue, done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            // Starts as a success holding no advertisement, which is the "no fill" answer; it
            // stays so unless the request failed or the server says it filled the request.
            engine::Result<std::optional<ServedAd>> outcome{std::optional<ServedAd>{}};
            auto body = api_result(std::move(reply));
            if (!body) {
                outcome = engine::Error{body.error()};
            } else if (body->is_object() && body->value("fill", false) == true) {
                auto served = served_ad_from(*body);
                outcome = served ? engine::Result<std::optional<ServedAd>>(std::move(*served))
                                 : engine::Error{served.error()};
            }
            deliver_on(queue, std::move(done), std::move(outcome));
        });
}

// Returns at once; the report waits in the list if an earlier one is still unanswered.
void AdLink::report(const std::string& serve_id, const std::string& event) const {
    reports_->waiting.push_back({{"device", device_}, {"serve_id", serve_id}, {"event", event}});
    send_next(reports_);
}

void AdLink::send_next(const std::shared_ptr<Reports>& reports) {
    if (reports->sending || reports->waiting.empty()) {
        return;
    }
    // Set before the request goes out, so that a report made meanwhile only joins the list. It is
    // cleared when the answer is handled, whether good or bad.
    reports->sending = true;
    Json body = std::move(reports->waiting.front());
    reports->waiting.pop_front();
    const std::string event = body["event"].get<std::string>();
    // The pending request must not keep the list alive: once the AdLink is destroyed the lock
    // below fails, and reports still waiting are not sent.
    std::weak_ptr<Reports> weak = reports;
    auto queue = reports->context.queue;
    reports->context.http->request(
        "POST", "/v1/ads/event", body, {}, [weak, queue, event](engine::Result<HttpReply> reply) {
            auto outcome = api_result(std::move(reply));
            std::string reason = outcome ? std::string{} : outcome.error();
            // The list is touched only inside this posted task, not in the HTTP callback itself,
            // which keeps it to the thread that runs the queue.
            queue->post([weak, event, reason] {
                if (!reason.empty()) {
                    engine::Log::warning("The advertising " + event +
                                         " was not recorded: " + reason);
                }
                // A failed report was taken off the list before sending and is not tried again;
                // the next one goes out all the same.
                if (auto held = weak.lock()) {
                    held->sending = false;
                    send_next(held);
                }
            });
        });
}

void AdLink::records(std::function<void(engine::Result<Json>)> done) const {
    context_.http->request(
        "POST", "/v1/ads/records", {{"device", device_}}, {},
        [queue = context_.queue, done = std::move(done)](engine::Result<HttpReply> reply) mutable {
            deliver_on(queue, std::move(done), api_result(std::move(reply)));
        });
}

} // namespace net
