/*
 * Gives each ad test a fresh engine wired to fakes that the test steers by plain fields. The
 * constructor registers the fakes with the global service table before it takes the controller;
 * the destructor undoes this, because those registrations are static and would otherwise carry
 * over to the next test. A test acts through the controller, moves time with wait, and reads
 * results from the network's counters, the event names and the captured log.
 */
#pragma once

#include "ads/AdMob_Engine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/services/Analytics.h"
#include "platform/services/Reachability.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "tests/ads/FakeAdNetwork.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ads::testing {

struct Online : services::Reachability {
    bool up = true;
    bool reachable() const override { return up; }
};

struct Remote : services::RemoteConfig {
    std::map<std::string, std::string> values;
    void set_defaults(const std::map<std::string, std::string>&) override {}
    // Completes inside the call with a default result, so a fetch is never left outstanding.
    void fetch(std::chrono::seconds, DoneCallback done) override { done({}); }
    services::FetchInfo info() const override { return {}; }
    bool activate() override { return false; }
    std::string get_string(const std::string& key) const override {
        const auto it = values.find(key);
        // An unknown key reads as an empty string, the same as a key stored with no text.
        return it == values.end() ? "" : it->second;
    }
};

struct Events : services::Analytics {
    std::vector<std::string> names;
    void log_event(const std::string& name, const std::string&,
                   const services::EventValue&) override {
        names.push_back(name);
    }
    void set_current_screen(const std::string&, const std::string&) override {}
    void set_collection_enabled(bool) override {}
};

// A fresh engine with a controllable network, reachability and remote table; the pause guard
// and the remote notification are the fixture's own.
class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        engine_ = std::make_unique<engine::Engine>();
        // Added before the controller is taken, so that lines logged while it is obtained are
        // captured too.
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        services::Services::set_ad_network(network);
        services::Services::set_reachability(online);
        services::Services::set_remote_config(remote);
        services::Services::analytics().attach(events);
        AdMob_Engine::pause_guard = &paused_guard;
        AdMob_Engine::remote_enabled = &remote_enabled;
        controller = AdMob_Engine::Instance();
    }
    ~AdsFixture() override {
        // The engine goes first, while the services, the guard and the notification are still in
        // place. Left to member destruction it would go after log and remote_enabled, which are
        // declared later, and its log sink writes into log.
        engine_.reset();
        services::Services::analytics().detach(events);
        services::Services::set_ad_network(nullptr);
        services::Services::set_reachability(nullptr);
        services::Services::set_remote_config(nullptr);
        AdMob_Engine::pause_guard = nullptr;
        AdMob_Engine::remote_enabled = nullptr;
    }

    void wait(double seconds) {
        // Sixty frames a second; the added half rounds to the nearest frame. A wait of 10.0 gives
        // 600 steps, and 1.0 / 60.0 gives exactly one.
        for (int i = static_cast<int>(seconds * 60.0 + 0.5); i > 0; --i) {
            engine_->step_frame(1.0 / 60.0);
        }
    }
    int shows(const std::string& placement) {
        // The unit is looked up in the built-in table, so the placement must be named there. A
        // unit that was never shown counts as 0.
        return network->shows[AdDefinitions::built_in().find(placement)->id];
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<FakeAdNetwork> network = std::make_shared<FakeAdNetwork>();
    std::shared_ptr<Online> online = std::make_shared<Online>();
    std::shared_ptr<Remote> remote = std::make_shared<Remote>();
    std::shared_ptr<Events> events = std::make_shared<Events>();
    engine::Event remote_enabled;
    bool paused_guard = false;
    AdMob_Engine* controller = nullptr;
    std::vector<std::string> log;
};

} // namespace ads::testing
