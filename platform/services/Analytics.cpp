/*
 * Passes each analytics call on to the attached backends, one after another in the order they were
 * attached, and turns the event enums into text. The two fan-outs share no state: each walks its
 * own list of shared pointers, which keeps an attached backend alive. Calls are not stored, so a
 * backend gets only what is sent while it is attached. With an empty list a call does nothing.
 */
#include "platform/services/Analytics.h"

#include <algorithm>

namespace services {

const char* to_string(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    }
    // Reached only by a value cast from outside the enumerators; a new enumerator needs its own
    // case or it reads as "?".
    return "?";
}

// Every severity other than Debug reads as "Info", including one added later.
const char* to_string(ErrorSeverity severity) {
    return severity == ErrorSeverity::Debug ? "Debug" : "Info";
}

const char* to_string(AdAction action) {
    switch (action) {
    case AdAction::Loaded:
        return "Loaded";
    case AdAction::Show:
        return "Show";
    case AdAction::Clicked:
        return "Clicked";
    }
    return "?";
}

const char* to_string(AdType type) {
    return type == AdType::Interstitial ? "Interstitial" : "RewardedVideo";
}

// Compares pointers, not contents, and removes every match, so a backend attached twice goes in
// one call; an unknown one changes nothing.
void AnalyticsFanout::detach(const std::shared_ptr<Analytics>& backend) {
    std::erase(backends_, backend);
}

void AnalyticsFanout::log_event(const std::string& name, const std::string& parameter,
                                const EventValue& value) {
    // A backend must not attach or detach during this loop, since changing the vector invalidates
    // its iterators.
    for (auto& b : backends_) {
        b->log_event(name, parameter, value);
    }
}

void AnalyticsFanout::set_current_screen(const std::string& screen,
                                         const std::string& screen_class) {
    for (auto& b : backends_) {
        b->set_current_screen(screen, screen_class);
    }
}

void AnalyticsFanout::set_collection_enabled(bool enabled) {
    for (auto& b : backends_) {
        b->set_collection_enabled(enabled);
    }
}

void GameAnalyticsFanout::detach(const std::shared_ptr<GameAnalytics>& backend) {
    std::erase(backends_, backend);
}

// Reaches only the backends attached so far; attach them before calling this.
void GameAnalyticsFanout::initialize() {
    for (auto& b : backends_) {
        b->initialize();
    }
}

void GameAnalyticsFanout::design_event(const std::string& id) {
    for (auto& b : backends_) {
        b->design_event(id);
    }
}

void GameAnalyticsFanout::progression_event(ProgressionStatus status, const std::string& id) {
    for (auto& b : backends_) {
        b->progression_event(status, id);
    }
}

void GameAnalyticsFanout::error_event(ErrorSeverity severity, const std::string& message) {
    for (auto& b : backends_) {
        b->error_event(severity, message);
    }
}

void GameAnalyticsFanout::ad_event(AdAction action, AdType type, const std::string& network,
                                   const std::string& placement) {
    for (auto& b : backends_) {
        b->ad_event(action, type, network, placement);
    }
}

void GameAnalyticsFanout::set_dimension(const std::string& key, std::int64_t value) {
    for (auto& b : backends_) {
        b->set_dimension(key, value);
    }
}

} // namespace services
