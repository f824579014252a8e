#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quorvel_test {

// Every data folder a test process made, removed when the process ends so that runs leave no
// folders behind in the temporary directory.
class DataFolderJanitor {
public:
    static DataFolderJanitor& instance() {
        static DataFolderJanitor janitor;
        return janitor;
    }
    void keep_track_of(const std::filesystem::path& dir) {
        std::lock_guard lock(mutex_);
        folders_.push_back(dir);
    }
    ~DataFolderJanitor() {
        std::error_code ignored;
        for (const auto& dir : folders_) {
            std::filesystem::remove_all(dir, ignored);
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::filesystem::path> folders_;
};

// A fresh, empty data folder for the running test, named after the process and the test so that
// tests run in parallel never share one.
inline std::filesystem::path fresh_data_folder(const std::string& kind) {
    auto dir = std::filesystem::temp_directory_path() /
               ("quorvel-" + kind + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataFolderJanitor::instance().keep_track_of(dir);
    return dir;
}

} // namespace quorvel_test
