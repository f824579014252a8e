#pragma once

#include "platform/engine/Result.h"
#include "platform/net/ClientContext.h"
#include "platform/services/AdNetwork.h"

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace net {

// One advertisement the server served: what to draw and the id its events are reported by.
struct ServedAd {
    std::string serve_id;
    services::AdCreative creative;
};

// What the ad objects of the house network share: the server (through the client context),
// the device's advertising id and the screen the advertisements go on. Every answer is
// delivered on the main thread.
//
// The advertising id is a random id of its own, kept in `<data folder>/ad-id`, so that the
// records of the advertising network are per device without carrying the device's secret id.
class AdLink {
public:
    using Served = std::function<void(engine::Result<std::optional<ServedAd>>)>;

    explicit AdLink(ClientContext context);

    // Asks for an advertisement of `format` for `ad_unit`: a served one, nothing (no fill),
    // or the reason no answer came.
    void fetch(const std::string& format, const std::string& ad_unit, Served done) const;
    // Records "impression", "click" or "reward" of a served advertisement; fire and forget.
    // Reports go one at a time, in the order made: the server takes a click or a reward only
    // after the impression it follows.
    void report(const std::string& serve_id, const std::string& event) const;
    // The server's records of this device, oldest first (`{"records": [...]}`).
    void records(std::function<void(engine::Result<nlohmann::ordered_json>)> done) const;

    // Reports made and not yet answered.
    bool reporting() const { return reports_->sending || !reports_->waiting.empty(); }
    const std::string& device() const { return device_; }
    services::AdScreen* screen() const { return screen_.get(); }
    void set_screen(std::shared_ptr<services::AdScreen> screen) { screen_ = std::move(screen); }

private:
    // Touched on the main thread only; an answer finds it through a weak pointer.
    struct Reports {
        ClientContext context;
        std::deque<nlohmann::ordered_json> waiting;
        bool sending = false;
    };
    static void send_next(const std::shared_ptr<Reports>& reports);

    ClientContext context_;
    std::string device_;
    std::shared_ptr<services::AdScreen> screen_;
    std::shared_ptr<Reports> reports_;
};

// The drawn form of a served advertisement, or what is wrong with the answer.
engine::Result<ServedAd> served_ad_from(const nlohmann::ordered_json& body);

} // namespace net
