#include "platform/desktop/DesktopNotifications.h"

#include "tests/server/support/TestServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace desktop {
namespace {

using services::ScheduledNotification;
using std::chrono::milliseconds;
using Clock = std::chrono::system_clock;

// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, with no
// service files, so that nothing on the machine answers on it.
class SessionBus {
public:
    // Returns once the daemon has printed its address, so clients can connect at once. If the
    // pipe, the fork or the program fails, address_ stays empty, which the fixture takes as the
    // sign to skip.
    SessionBus() {
        const auto config = dir_.path() / "bus.conf";
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>unix:path=" << (dir_.path() / "bus").string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy>"
               "</busconfig>";
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            // Its complaints about this machine's limits are not the test's output.
            if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
                dup2(quiet, 2);
            }
            const std::string config_arg = "--config-file=" + config.string();
            // With --nofork the daemon stays the very process whose id is in pid_, so the
            // destructor's signal and waitpid reach it.
            execlp("dbus-daemon", "dbus-daemon", config_arg.c_str(), "--nofork", "--nopidfile",
                   "--print-address=1", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent's own write end has to be closed first: while it is open, the loop below
        // would never see end of file if the child died without printing.
        close(out[1]);
        // The daemon prints its address once it listens.
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            address_ += c;
        }
        close(out[0]);
    }
    ~SessionBus() {
        // Without a child pid_ is -1, and kill(-1) would signal every process the user may signal.
        // Waiting after the signal means the daemon is gone before dir_ is destroyed, as members
        // go after this body.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& address() const { return address_; }

private:
    testing_support::TempDir dir_;
    pid_t pid_ = -1;
    std::string address_;
};

// The notification service of a desktop, on the test's bus: it keeps what it is asked to show.
class NotificationServer {
public:
    struct Shown {
        std::string app, title, body;
    };

    explicit NotificationServer(const std::string& address) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        // The object is registered before the name is requested, so whoever finds the name also
        // finds its methods. The first step that fails ends the chain and leaves ready_ false.
        ready_ = sd_bus_start(bus_) >= 0 &&
                 sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                          "org.freedesktop.Notifications", vtable, this) >= 0 &&
                 sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) >= 0;
        // Started last, when the bus is set up. From here until the destructor's join only this
        // thread uses bus_, while shown_ is shared under mutex_.
        thread_ = std::thread([this] {
            while (!stop_) {
                if (sd_bus_process(bus_, nullptr) > 0) {
                    continue;
                }
                // The wait is in microseconds: after about 50 ms at most stop_ is looked at again,
                // which bounds how long the destructor blocks.
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~NotificationServer() {
        stop_ = true;
        thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
    bool ready() const { return ready_; }
    std::vector<Shown> shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    // Reads the arguments in the order of the vtable's signature, skipping the actions and hints.
    // The strings point into the message, so they are copied into Shown. The reply is the new
    // count, so ids run 1, 2, 3 and are never 0.
    static int notify(sd_bus_message* m, void* self, sd_bus_error*) {
        const char *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
        std::uint32_t replaces = 0;
        std::int32_t timeout = 0;
        sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &body);
        sd_bus_message_skip(m, "asa{sv}");
        sd_bus_message_read(m, "i", &timeout);
        auto* server = static_cast<NotificationServer*>(self);
        std::lock_guard lock(server->mutex_);
        server->shown_.push_back({app, title, body});
        return sd_bus_reply_method_return(m, "u",
                                          static_cast<std::uint32_t>(server->shown_.size()));
    }
    static int info(sd_bus_message* m, void*, sd_bus_error*) {
        return sd_bus_reply_method_return(m, "ssss", "test", "quorvel", "1", "1.2");
    }
    static constexpr sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("GetServerInformation", "", "ssss", info, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};

    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
};

// Polls about every millisecond for up to five seconds and returns as soon as the condition holds.
// The steady clock keeps changes to the system time from moving the limit.
bool wait_for(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

ScheduledNotification in(milliseconds after, const std::string& title) {
    return {"lives", title, "Your friends are playing! Play Now!", Clock::now() + after};
}

struct Warnings {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The returned function holds a pointer to this object, which must therefore outlive whatever
    // keeps it. The lock lets it be called from another thread.
    DesktopNotifications::Warn sink() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return lines.size();
    }
};

// Stand-ins for systemd-run and systemctl that write their arguments, one call a line, to a
// file (or fail), so the test sees exactly what the game asks the user's service manager.
struct RecordingTools {
    testing_support::TempDir dir;
    std::filesystem::path calls = dir.path() / "calls.txt";
    // Both tools are the same script, so timer starts and stops land in one file in the order they
    // were made. $* joins the arguments with single spaces: quoting is lost, and an empty argument
    // shows as two spaces in a row.
    DesktopNotifications::TimerTools tools(bool succeed) {
        const auto tool = dir.path() / (succeed ? "record" : "refuse");
        std::ofstream(tool) << "#!/bin/sh\n"
                            << (succeed ? "echo \"$0 $*\" >> '" + calls.string() + "'\n"
                                        : std::string("exit 1\n"));
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        return {tool.string(), tool.string()};
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::ifstream in(calls);
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    }
};

class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().empty()) {
            GTEST_SKIP() << "no dbus-daemon on this machine";
        }
    }
    SessionBus bus;
    Warnings warnings;
};

