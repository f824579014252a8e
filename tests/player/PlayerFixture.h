/*
 * Base for the player tests: it sets the static live record back before and after each test, so no
 * values pass from one to the next, and offers searches over the captured log.
 */
#pragma once

#include "platform/engine/Engine.h"
#include "player/PlayerData.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace player::testing {

// A fresh engine with its own data folder and a fresh live record; the log lines are kept.
class PlayerFixture : public ::testing::Test {
protected:
    // The call to options() also sets dir_, so dir_ must be declared before engine_; otherwise its
    // own initialisation would come after the assignment.
    PlayerFixture() : engine_(options()) {
        PlayerData::reset();
        engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    }
    ~PlayerFixture() override {
        PlayerData::reset();
        std::filesystem::remove_all(dir_);
    }

    engine::EngineOptions options() {
        dir_ = quorvel_test::fresh_data_folder("player-test");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 1;
        return o;
    }

    bool logged(const std::string& line) const {
        for (const auto& l : log) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
    bool logged_starting(const std::string& start) const {
        for (const auto& l : log) {
            // Searching backwards from position 0 can match only at the start of the line.
            if (l.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    // Steps the engine by n frames of a sixtieth of a second, so 60 frames make one second of game
    // time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.step_frame(1.0 / 60.0);
        }
    }

    std::filesystem::path dir_;
    engine::Engine engine_;
    std::vector<std::string> log;
};

} // namespace player::testing
