/*
 * Shows scheduled notifications through the desktop's D-Bus service, from a worker thread.
 * schedule() keeps the queue sorted by time and wakes the worker, which takes due entries off the
 * front and sends each over a bus connection of its own. The mutex guards the queue, the channels
 * and the flags, and is released during bus calls, child programs and the warning callback. On
 * closing, keep_for_after_close() empties the queue into systemd user timers, which cancel_all()
 * can later stop by their shared name prefix.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <thread>
#include <unistd.h>

namespace desktop {

namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* object = "/org/freedesktop/Notifications";
constexpr const char* interface = "org.freedesktop.Notifications";
// How long a call may wait for the service (it may be started on the first call).
constexpr std::uint64_t call_timeout_us = 5'000'000;

struct BusCloser {
    // Flushing first sends messages still queued before the connection closes.
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

// The error of a failed call, as one line.
std::string describe(int code, const sd_bus_error& error) {
    if (error.message) {
        return std::string(error.name ? error.name : "error") + ": " + error.message;
    }
    // sd-bus returns failures as negative errno values, so -2 is written as "error 2".
    return std::string("error ") + std::to_string(-code);
}

engine::Result<Bus> open_bus(const std::string& address) {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus);
    } else {
        r = sd_bus_new(&bus);
        if (r >= 0) {
            r = sd_bus_set_address(bus, address.c_str());
        }
        if (r >= 0) {
            // Marks the peer as a message bus, so that starting the connection also does the Hello
            // exchange, without which the bus routes no calls. sd_bus_open_user() does this by
            // itself.
            r = sd_bus_set_bus_client(bus, 1);
        }
        if (r >= 0) {
            r = sd_bus_start(bus);
        }
    }
    if (r < 0) {
        // The pointer is still null when the failure came before a bus object was created.
        if (bus) {
            sd_bus_unref(bus);
        }
        return engine::Error{"no session bus (error " + std::to_string(-r) + ")"};
    }
    return Bus(bus);
}

// The freedesktop urgency: 0 low, 1 normal (2, critical, never expires: not for a game).
std::uint8_t urgency(services::NotificationImportance importance) {
    return importance == services::NotificationImportance::Low ? 0 : 1;
}

// Runs a program (no shell: each argument as it is) with its output discarded, and waits for
// it a few seconds at most. True when it ran and succeeded.
bool run_program(const std::vector<std::string>& args) {
    // The array borrows the strings of `args`, which outlive the spawn, and ends with the null
    // pointer that exec expects.
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // Polled without blocking, so the deadline can be checked between looks; waitpid() returns 0
    // while the child is still running.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be reaped, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Calls `method` of the notification service on the bus at `address` (the user's session bus
// when empty), with the arguments `append` adds to the message; the reason when it fails.
engine::Result<void> call_service(const std::string& address, const char* method,
                                  const std::function<int(sd_bus_message*)>& append) {
    auto bus = open_bus(address);
    if (!bus) {
        return engine::Error{bus.error()};
    }
    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    int r = sd_bus_message_new_method_call(bus->get(), &m, service, object, interface, method);
    if (r >= 0) {
        r = append(m);
    }
    if (r >= 0) {
        r = sd_bus_call(bus->get(), m, call_timeout_us, &error, &reply);
    }
    // The text is copied out before the error is freed, since the error owns its strings. The
    // releases below accept null, so every failure above can share them.
    std::string why = r < 0 ? describe(r, error) : "";
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
    if (r < 0) {
        return engine::Error{why};
    }
    return {};
}

} // namespace

DesktopNotifications::DesktopNotifications(std::string app_name, Warn warn, std::string bus_address,
                                           TimerTools tools)
    : app_name_(std::move(app_name)), warn_(std::move(warn)), bus_address_(std::move(bus_address)),
      tools_(std::move(tools)) {
    // Started in the body, once the members are initialised, because run() uses them at once.
    worker_ = std::thread([this] { run(); });
}

DesktopNotifications::~DesktopNotifications() {
    {
        // Setting the flag under the lock keeps it from changing between the worker's test of it
        // and its wait, where the wake-up would be missed and join() would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void DesktopNotifications::register_channel(const services::NotificationChannel& channel) {
    std::lock_guard lock(mutex_);
    // A second registration with the same id replaces the first. The channel is looked up when a
    // notification is shown, so the replacement also applies to those already scheduled.
    channels_[channel.id] = channel;
}

void DesktopNotifications::schedule(const services::ScheduledNotification& notification) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(notification);
        // A stable sort keeps notifications with equal times in the order they were scheduled.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const auto& a, const auto& b) { return a.fire_time < b.fire_time; });
    }
    changed_.notify_all();
}

void DesktopNotifications::cancel_all() {
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }
    changed_.notify_all();
    // The ones a closed game left to user timers go too (nothing to stop is no error).
    run_program(
        {tools_.control, "--user", "--quiet", "stop", std::string(timer_unit_prefix) + "*.timer"});
}

engine::Result<void> DesktopNotifications::keep_for_after_close() {
    std::vector<services::ScheduledNotification> later;
    std::map<std::string, services::NotificationChannel> channels;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue leaves the worker nothing to show, so a notification handed to a
        // timer is not shown by the game as well.
        later.swap(pending_);
        channels = channels_;
    }
    changed_.notify_all();
    const auto now = std::chrono::system_clock::now();
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
    int kept = 0;
    int lost = 0;
    for (const auto& n : later) {
        // Negative for one already overdue. The delay is rounded to whole seconds and raised to at
        // least 1: 12.6 becomes 13 s, while 0.3 and -4 both become 1 s.
        const double in = std::chrono::duration<double>(n.fire_time - now).count();
        const auto channel = channels.find(n.channel_id);
        const auto importance = channel == channels.end()
                                    ? services::NotificationImportance::Default
                                    : channel->second.importance;
        // kept + lost counts the entries handled so far, so each unit in this batch gets its own
        // name even after failures: with 2 kept and 1 lost, the next ends in "-3".
        const std::string unit =
            timer_unit_prefix + std::to_string(stamp.count()) + "-" + std::to_string(kept + lost);
        // At its time the timer shows it as the game would: Notify on the session bus.
        const bool ok =
            run_program({tools_.run,
                         "--user",
                         "--quiet",
                         "--collect",
                         "--unit=" + unit,
                         "--on-active=" + std::to_string(std::max(1L, std::lround(in))) + "s",
                         "--timer-property=AccuracySec=1s",
                         "busctl",
                         "--user",
                         "call",
                         service,
                         object,
                         interface,
                         "Notify",
                         "susssasa{sv}i",
                         app_name_,
                         "0",
                         "",
                         n.title,
                         n.text,
                         "0",
                         "1",
                         "urgency",
                         "y",
                         std::to_string(urgency(importance)),
                         "-1"});
        ok ? ++kept : ++lost;
    }
    if (lost > 0) {
        return engine::Error{std::to_string(lost) + " notification(s) could not be kept for after "
                                                    "the game closes (no user service manager)"};
    }
    return {};
}

std::vector<services::ScheduledNotification> DesktopNotifications::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

void DesktopNotifications::warn_once(const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        if (warned_) {
            return;
        }
        warned_ = true;
    }
    // Called after the lock is released, so the callback may use this object without deadlocking.
    // It runs on the worker thread.
    if (warn_) {
        warn_("No desktop notification service (" + why + "): notifications are not shown");
    }
}

// Waits for the soonest notification's time and shows it; a notification scheduled or
// cancelled meanwhile wakes the wait, so the soonest is always the one waited for.
void DesktopNotifications::run() {
    // A failed probe just warns: the loop still runs and tries each notification, so a service
    // that appears later is used.
    if (auto available = probe(); !available) {
        warn_once(available.error());
    }
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Copied rather than referenced, because the queue may be changed by other threads while
        // the wait has the lock released.
        const auto due = pending_.front().fire_time;
        if (std::chrono::system_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        const services::ScheduledNotification next = pending_.front();
        pending_.erase(pending_.begin());
        // An unregistered channel id leaves the default-constructed channel, and the notification
        // is still shown.
        services::NotificationChannel channel;
        if (auto found = channels_.find(next.channel_id); found != channels_.end()) {
            channel = found->second;
        }
        // Released so that schedule() and cancel_all() need not wait for the bus. The entry has
        // already left the queue, so a cancel from here on no longer stops it.
        lock.unlock();
        auto shown = show(next, channel);
        if (!shown) {
            warn_once(shown.error());
        }
        lock.lock();
    }
}

engine::Result<void> DesktopNotifications::probe() const {
    // This call takes no arguments and displays nothing, so it tests whether the service answers.
    return call_service(bus_address_, "GetServerInformation", [](sd_bus_message*) { return 0; });
}

engine::Result<void>
DesktopNotifications::show(const services::ScheduledNotification& n,
                           const services::NotificationChannel& channel) const {
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout).
    return call_service(bus_address_, "Notify", [&](sd_bus_message* m) {
        // The 0 after the name means that no earlier notification is replaced.
        int r = sd_bus_message_append(m, "susss", app_name_.c_str(), 0U, "", n.title.c_str(),
                                      n.text.c_str());
        if (r >= 0) {
            // An array is appended as its count and then its items, so 0 alone is an empty action
            // list.
            r = sd_bus_message_append(m, "as", 0);
        }
        if (r >= 0) {
            // One dictionary entry: the key, the variant's type, then the value, which the
            // specification wants as a byte.
            r = sd_bus_message_append(m, "a{sv}", 1, "urgency", "y", urgency(channel.importance));
        }
        if (r >= 0) {
            // -1 leaves the display time to the service.
            r = sd_bus_message_append(m, "i", -1);
        }
        return r;
    });
}

} // namespace desktop