// Each notification reaches the desktop's service when its time comes, soonest first; one
// cancelled before its time never does.
TEST_F(DesktopNotificationsTest, ShowsEachWhenItsTimeComesAndNoneCancelled) {
    NotificationServer server(bus.address());
    ASSERT_TRUE(server.ready());
    RecordingTools timers;
    DesktopNotifications notifications("Quorvel", warnings.sink(), bus.address(),
                                       timers.tools(true));
    notifications.register_channel({"lives", "Default Channel", "Multiplayer Notification",
                                    services::NotificationImportance::High});

    notifications.schedule(in(milliseconds(3'600'000), "later"));
    notifications.schedule(in(milliseconds(150), "cancelled"));
    ASSERT_EQ(notifications.pending().size(), 2U);
    EXPECT_EQ(notifications.pending().front().title, "cancelled");
    notifications.cancel_all();
    EXPECT_TRUE(notifications.pending().empty());

    // Scheduled out of order on purpose. Were the cancelled one still alive, it would come due
    // between these two, at about 150 ms, and take the place of shown[1].
    notifications.schedule(in(milliseconds(400), "second"));
    notifications.schedule(in(milliseconds(100), "Your ❤️ is refilled."));
    ASSERT_TRUE(wait_for([&] { return server.shown().size() == 2; }));
    const auto shown = server.shown();
    EXPECT_EQ(shown[0].app, "Quorvel");
    EXPECT_EQ(shown[0].title, "Your ❤️ is refilled.");
    EXPECT_EQ(shown[0].body, "Your friends are playing! Play Now!");
    EXPECT_EQ(shown[1].title, "second");
    EXPECT_EQ(warnings.count(), 0U);
}

// With no service to show them (a bus without one, or no bus at all) the game hears it once,
// however many notifications come due.
TEST_F(DesktopNotificationsTest, WithoutAServiceWarnsOnce) {
    for (const std::string& address : {bus.address(), std::string("unix:path=/nonexistent/bus")}) {
        Warnings seen;
        RecordingTools timers;
        DesktopNotifications notifications("Quorvel", seen.sink(), address, timers.tools(true));
        notifications.schedule(in(milliseconds(0), "one"));
        notifications.schedule(in(milliseconds(10), "two"));
        ASSERT_TRUE(wait_for([&] { return notifications.pending().empty(); })) << address;
        // The queue may be empty before the warning has been delivered, so the warning is waited
        // for on its own.
        ASSERT_TRUE(wait_for([&] { return seen.count() > 0; })) << address;
        EXPECT_EQ(seen.count(), 1U) << address;
        EXPECT_NE(seen.lines.front().find("No desktop notification service"), std::string::npos);
    }
}

// Closing the game hands each notification still to come to a user timer that shows it at its
// time through the same service; the next cancel stops them. Where no timer can be made, the
// game is told which were lost.
TEST_F(DesktopNotificationsTest, WhatIsStillToComeIsKeptForAfterTheGameCloses) {
    NotificationServer server(bus.address());
    RecordingTools timers;
    {
        DesktopNotifications notifications("Quorvel", warnings.sink(), bus.address(),
                                           timers.tools(true));
        notifications.schedule(in(milliseconds(3'600'000), "Your ❤️ is refilled."));
        notifications.schedule(in(milliseconds(600'000), "sooner"));
        ASSERT_TRUE(notifications.keep_for_after_close());
        EXPECT_TRUE(notifications.pending().empty());
        notifications.cancel_all();
    }
    const auto calls = timers.lines();
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_NE(calls[0].find("--user --quiet --collect --unit=quorvel-notification-"),
              std::string::npos);
    // Scheduled second but handed over first, being due sooner. A little of the 600,000 ms has
    // already passed at the hand-over, so cutting to whole seconds would give 599; the delay must
    // not be rounded down.
    EXPECT_NE(calls[0].find("--on-active=600s"), std::string::npos) << calls[0];
    // After the signature come the values: application, replaced id 0, an empty icon (the double
    // space), title, body, no actions, one hint (urgency, a byte, 1) and timeout -1.
    EXPECT_NE(calls[0].find("busctl --user call org.freedesktop.Notifications "
                            "/org/freedesktop/Notifications org.freedesktop.Notifications Notify "
                            "susssasa{sv}i Quorvel 0  sooner Your friends are playing! Play Now! "
                            "0 1 urgency y 1 -1"),
              std::string::npos)
        << calls[0];
    EXPECT_NE(calls[1].find("--on-active=3600s"), std::string::npos) << calls[1];
    EXPECT_NE(calls[1].find("Your ❤️ is refilled."), std::string::npos);
    EXPECT_NE(calls[2].find("--user --quiet stop quorvel-notification-*.timer"), std::string::npos)
        << calls[2];
    EXPECT_TRUE(server.shown().empty());

    // This script exits with 1 on every call, so the hand-over returns an error that counts the
    // one notification lost.
    DesktopNotifications refused("Quorvel", warnings.sink(), bus.address(), timers.tools(false));
    refused.schedule(in(milliseconds(600'000), "later"));
    auto kept = refused.keep_for_after_close();
    ASSERT_FALSE(kept);
    EXPECT_NE(kept.error().find("1 notification(s) could not be kept"), std::string::npos);
}

} // namespace
} // namespace desktop
