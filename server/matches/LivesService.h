#pragma once

#include "server/Clock.h"
#include "server/http/ApiCall.h"
#include "server/store/Database.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace server {

// A life for a rewarded video, given by the server against the reward its advertising network
// recorded:
//
//   POST /v1/lives/reward {"serve_id"} + an account's token -> {"lives", "server_time"}
//
// The serve id is the one the network gave the device with the video (a random secret of that
// device); the video must have been rewarded ("reward" recorded) within the last hour. Each
// reward gives one life to one account, once, and never a sixth: at five lives the reward
// stays unspent and the answer is 409 "lives-full". Anything else is 409 "reward-refused",
// and a reward the network has not recorded yet 409 "reward-not-recorded".
class LivesService {
public:
    // How long a recorded reward may wait for its life.
    static constexpr std::int64_t reward_window_ms = 3'600'000;

    LivesService(Database& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

    nlohmann::ordered_json reward(const ApiCall& call);

    // How long until the account has lives again at `now_ms`: nothing while it has some. The
    // relay asks before it seats the account in a rated match. `reader` is leased to the caller.
    static std::optional<std::int64_t> lives_wait_ms(Database& reader, const std::string& uid,
                                                     std::int64_t now_ms);

private:
    Database& db_;
    Clock clock_;
};

} // namespace server
