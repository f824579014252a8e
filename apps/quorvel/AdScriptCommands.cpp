/*
 * Drives and reports advertisements from a script through one command whose first argument picks
 * the action. Actions that wait step the game frame by frame, so the advertising layer can change
 * while a command runs; it is therefore looked up anew at each check instead of being kept. A
 * misused command throws a usage error, while an advertisement that fails to appear or close is
 * reported through the driver. Watching a video ends in the same path as closing one.
 */
#include "apps/quorvel/AdScriptCommands.h"

#include "ads/AdLayer.h"
#include "apps/quorvel/CloudWiring.h"
#include "platform/headless/ScriptDriver.h"

#include <stdexcept>
#include <string>

namespace app {

using headless::ScriptDriver;

namespace {

// The longest an advertisement may keep a script waiting: past the longest video the network
// serves (30 s).
constexpr double longest_wait = 40.0;

// Null while there is no layer, so callers test the result before using it.
ads::AdLayer* layer() {
    return ads::AdLayer::exists() ? ads::AdLayer::Instance() : nullptr;
}

bool full_screen() {
    return layer() && layer()->full_screen_showing();
}

// Steps game time a frame at a time until `holds`, for at most `limit` seconds.
bool step_until(ScriptDriver& d, const std::function<bool()>& holds, double limit) {
    // The condition is tested before the limit. With a limit of 0 it is still checked once, and no
    // frame is stepped; otherwise it gets a last check after the final frame. The limit counts
    // game time, not real time.
    for (double t = 0.0; !holds(); t += ScriptDriver::frame_time) {
        if (t >= limit) {
            return false;
        }
        d.advance_frames(1);
    }
    return true;
}

void wait_for_ad(const ScriptDriver::Args& a, ScriptDriver& d) {
    double limit = 10.0;
    if (a.size() > 1) {
        std::size_t used = 0;
        try {
            limit = std::stod(a[1], &used);
        } catch (const std::exception&) {
            // Text that is no number, such as "abc", leaves 0 characters used against a length of
            // 3, so the check below refuses it.
            used = 0;
        }
        // "5s" is refused because only 1 of its 2 characters is read. The negated comparison also
        // refuses NaN, which a plain limit < 0.0 would let through.
        if (used != a[1].size() || !(limit >= 0.0)) {
            throw std::runtime_error("usage: ad wait [SECONDS]");
        }
    }
    if (!step_until(d, full_screen, limit)) {
        d.fail("timed out: no advertisement covered the screen");
        return;
    }
    // The layer needs no null check here: the wait has just seen it showing, and no frame has run
    // since.
    d.print(std::string("ad shown: ") + (layer()->video_showing() ? "rewarded " : "interstitial ") +
            layer()->full_screen_title());
}

void close_ad(ScriptDriver& d) {
    if (!full_screen()) {
        d.fail("no advertisement on the screen");
        return;
    }
    // The close button can come later than the advertisement itself, so frames run until it is
    // available or the advertisement has gone.
    if (!step_until(
            d, [] { return !full_screen() || layer()->close_available(); }, longest_wait)) {
        d.fail("timed out: the advertisement has no close button");
        return;
    }
    d.run_line("tap ad_close_bt");
}

void watch_video(ScriptDriver& d) {
    if (!layer() || !layer()->video_showing()) {
        d.fail("no rewarded video on the screen");
        return;
    }
    step_until(
        d, [] { return !layer()->video_showing() || layer()->remaining_seconds() <= 0.0; },
        longest_wait);
    d.print("ad watched");
    close_ad(d);
}

void print_records(ScriptDriver& d) {
    bool answered = false;
    bool asked = ask_ad_records([&](bool ok, const nlohmann::ordered_json& answer) {
        // Set before the outcome is looked at, so a refused request also ends the loop below and
        // is not reported a second time as unanswered.
        answered = true;
        if (!ok) {
            d.fail("the server's advertising records: " + answer.value("error", std::string{}));
            return;
        }
        // Missing keys fall back to empty values: an answer without "records" prints nothing, and
        // a record lacking a field still prints its line.
        for (const auto& r : answer.value("records", nlohmann::ordered_json::array())) {
            d.print("ad record: " + r.value("kind", std::string{}) + " " +
                    r.value("format", std::string{}) + " " + r.value("ad_unit", std::string{}));
        }
    });
    if (!asked) {
        d.fail("no game server to ask for advertising records");
        return;
    }
    // The driver waits for the server before each frame, so the answer comes within a frame
    // or two.
    for (int frame = 0; frame < 10 && !answered; ++frame) {
        d.advance_frames(1);
    }
    if (!answered) {
        d.fail("the server did not answer for its advertising records");
    }
}

} // namespace

void register_ad_script_commands(ScriptDriver& driver) {
    driver.register_command("ad", [](const ScriptDriver::Args& a, ScriptDriver& d) {
        const std::string what = a.empty() ? "" : a[0];
        // The sizes include the action word itself, so "wait" takes at most one more argument.
        // Surplus arguments fall through to the usage error.
        if (what == "wait" && a.size() <= 2) {
            wait_for_ad(a, d);
        } else if (what == "close" && a.size() == 1) {
            close_ad(d);
        } else if (what == "watch" && a.size() == 1) {
            watch_video(d);
        } else if (what == "banner" && a.size() == 1) {
            const bool shown = layer() && layer()->banner_showing();
            d.print("banner=" + (shown ? layer()->banner_title() : std::string("none")));
        } else if (what == "records" && a.size() == 1) {
            print_records(d);
        } else {
            throw std::runtime_error("usage: ad wait [SECONDS] | close | watch | banner | records");
        }
    });
}

} // namespace app
