#pragma once

#include "platform/engine/Result.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace server {

// One advertisement of the server's own inventory, as the operator writes it and the game's
// ad client draws it. Every field is bounded and checked, because the text goes straight to
// the players' screens:
//   {"format": "interstitial" | "banner" | "rewarded", "title", "body"?, "action"?,
//    "colour"?, "accent"? ("#RRGGBB"), "url"? (http or https), "seconds"? (a rewarded video's
//    length, 2 to 30), "reward_type"?, "reward_amount"? (1 to 1000), "active"?}
struct HouseAd {
    static constexpr std::size_t max_title = 60;
    static constexpr std::size_t max_body = 200;
    static constexpr std::size_t max_action = 24;
    static constexpr std::size_t max_url = 512;

    std::int64_t id = 0; // given by the store
    std::string format;
    std::string title;
    std::string body;
    std::string action = "OPEN";
    std::string colour = "#1E3A5F";
    std::string accent = "#FFC83D";
    std::string url;
    std::int64_t duration_ms = 0; // rewarded videos only
    std::string reward_type;
    std::int64_t reward_amount = 0;
    bool active = true;

    static bool known_format(const std::string& format);
    // The advertisement `json` describes, or what is wrong with it.
    static engine::Result<HouseAd> from_json(const nlohmann::ordered_json& json);
    // What the ad client receives (and `quorvel-server ads list` prints).
    nlohmann::ordered_json to_json() const;
};

} // namespace server
