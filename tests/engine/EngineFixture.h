#pragma once

#include "platform/engine/Engine.h"

#include <filesystem>
#include <gtest/gtest.h>

// A fresh engine with its own data folder, stepped by hand at 60 frames a second.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine_(options()) {}
    ~EngineFixture() override { std::filesystem::remove_all(dir_); }

    engine::EngineOptions options() {
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvel-engine-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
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
