#pragma once

#include "platform/services/Analytics.h"

#include <ostream>

namespace headless {

// Prints first-service events as `event: NAME` or `event: NAME PARAM=VALUE`.
class ScriptAnalyticsPrinter final : public services::Analytics {
public:
    explicit ScriptAnalyticsPrinter(std::ostream& out) : out_(out) {}
    void log_event(const std::string& name, const std::string& parameter,
                   const services::EventValue& value) override;
    void set_current_screen(const std::string& screen, const std::string& screen_class) override;
    void set_collection_enabled(bool) override {}

private:
    std::ostream& out_;
};

// Prints second-service events as `event2: design ID`, `event2: progression STATUS ID`,
// `event2: error SEVERITY MESSAGE` and `event2: ad ACTION TYPE NETWORK PLACEMENT`.
class ScriptGameAnalyticsPrinter final : public services::GameAnalytics {
public:
    explicit ScriptGameAnalyticsPrinter(std::ostream& out) : out_(out) {}
    void initialize() override {}
    void design_event(const std::string& id) override;
    void progression_event(services::ProgressionStatus status, const std::string& id) override;
    void error_event(services::ErrorSeverity severity, const std::string& message) override;
    void ad_event(services::AdAction action, services::AdType type, const std::string& network,
                  const std::string& placement) override;

private:
    std::ostream& out_;
};

} // namespace headless
