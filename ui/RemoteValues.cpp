/*
 * Pulls the remote keys through the caller's reader one after another and writes the converted
 * values into the static settings of GameConstants. Numbers and flags go through two local
 * converters that put the key in front of an error, and the first failed Result is returned at
 * once, so later keys are not read. Two values are handed to the caller's callbacks instead of
 * being stored here, because they drive screens rather than settings.
 */
#include "ui/RemoteValues.h"

#include "match/GameConstants.h"
#include "platform/engine/Log.h"
#include "platform/services/RemoteConfig.h"

#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace ui {

using engine::Log;
using match::GameConstants;

namespace {

// Converts in two steps: the service parses the text into a number, then the range check makes the
// narrowing cast at the end lossless.
engine::Result<int> to_int32(const std::string& key, const std::string& text) {
    auto value = services::remote_text_to_int(text);
    if (!value) {
        return engine::Error{key + ": " + value.error()};
    }
    // Without this check 3000000000 would reach the cast and come out as some other int;
    // 2147483647 is the largest value let through.
    if (*value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        return engine::Error{key + ": " + text + " is out of range"};
    }
    return static_cast<int>(*value);
}

// Adds the key to the converter's message, since that message alone need not tell which of the
// values failed.
engine::Result<bool> to_bool(const std::string& key, const std::string& text) {
    auto value = services::remote_text_to_bool(text);
    if (!value) {
        return engine::Error{key + ": " + value.error()};
    }
    return *value;
}

const char* shown(bool value) {
    return value ? "True" : "False";
}

} // namespace

engine::Result<void> RemoteValues::apply(const Reader& read, const Screens& screens) {
    using G = GameConstants;

    if (const std::string skins = read("event_skin_unlocking"); !skins.empty()) {
        Log::info("FIREBASE EVENT:" + skins);
        // An empty std::function would throw when called, so a caller that drives no such screen
        // may leave it unset.
        if (screens.event_skin_unlocking) {
            if (auto unlocked = screens.event_skin_unlocking(skins); !unlocked) {
                return unlocked;
            }
        }
    }

    if (const std::string text = read("ai_mistake_percent"); !text.empty()) {
        auto value = to_int32("ai_mistake_percent", text);
        if (!value) {
            return engine::Error{value.error()};
        }
        Log::info(fmt::format("FIREBASE-REMOTE_CONFIG-AI-MISTAKE={0}", *value));
        G::ai_mistake_percent = *value;
        // Both fields take the same number, so they are equal after a successful read.
        G::ai_oryginal_mistake_percent = *value;
    } else {
        // The 50% is fixed text, not read from GameConstants; it has to be kept in step by hand
        // with the built-in value.
        Log::info("FIREBASE-REMOTE_CONFIG - ERROR - AI = 50%");
    }

    if (const std::string text = read("ai_adapted_to_the_player"); !text.empty()) {
        auto value = to_bool("ai_adapted_to_the_player", text);
        if (!value) {
            return engine::Error{value.error()};
        }
        Log::info(std::string("FIREBASE-REMOTE_CONFIG-AI-ADAPTED=") + shown(*value));
        G::ai_adapted_to_the_player = *value;
    } else {
        Log::info("FIREBASE-REMOTE_CONFIG - ERROR - AI - ADAPTED = FALSE");
    }

    if (const std::string text = read("Interstitial_play_again"); !text.empty()) {
        Log::info("FIREBASE-REMOTE_CONFIG-Interstitial_play_again=" + text);
        // Stored as text without conversion, so this key cannot end the applying.
        G::Interstitial_play_again = text;
    } else {
        Log::info("FIREBASE-REMOTE_CONFIG - ERROR - Interstitial_play_again=always");
    }

    if (const std::string text = read("very_easy_levels"); !text.empty()) {
        auto value = to_int32("very_easy_levels", text);
        if (!value) {
            return engine::Error{value.error()};
        }
        Log::info(fmt::format("FIREBASE-REMOTE_CONFIG-very_easy_levels={0}", *value));
        G::very_easy_levels = *value;
    } else {
        Log::info("FIREBASE-REMOTE_CONFIG - ERROR - very_easy_levels=5");
    }

    if (const std::string text = read("ai_random_moves"); !text.empty()) {
        auto value = to_bool("ai_random_moves", text);
        if (!value) {
            return engine::Error{value.error()};
        }
        Log::info(std::string("FIREBASE-REMOTE_CONFIG-ai_random_moves=") + shown(*value));
        G::ai_random_moves = *value;
    } else {
        Log::info("FIREBASE-REMOTE_CONFIG - ERROR - ai_random_moves=false");
    }

    if (const std::string text = read("rate_us_menu"); !text.empty()) {
        Log::info("FIREBASE-REMOTE_CONFIG-rate_us_menu=" + text);
        if (screens.rate_us_menu) {
            screens.rate_us_menu(text);
        }
    } else {
        Log::info("FIREBASE-REMOTE_CONFIG - ERROR - rate_us_menu = false");
    }

    if (const std::string text = read("interstitial_main_request_every_x_seconds"); !text.empty()) {
        auto value = to_int32("interstitial_main_request_every_x_seconds", text);
        if (!value) {
            return engine::Error{value.error()};
        }
        Log::info(fmt::format(
            "FIREBASE-REMOTE_CONFIG-interstitial_main_request_every_x_seconds={0}", *value));
        G::interstitial_main_request_every_x_seconds = *value;
    } else {
        Log::info(
            "FIREBASE-REMOTE_CONFIG - ERROR - interstitial_main_request_every_x_seconds = 30");
    }

    // Online play is closed unless the remote value opens it.
    auto multiplayer = to_bool("multiplayer_enable", read("multiplayer_enable"));
    // This key has no empty check: an empty text goes to the converter too, and a failure here
    // leaves multiplayerStartLives unread.
    if (!multiplayer) {
        return engine::Error{multiplayer.error()};
    }
    G::isMultiplayerEnable = *multiplayer;
    Log::info(fmt::format("Multiplayer Status: {0}", shown(*multiplayer)));

    // An empty value is passed over without a log line, as for event_skin_unlocking.
    if (const std::string text = read("multiplayerStartLives"); !text.empty()) {
        auto value = to_int32("multiplayerStartLives", text);
        if (!value) {
            return engine::Error{value.error()};
        }
        G::multiplayerStartLives = *value;
    }
    return {};
}

} // namespace ui
