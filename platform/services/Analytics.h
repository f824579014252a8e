#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace services {

// Wire names of the first analytics service's predefined events.
namespace predefined_event {
inline constexpr const char* level_up = "level_up";
inline constexpr const char* select_content = "select_content";
inline constexpr const char* share = "share";
inline constexpr const char* earn_virtual_currency = "earn_virtual_currency";
} // namespace predefined_event

// A parameter value of a first-service event: none, text or integer.
using EventValue = std::variant<std::monostate, std::string, std::int64_t>;

// The first analytics service: named events with at most one parameter, and the current screen.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void log_event(const std::string& name, const std::string& parameter = {},
                           const EventValue& value = {}) = 0;
    virtual void set_current_screen(const std::string& screen, const std::string& screen_class) = 0;
    virtual void set_collection_enabled(bool enabled) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
enum class ErrorSeverity { Debug, Info };
enum class AdAction { Loaded, Show, Clicked };
enum class AdType { Interstitial, RewardedVideo };

const char* to_string(ProgressionStatus status);
const char* to_string(ErrorSeverity severity);
const char* to_string(AdAction action);
const char* to_string(AdType type);

// The second analytics service: design, progression, error and advertising events.
class GameAnalytics {
public:
    virtual ~GameAnalytics() = default;
    virtual void initialize() = 0;
    virtual void design_event(const std::string& id) = 0;
    virtual void progression_event(ProgressionStatus status, const std::string& id) = 0;
    virtual void error_event(ErrorSeverity severity, const std::string& message) = 0;
    virtual void ad_event(AdAction action, AdType type, const std::string& network,
                          const std::string& placement) = 0;
    // A figure of the game's state that the events after it carry until it is set again
    // (the computer's error rate of the match being played). Backends that keep no such
    // context ignore it.
    virtual void set_dimension(const std::string& /*key*/, std::int64_t /*value*/) {}
};

// Hands every event to each attached backend (the server client, the script driver's printer).
class AnalyticsFanout final : public Analytics {
public:
    void attach(std::shared_ptr<Analytics> backend) { backends_.push_back(std::move(backend)); }
    void detach(const std::shared_ptr<Analytics>& backend);
    void log_event(const std::string& name, const std::string& parameter = {},
                   const EventValue& value = {}) override;
    void set_current_screen(const std::string& screen, const std::string& screen_class) override;
    void set_collection_enabled(bool enabled) override;

private:
    std::vector<std::shared_ptr<Analytics>> backends_;
};

class GameAnalyticsFanout final : public GameAnalytics {
public:
    void attach(std::shared_ptr<GameAnalytics> backend) { backends_.push_back(std::move(backend)); }
    void detach(const std::shared_ptr<GameAnalytics>& backend);
    void initialize() override;
    void design_event(const std::string& id) override;
    void progression_event(ProgressionStatus status, const std::string& id) override;
    void error_event(ErrorSeverity severity, const std::string& message) override;
    void ad_event(AdAction action, AdType type, const std::string& network,
                  const std::string& placement) override;
    void set_dimension(const std::string& key, std::int64_t value) override;

private:
    std::vector<std::shared_ptr<GameAnalytics>> backends_;
};

} // namespace services
