#pragma once

#include "platform/net/ClientContext.h"
#include "platform/services/Analytics.h"

#include <atomic>
#include <functional>

namespace net {

// Both analytics services' events, sent to the backend server as they happen. Sending is
// fire-and-forget, as the game expects; a failed send is counted, not retried. The server takes
// events only from a client with a token, so each send carries the one `token` gives (the
// account's, else the game-services player's); events sent before any sign-in are refused.
class NetAnalytics final : public services::Analytics, public services::GameAnalytics {
public:
    using TokenSource = std::function<std::string()>;

    explicit NetAnalytics(ClientContext context, TokenSource token = {})
        : context_(std::move(context)), token_(std::move(token)) {}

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

    int failed_sends() const { return failed_->load(); }

private:
    void send(nlohmann::ordered_json event, bool first_service);

    ClientContext context_;
    TokenSource token_;
    std::atomic<bool> collecting_{true};
    std::shared_ptr<std::atomic<int>> failed_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace net
