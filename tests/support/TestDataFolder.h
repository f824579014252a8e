#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace quorvel_test {

// A fresh, empty data folder for the running test, named after the process and the test so that
// tests run in parallel never share one.
inline std::filesystem::path fresh_data_folder(const std::string& kind) {
    auto dir = std::filesystem::temp_directory_path() /
               ("quorvel-" + kind + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace quorvel_test
