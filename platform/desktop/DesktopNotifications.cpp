#include "platform/desktop/DesktopNotifications.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <systemd/sd-bus.h>

namespace desktop {

namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* object = "/org/freedesktop/Notifications";
constexpr const char* interface = "org.freedesktop.Notifications";
// How long a call may wait for the service (it may be started on the first call).
constexpr std::uint64_t call_timeout_us = 5'000'000;

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

// The error of a failed call, as one line.
std::string describe(int code, const sd_bus_error& error) {
    if (error.message) {
        return std::string(error.name ? error.name : "error") + ": " + error.message;
    }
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
            r = sd_bus_set_bus_client(bus, 1);
        }
        if (r >= 0) {
            r = sd_bus_start(bus);
        }
    }
    if (r < 0) {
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

} // namespace

DesktopNotifications::DesktopNotifications(std::string app_name, Warn warn, std::string bus_address)
    : app_name_(std::move(app_name)), warn_(std::move(warn)), bus_address_(std::move(bus_address)) {
    worker_ = std::thread([this] { run(); });
}

DesktopNotifications::~DesktopNotifications() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void DesktopNotifications::register_channel(const services::NotificationChannel& channel) {
    std::lock_guard lock(mutex_);
    channels_[channel.id] = channel;
}

void DesktopNotifications::schedule(const services::ScheduledNotification& notification) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(notification);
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
    if (warn_) {
        warn_("No desktop notification service (" + why + "): notifications are not shown");
    }
}

// Waits for the soonest notification's time and shows it; a notification scheduled or
// cancelled meanwhile wakes the wait, so the soonest is always the one waited for.
void DesktopNotifications::run() {
    if (auto available = probe(); !available) {
        warn_once(available.error());
    }
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            changed_.wait(lock);
            continue;
        }
        const auto due = pending_.front().fire_time;
        if (std::chrono::system_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        const services::ScheduledNotification next = pending_.front();
        pending_.erase(pending_.begin());
        services::NotificationChannel channel;
        if (auto found = channels_.find(next.channel_id); found != channels_.end()) {
            channel = found->second;
        }
        lock.unlock();
        auto shown = show(next, channel);
        if (!shown) {
            warn_once(shown.error());
        }
        lock.lock();
    }
}

engine::Result<void> DesktopNotifications::probe() const {
    auto bus = open_bus(bus_address_);
    if (!bus) {
        return engine::Error{bus.error()};
    }
    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = sd_bus_message_new_method_call(bus->get(), &m, service, object, interface,
                                           "GetServerInformation");
    if (r >= 0) {
        r = sd_bus_call(bus->get(), m, call_timeout_us, &error, &reply);
    }
    std::string why = r < 0 ? describe(r, error) : "";
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
    if (r < 0) {
        return engine::Error{why};
    }
    return {};
}

engine::Result<void>
DesktopNotifications::show(const services::ScheduledNotification& n,
                           const services::NotificationChannel& channel) const {
    auto bus = open_bus(bus_address_);
    if (!bus) {
        return engine::Error{bus.error()};
    }
    sd_bus_message* m = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout).
    int r = sd_bus_message_new_method_call(bus->get(), &m, service, object, interface, "Notify");
    if (r >= 0) {
        r = sd_bus_message_append(m, "susss", app_name_.c_str(), 0U, "", n.title.c_str(),
                                  n.text.c_str());
    }
    if (r >= 0) {
        r = sd_bus_message_append(m, "as", 0);
    }
    if (r >= 0) {
        r = sd_bus_message_append(m, "a{sv}", 1, "urgency", "y", urgency(channel.importance));
    }
    if (r >= 0) {
        r = sd_bus_message_append(m, "i", -1);
    }
    if (r >= 0) {
        r = sd_bus_call(bus->get(), m, call_timeout_us, &error, &reply);
    }
    std::string why = r < 0 ? describe(r, error) : "";
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
    if (r < 0) {
        return engine::Error{why};
    }
    return {};
}

} // namespace desktop
