// The operator's dashboard as a browser shows it: headless Chromium loads the page from the real
// server on loopback, with the operator token and without it, and the charts it renders carry
// the seeded store's figures.

#include "tests/server/support/DashboardSeed.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using testing_support::DashboardSeed;
using testing_support::operator_token;

// Looks for an installed Chromium, runs it as a child process against a seeded server, and
// searches the page it prints for exact chart values. The test is skipped where no browser is
// found. It loads the page without the token, then with it, and last takes a screenshot, which is
// checked only for being a PNG.
std::string browser() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        // `command -v` exits with 0 when the shell can find the program; the first name found is
        // used.
        if (std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0) {
            return name;
        }
    }
    return {};
}

// Runs the browser headless on `url` with `action` (--dump-dom or --screenshot=FILE) and
// returns what it prints. Its own profile folder keeps runs apart.
std::string run_browser(const std::string& exe, const std::filesystem::path& profile,
                        const std::string& action, const std::string& url) {
    // The quotes keep the shell from interpreting the ? in the URL. `action` is not quoted, so a
    // screenshot path must not contain spaces.
    auto command = exe +
                   " --headless --no-sandbox --disable-gpu --no-first-run "
                   "--disable-extensions --hide-scrollbars --window-size=820,2800 "
                   "--user-data-dir='" +
                   profile.string() + "' " + action + " '" + url + "' 2>/dev/null";
    std::string out;
    // If the pipe cannot be opened the result is empty. pclose waits for the browser to exit, so a
    // screenshot is finished when this function returns.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        while (auto n = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
            out.append(chunk.data(), n);
        }
        ::pclose(pipe);
    }
    return out;
}

// Must match the page's attribute order. The closing quote keeps a value of 3 from matching 33.
std::string bar(const std::string& row, const std::string& column, int value) {
    return "data-row=\"" + row + "\" data-column=\"" + column + "\" data-value=\"" +
           std::to_string(value) + "\"";
}

TEST(DashboardInBrowser, ShowsTheSeededFiguresOnlyWithTheOperatorToken) {
    auto exe = browser();
    if (exe.empty()) {
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    }
    DashboardSeed seeded;
    auto base = seeded.server.url() + "/dashboard";
    auto profile = seeded.server.dir() / "browser";

    auto refused = run_browser(exe, profile / "refused", "--dump-dom", base);
    EXPECT_NE(refused.find("Operator token needed"), std::string::npos) << refused;
    // The refusal must hold no charted figures at all.
    EXPECT_EQ(refused.find("data-value"), std::string::npos);

    auto page =
        run_browser(exe, profile / "operator", "--dump-dom", base + "?token=" + operator_token);
    // The 33 is derived: one win in three matches, as a whole percentage.
    for (const auto& expected :
         {bar("3x3", "computer", 3), bar("6x6", "two players", 1), bar("9x9", "online", 1),
          bar("level 1", "start", 3), bar("level 1", "complete", 2), bar("level 2", "fail", 1),
          bar("50%", "computer win rate %", 33), bar("rewarded video", "rewards", 1),
          bar("interstitial", "clicks", 1), bar("first_win", "players", 2),
          bar("1300-1399", "players", 1), bar("2027-01-15", "players", 2),
          bar("2027-01-15", "sessions", 3)}) {
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(page.find(operator_token), std::string::npos); // the address lost it

    auto shot = seeded.server.dir() / "dashboard.png";
    run_browser(exe, profile / "operator", "--screenshot=" + shot.string(),
                base + "?token=" + operator_token);
    std::ifstream png(shot, std::ios::binary);
    // Starts as zeros, so a missing or short file fails the comparison with the PNG signature.
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    // Overwriting lets repeated runs keep their picture under the same name; without it the copy
    // would throw.
    if (const char* keep = std::getenv("QUORVEL_DASHBOARD_SHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
