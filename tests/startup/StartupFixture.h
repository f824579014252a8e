#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Services.h"
#include "player/MainGameParametrData.h"
#include "player/PlayerData.h"
#include "startup/LaunchScenes.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace startup::testing {

using player::MainGameParametrData;

// Runs of the game from its first scene, each a fresh engine over one data folder (as the
// same player starting the game again). The menu is a bare scene here.
class StartupFixture : public ::testing::Test {
protected:
    StartupFixture() {
        dir_ = quorvel_test::fresh_data_folder("startup-test");
        MainGameParametrData::register_build_asset();
    }
    ~StartupFixture() override {
        engine_.reset();
        player::PlayerData::reset();
        services::Services::detach_cloud();
        MainGameParametrData::register_build_asset();
        std::filesystem::remove_all(dir_);
    }

    // A new process: fresh live record, fresh engine, the first scene loaded.
    void launch() {
        engine_.reset();
        player::PlayerData::reset();
        log.clear();
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 1;
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        register_launch_scenes();
        engine::SceneManager::register_scene("MenuScene",
                                             [] { engine::GameObject::create("menu"); });
        engine::SceneManager::load_scene(first_scene);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
        }
    }
    // Steps frames until the scene is active (at most `limit` frames); false when it never is.
    bool run_until_scene(const std::string& name, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (engine::SceneManager::active_scene().name() == name) {
                return true;
            }
            frames(1);
        }
        return engine::SceneManager::active_scene().name() == name;
    }
    void quit() {
        engine_->dispatch_quit();
        engine_.reset();
    }

    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : log) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
    bool logged_containing(const std::string& part) const {
        for (const auto& l : log) {
            if (l.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::filesystem::path save_file() const { return dir_ / "PlayerSave.json"; }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> log;
};

} // namespace startup::testing
