#pragma once

#include "match/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "tests/support/GameSettingsGuard.h"
#include "tests/support/TestDataFolder.h"
#include "ui/MenuScene.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace ui::testing {

// The menu scene in a fresh engine with its own data folder; the match scene is a bare one.
class MenuFixture : public ::testing::Test {
protected:
    MenuFixture() {
        dir_ = quorvel_test::fresh_data_folder("menu-test");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 1;
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        register_menu_scene();
        engine::SceneManager::register_scene("Game", [] { engine::GameObject::create("match"); });
    }
    ~MenuFixture() override {
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    void open_menu() {
        engine::SceneManager::load_scene("MenuScene");
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_->step_frame(1.0 / 60.0);
        }
    }
    void wait(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    engine::GameObject* find(const std::string& path) {
        engine::GameObject* o = engine::SceneManager::find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool active(const std::string& path) {
        engine::GameObject* o = find(path);
        return o && o->active_in_hierarchy();
    }
    // A press as a finger makes it; the reason when nothing reacted.
    std::string tap(const std::string& path) {
        std::string why;
        engine::GameObject* o = find(path);
        return o && engine::Input::tap(*o, &why) ? "ok" : why;
    }
    // A finger moving from one point to another over `seconds`, then lifting.
    void swipe(engine::Vec2 from, engine::Vec2 to, double seconds) {
        const int steps = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
        engine::Input::pointer_down(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::pointer_move(engine::lerp(from, to, static_cast<float>(i) / steps));
            frames(1);
        }
        engine::Input::pointer_up();
        frames(1);
    }
    bool logged(const std::string& line) const {
        for (const auto& l : log) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    // Every game setting a menu test changes goes back once the engine is gone.
    quorvel_test::GameSettingsGuard settings_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> log;
};

} // namespace ui::testing
