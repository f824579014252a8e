/*
 * Prints the online counters and the pending notifications for a script to show. The counters
 * exist in two places, the online record and the player record, and both go through one formatter
 * so that their lines can be compared field by field.
 */
#include "apps/quorvel/LivesScriptCommands.h"

#include "online/DataManager.h"
#include "platform/headless/ScriptDriver.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "player/UserData.h"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

using headless::ScriptDriver;
using Args = std::vector<std::string>;

std::string counters(const player::UserData& c) {
    return fmt::format("RankPoints={} Lives={} Wins={} Loses={} Draws={}", c.RankPoints, c.Lives,
                       c.Wins, c.Loses, c.Draws);
}

// record: the signed-in account's online record as the next match reads it, and the
// player record's online counters beside it.
void print_online_record(const Args& a, ScriptDriver& d) {
    if (!a.empty()) {
        throw std::runtime_error("usage: record");
    }
    using player::PlayerData;
    // Without a data manager the first line says "none", and the player record below is still
    // printed.
    if (!online::DataManager::exists()) {
        d.print("online record: none");
    } else {
        const auto& m = *online::DataManager::Instance();
        // A record that has not been loaded is still printed, but marked, so its counters are not
        // mistaken for the account's.
        d.print(std::string("online record") + (m.loaded() ? "" : " (not read)") + ": " +
                counters(m.LocalUserData));
    }
    // The values are passed by position, so their order must stay the one UserData expects.
    d.print("player record: " + counters({PlayerData::RankPoints, PlayerData::Lives,
                                          PlayerData::Wins, PlayerData::Loses, PlayerData::Draws}));
}

// notifications: what is scheduled on the player's system and not shown yet, soonest first,
// with the seconds until each.
void print_notifications(const Args& a, ScriptDriver& d) {
    if (!a.empty()) {
        throw std::runtime_error("usage: notifications");
    }
    services::LocalNotifications* notifications = services::Services::local_notifications();
    // A missing notification service is treated as an empty list and prints "none" as well.
    const auto pending =
        notifications ? notifications->pending() : std::vector<services::ScheduledNotification>{};
    if (pending.empty()) {
        d.print("notifications: none");
    }
    // Nothing is sorted here: the order is the one pending() returns.
    for (const auto& n : pending) {
        const double in =
            std::chrono::duration<double>(n.fire_time - std::chrono::system_clock::now()).count();
        // Rounds to whole seconds, so 59.6 prints as 60. A time already past, such as -3.2, prints
        // as 0. The 0L matches the long that lround returns, which std::max needs to deduce one
        // type.
        d.print(fmt::format("notification in {} s: {} | {}", std::max(0L, std::lround(in)), n.title,
                            n.text));
    }
}

} // namespace

void register_lives_script_commands(ScriptDriver& driver) {
    driver.register_command("record", print_online_record);
    driver.register_command("notifications", print_notifications);
}

} // namespace app
