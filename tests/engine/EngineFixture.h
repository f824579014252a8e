#pragma once

#include "platform/engine/Engine.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

// A fresh engine with its own data folder, stepped by hand at 60 frames a second.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine_(options()) {}
    ~EngineFixture() override { std::filesystem::remove_all(dir_); }

    engine::EngineOptions options() {
        dir_ = quorvel_test::fresh_data_folder("engine-test");
        engine::EngineOptions o;
        o.data_dir = dir_;
        o.seed = 7;
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine_.step_frame(1.0 / 60.0);
        }
    }

    std::filesystem::path dir_;
    engine::Engine engine_;
};
