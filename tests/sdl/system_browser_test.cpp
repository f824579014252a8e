/*
 * Checks which addresses may be opened and how an accepted one is handed to the opener program.
 * The fixture puts a small shell script in the opener's place, which leaves what it was given in a
 * file, and collects the engine's warnings through a log sink. The opener runs as a separate
 * process, so a test waits for that file before judging the arguments. A failing exit status is
 * reported through the engine's main queue, so that queue has to be run before the warning can be
 * seen.
 */
#include "platform/engine/Engine.h"
#include "platform/sdl/SystemBrowser.h"
#include "tests/support/TestDataFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sdl::is_web_address;
using sdl::SystemBrowser;

TEST(SystemBrowser, OpensOnlyPlainWebAddresses) {
    // The scheme must be lowercase http or https and be followed by a host, which may not start
    // with a dash or carry a user name. Spaces, line breaks and bytes outside ASCII are refused,
    // while shell characters are allowed.
    const std::pair<const char*, bool> cases[] = {
        {"https://quorvel.example/store", true},
        {"http://127.0.0.1:8787/feedback?from=menu#top", true},
        {"https://quorvel.example/$(touch${IFS}/tmp/x);`id`", true}, // no shell ever reads it
        {"HTTPS://quorvel.example", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://-x.example", false},
        {"https://user@quorvel.example", false},
        {"https://quorvel.example/a b", false},
        {"https://quorvel.example/\n--x", false},
        {"https://quorvel.example/\xC5\x82", false},
    };
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(is_web_address(url), ok) << url;
    }
    // Length is limited too: this address has 18 + 3000 = 3018 characters, each of them acceptable
    // by itself.
    EXPECT_FALSE(is_web_address("https://q.example/" + std::string(3000, 'a')));
}

class Browser : public ::testing::Test {
protected:
    Browser() : dir_(quorvel_test::fresh_data_folder("browser")) {
        // Only warnings are kept, so the tests can compare exact counts whatever else the engine
        // logs.
        engine_.log().add_sink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Warning) {
                warnings_.push_back(line);
            }
        });
    }
    ~Browser() override { fs::remove_all(dir_); }

    // A stand-in for xdg-open: writes how many arguments it got and the first, then exits
    // with `status`.
    std::string opener(int status) {
        const fs::path program = dir_ / "opener";
        // The script writes to a temporary name and then renames it, so arguments() cannot read a
        // half-written file. Streaming a path puts it in quotes, and the shell joins
        // "/dir/args".tmp into one word. The unnamed stream closes at the end of the statement,
        // before the script can be run.
        std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << (dir_ / "args")
                               << ".tmp && mv " << (dir_ / "args") << ".tmp " << (dir_ / "args")
                               << "\nexit " << status << "\n";
        // A newly written file is not executable, so the owner's execute right has to be added
        // before it can be started.
        fs::permissions(program, fs::perms::owner_all);
        return program.string();
    }
    // Waits (up to five seconds) for what the opener wrote.
    std::vector<std::string> arguments() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!fs::exists(dir_ / "args") && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // If the wait ran out, the file does not open and the result is empty, so the caller's
        // comparison fails instead of hanging.
        std::ifstream in(dir_ / "args");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) {
            lines.push_back(l);
        }
        return lines;
    }
    // Runs the main-thread queue until something arrives (up to five seconds).
    void run_queue_until_posted() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // A result of 0 means that nothing was waiting yet. After a timeout this returns quietly,
        // and the caller's check on the warnings fails.
        while (engine_.main_queue()->run_pending() == 0 &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    fs::path dir_;
    engine::Engine engine_;
    std::vector<std::string> warnings_;
};

TEST_F(Browser, HandsTheAddressOverAsOneArgumentWithNoShell) {
    SystemBrowser browser(engine_.main_queue(), opener(0));
    // A shell would run the part in $( ) and create the file "ran", with ${IFS} giving the space
    // between command and name.
    const std::string url = "https://quorvel.example/$(touch${IFS}" + (dir_ / "ran").string() + ")";
    ASSERT_TRUE(browser.open(url));
    // This waits for the opener to finish writing, so the check for "ran" below does not come too
    // early. The "1" is the argument count.
    EXPECT_EQ(arguments(), (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(Browser, RefusedAddressesStartNothing) {
    SystemBrowser browser(engine_.main_queue(), opener(0));
    EXPECT_FALSE(browser.open("file:///etc/passwd"));
    EXPECT_FALSE(browser.open("--version"));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
    // Each refusal logs its own warning, unlike a missing opener, which is reported once.
    ASSERT_EQ(warnings_.size(), 2U);
    EXPECT_NE(warnings_[0].find("only http and https"), std::string::npos);
}

TEST_F(Browser, AMissingOpenerIsOneWarning) {
    SystemBrowser browser(engine_.main_queue(), "quorvel-no-such-opener");
    EXPECT_FALSE(browser.open("https://quorvel.example/store"));
    // The second attempt fails as well but adds no second warning.
    EXPECT_FALSE(browser.open("https://quorvel.example/feedback"));
    ASSERT_EQ(warnings_.size(), 1U);
    EXPECT_NE(warnings_[0].find("quorvel-no-such-opener is not installed"), std::string::npos);
    EXPECT_NE(warnings_[0].find("xdg-utils"), std::string::npos);
}

TEST_F(Browser, TheOpenersFailureIsReportedOnTheMainThread) {
    SystemBrowser browser(engine_.main_queue(), opener(3));
    // Opening succeeds because the program did start; its exit status 3 becomes known only later,
    // through the queue.
    ASSERT_TRUE(browser.open("https://quorvel.example/store"));
    run_queue_until_posted();
    ASSERT_EQ(warnings_.size(), 1U);
    EXPECT_NE(warnings_[0].find("could not open https://quorvel.example/store (status 3)"),
              std::string::npos);
}

} // namespace
