#pragma once

#include "platform/net/AnalyticsQueue.h"
#include "platform/net/ClientContext.h"
#include "platform/services/Analytics.h"

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace net {

// Both analytics services' events, sent to the backend server. The game fires and forgets
// them; this client keeps each one in an on-disk queue in the data folder (`AnalyticsQueue`) until
// the server has stored it, so events made offline, while the server does not answer or
// before any sign-in are sent, in order, once it does. The server takes events only from a
// client with a token, so each send carries the one `token` gives (the account's, else the
// game-services player's).
//
// One batch is in flight at a time. A batch the server cannot take (transport failure, 401,
// 429, 5xx) stays queued and is tried again after `retry_after`, or sooner when a new event is
// made; once such a backlog is all stored, one line says so ("Analytics: the events kept for
// the server are stored"). A batch it refuses as malformed is split, and only the event refused on
// its own is dropped, with a warning. Sending runs on the main thread, from the context's queue.
//
// Each event carries an id of its own, the time it was made, the device (an analytics id kept
// in the data folder's "analytics_device_id", apart from the device's secret id) and the
// session (one per start of the game). The server stores an id once, so a batch sent again
// because its answer was lost is not counted twice.
class NetAnalytics final : public services::Analytics, public services::GameAnalytics {
public:
    using TokenSource = std::function<std::string()>;
    static constexpr std::size_t max_batch = 200; // the server's bound on one request

    struct Options {
        AnalyticsQueue::Limits limits;
        std::chrono::milliseconds retry_after = std::chrono::seconds(5);
    };

    NetAnalytics(ClientContext context, TokenSource token, Options options);
    explicit NetAnalytics(ClientContext context, TokenSource token = {})
        : NetAnalytics(std::move(context), std::move(token), Options{}) {}
    ~NetAnalytics() override;
    NetAnalytics(const NetAnalytics&) = delete;
    NetAnalytics& operator=(const NetAnalytics&) = delete;

    void log_event(const std::string& name, const std::string& parameter = {},
                   const services::EventValue& value = {}) override;
    void set_current_screen(const std::string& screen, const std::string& screen_class) override;
    void set_collection_enabled(bool enabled) override { collecting_ = enabled; }

    void initialize() override {}
    void design_event(const std::string& id) override;
    void progression_event(services::ProgressionStatus status, const std::string& id) override;
    void error_event(services::ErrorSeverity severity, const std::string& message) override;
    void ad_event(services::AdAction action, services::AdType type, const std::string& network,
                  const std::string& placement) override;
    void set_dimension(const std::string& key, std::int64_t value) override;

    // Sends that the server did not take (each is tried again).
    int failed_sends() const { return state_->failed; }
    // Events not yet stored by the server.
    std::size_t queued() const { return state_->queue.size(); }
    const std::string& session() const { return session_; }
    const std::string& device() const { return device_; }

private:
    // What callbacks hold; touched on the main thread only. Network callbacks capture this
    // and the main-thread queue, never the HTTP client; a task that finds `stopped` unset
    // knows that `owner` is alive, since both run on the main thread.
    struct State {
        State(const std::filesystem::path& folder, AnalyticsQueue::Limits limits)
            : queue(folder, limits) {}
        AnalyticsQueue queue;
        NetAnalytics* owner = nullptr;
        bool stopped = false;
        bool in_flight = false;
        bool retry_pending = false;
        // Events wait that could not go at once (a failed send, or left by an earlier run).
        bool backlog = false;
        std::size_t batch_limit = max_batch;
        int failed = 0;
    };

    void enqueue(const nlohmann::ordered_json& event, bool first_service);
    void send_next();
    void on_reply(std::size_t sent, engine::Result<HttpReply> reply);
    void retry_later();

    ClientContext context_;
    TokenSource token_;
    Options options_;
    bool collecting_ = true;
    std::shared_ptr<State> state_;
    std::shared_ptr<boost::asio::steady_timer> timer_;
    std::string device_;
    std::string session_;
    // Stamped on the second service's events; never over a field of the event itself.
    std::map<std::string, std::int64_t, std::less<>> dimensions_;
};

} // namespace net
