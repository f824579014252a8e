/*
 * Keeps the signed-in player's online record in memory and lines up the server, the player record
 * and this device's copy around it. An authorised sign-in leads to a read of the account's node,
 * and the answer goes one of three ways: the server's record is taken, a new one is started, or
 * the device's figures stand in. Match results change the counters locally first, then the server
 * is read again and its figures replace them. Answers arrive later through callbacks, so each is
 * checked against the current account id before it may touch the shared record.
 */
#include "online/DataManager.h"

#include "online/LocalUserDataCopy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/protocol/LivesRefill.h"
#include "platform/services/Services.h"
#include "player/CloudNode.h"
#include "player/FirebaseController.h"
#include "player/PlayerData.h"
#include "player/PlayerManager.h"

#include <limits>

namespace online {

using engine::Log;
using player::PlayerData;

namespace {

// Counters come from stored text and may sit at a limit: a step past it keeps the limit
// rather than overflowing.
void step(std::int32_t& counter, std::int32_t by) {
    // The sum is made in 64 bits, where two 32-bit values cannot overflow: 2147483647 plus 1
    // becomes 2147483648 here, is seen to be past the limit, and the counter stays at 2147483647.
    const auto next = static_cast<std::int64_t>(counter) + by;
    if (next > std::numeric_limits<std::int32_t>::max()) {
        counter = std::numeric_limits<std::int32_t>::max();
    } else if (next < std::numeric_limits<std::int32_t>::min()) {
        counter = std::numeric_limits<std::int32_t>::min();
    } else {
        counter = static_cast<std::int32_t>(next);
    }
}

} // namespace

void DataManager::singleton_awake() {
    LocalUserData = player::UserData{};
    initialised_token_ =
        player::FirebaseController::OnFirebaseInitialiazed.add([this] { Initialize(); });
    authorized_token_ = player::FirebaseController::OnFirebaseUserAuthorized.add(
        [this](const std::string& id, const std::string& name) { GetUserData(id, name); });
}

// The handlers hold a bare `this`, so they must be off the events before this object goes. That
// includes a wait for the player record that GetUserData may have left pending.
void DataManager::singleton_destroy() {
    player::FirebaseController::OnFirebaseInitialiazed.remove(initialised_token_);
    player::FirebaseController::OnFirebaseUserAuthorized.remove(authorized_token_);
    player::PlayerManager::playerCreated.remove(created_token_);
    initialised_token_ = authorized_token_ = created_token_ = 0;
}

// Without a database this leaves both references as they were. Reads do not depend on them:
// user_node builds its own reference for each call.
void DataManager::Initialize() {
    services::Database* database = services::Services::database();
    if (!database) {
        return;
    }
    DB = services::DatabaseRef(*database, "");
    usersRef = DB->child(users_node);
    Log::info("DATABASE INITIALIZED");
}

std::optional<services::DatabaseRef> DataManager::user_node(const std::string& userId) const {
    return player::root_cloud_node(users_node, userId);
}

// Starts the read for an account that has just signed in. Signing in again with the same id keeps
// the record already held, so it stays usable until the new answer arrives.
void DataManager::GetUserData(const std::string& userId, const std::string& /*name*/) {
    Log::info("Player Save check");
    // Another account's record is no longer this player's.
    if (userId != localUserDataId) {
        LocalUserData = player::UserData{};
        loaded_ = false;
    }
    localUserDataId = userId;
    // Drops a wait left by an earlier sign-in, so that only the latest account is read once the
    // player record is ready.
    player::PlayerManager::playerCreated.remove(created_token_);
    created_token_ = 0;
    // Taking a server record writes into PlayerData and may save it, so the read waits until the
    // player manager has finished starting up.
    if (player::PlayerManager::exists() && player::PlayerManager::Instance()->starting_up()) {
        created_token_ = player::PlayerManager::playerCreated.add([this, userId] {
            player::PlayerManager::playerCreated.remove(created_token_);
            created_token_ = 0;
            read_user_data(userId);
        });
        return;
    }
    read_user_data(userId);
}

void DataManager::read_user_data(const std::string& userId) {
    if (userId != localUserDataId) {
        return;
    }
    auto node = user_node(userId);
    if (!node) {
        use_device_record(userId, "no database, or not a valid account id");
        return;
    }
    // The answer may come after this object is destroyed. The weak pointer expires with `alive_`,
    // and it is tested before `this` is used.
    std::weak_ptr<int> alive = alive_;
    node->get([this, alive, userId](engine::Result<services::DataSnapshot> read) {
        if (!alive.expired()) {
            user_data_read(userId, std::move(read));
        }
    });
}

void DataManager::user_data_read(const std::string& userId,
                                 engine::Result<services::DataSnapshot> read) {
    // An answer for an account the game has since left.
    if (userId != localUserDataId) {
        return;
    }
    if (!read) {
        Log::error("Couldn't get data from firebase!");
        use_device_record(userId, read.error());
    } else {
        Log::info("Getting the data...");
        // Done before the record is looked at, so the refill data always belongs to the latest
        // successful read, even when the account has no record yet.
        take_server_lives(*read);
        if (read->exists()) {
            take_cloud_record(userId, *read);
        } else {
            start_new_record(userId);
        }
    }
}

void DataManager::take_cloud_record(const std::string& userId, const services::DataSnapshot& node) {
    auto record = player::UserData::from_json(node.raw_json());
    // A record that exists but cannot be parsed falls back to the device's figures. Treating it as
    // missing would start a new record and write that over the stored one.
    if (!record) {
        Log::error("Getting data failed. Error: " + record.error());
        use_device_record(userId, record.error());
        return;
    }
    Log::info("Save Exist");
    take_server_record(userId, *record);
}

void DataManager::start_new_record(const std::string& userId) {
    // The server keeps the rating and the match counts: a record it does not hold yet starts
    // from a new player's, whatever this device counted.
    Log::info("Create new save data");
    PlayerData::Lives = NewPlayerLives;
    take_server_record(userId, player::UserData{NewPlayerRankPoints, NewPlayerLives, 0, 0, 0},
                       true);
}

void DataManager::take_server_lives(const services::DataSnapshot& node) {
    // Cleared first: a node with no loss time, or with one that is not an integer, must not keep
    // the time from an earlier read.
    lives_lost_at_.reset();
    if (node.value && node.value->is_object()) {
        auto it = node.value->find(protocol::LivesRefill::LostAtKey);
        if (it != node.value->end() && it->is_number_integer()) {
            lives_lost_at_ = it->get<std::int64_t>();
        }
    }
    server_time_ = node.server_time;
    // The steady clock only measures the time passed since the read, so changing the device's date
    // does not move the countdown.
    read_at_ = std::chrono::steady_clock::now();
}

// Gives a time only when a record is loaded, no lives are left, and both the server's clock and
// the loss time are known. The present is the server's time at the read plus the time since: read
// at 1000000 ms and asked 5 s later, it counts as 1005000 ms.
std::optional<double> DataManager::SecondsToRefill() const {
    if (!loaded_ || LocalUserData.Lives > 0 || !server_time_ || !lives_lost_at_) {
        return std::nullopt;
    }
    const auto since_read = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - read_at_)
                                .count();
    const auto left = protocol::LivesRefill::refill_in_ms(LocalUserData.Lives, lives_lost_at_,
                                                          *server_time_ + since_read);
    return static_cast<double>(left) / 1000.0;
}

void DataManager::take_server_record(const std::string& userId, const player::UserData& server,
                                     bool store) {
    LocalUserData = server;
    loaded_ = true;
    // The player record follows the server's figures, never the other way round.
    PlayerData::RankPoints = LocalUserData.RankPoints;
    PlayerData::Lives = LocalUserData.Lives;
    PlayerData::Wins = LocalUserData.Wins;
    PlayerData::Loses = LocalUserData.Loses;
    PlayerData::Draws = LocalUserData.Draws;
    // The last argument tells whether the server is known to hold these figures: true for a record
    // just read from it, false for a new one until the write below succeeds.
    LocalUserDataCopy{userId, LocalUserData, !store}.store();
    if (store) {
        // A new online player: the record the server would start from, stored at once.
        if (player::PlayerManager::exists()) {
            player::PlayerManager::Instance()->SaveGameData();
        }
        std::weak_ptr<int> alive = alive_;
        // A copy, because LocalUserData may have moved on by the time the write is answered, and
        // the device copy must be marked with the figures that were really sent.
        const player::UserData record = LocalUserData;
        SetUserData(userId, record, [this, alive, userId, record](engine::Result<void> stored) {
            if (alive.expired() || userId != localUserDataId) {
                return;
            }
            if (stored) {
                Log::info("Online record stored");
                LocalUserDataCopy{userId, record, true}.store();
            } else {
                Log::warning("Online record not stored in the cloud: " + stored.error() +
                             "; reading the server's");
                read_user_data(userId);
            }
        });
    }
    // Raised once the local figures are in place, without waiting for a new record's cloud write.
    OnRecordTaken.raise();
}

void DataManager::use_device_record(const std::string& userId, const std::string& why) {
    if (auto copy = LocalUserDataCopy::load(userId)) {
        LocalUserData = copy->record;
        Log::warning("The online record cannot be read (" + why + "); using this device's copy");
    } else {
        follow_player_record();
        Log::warning("The online record cannot be read (" + why +
                     "); using the player record's counters");
    }
    loaded_ = true;
}

// Draws are not copied here, which is why RecordDraw steps that counter in both places itself.
void DataManager::follow_player_record() {
    LocalUserData.RankPoints = PlayerData::RankPoints;
    LocalUserData.Lives = PlayerData::Lives;
    LocalUserData.Wins = PlayerData::Wins;
    LocalUserData.Loses = PlayerData::Loses;
}

// Saves the player record even when nobody is signed in, then stops there, since the device copy
// and the server's record both need an account. With `before_match` the server is read until it
// has counted the match; without it, one read is enough.
void DataManager::store_everywhere(bool save_player_record,
                                   std::optional<player::UserData> before_match) {
    if (save_player_record && player::PlayerManager::exists()) {
        player::PlayerManager::Instance()->SaveGameData();
    }
    if (localUserDataId.empty()) {
        return;
    }
    // The server writes the record itself; this device keeps its figures until it has read
    // the server's, which stand. What the server said of the refill is old news until then.
    server_time_.reset();
    const std::string userId = localUserDataId;
    LocalUserDataCopy{userId, LocalUserData, false}.store();
    if (before_match) {
        read_result(userId, *before_match, result_reads);
    } else {
        read_user_data(userId);
    }
}

namespace {

// Lives are left out, so a change in lives alone does not pass for a counted match.
bool same_counts(const player::UserData& a, const player::UserData& b) {
    return a.RankPoints == b.RankPoints && a.Wins == b.Wins && a.Loses == b.Loses &&
           a.Draws == b.Draws;
}

} // namespace

// Reads until the server's record differs from `before`. If `before` has 4 wins, a record still at
// 4 with the same rating, losses and draws is read again later, while one at 5 is taken. Starting
// with 3 reads left there are at most two waits, and the third answer is taken whatever it says.
void DataManager::read_result(const std::string& userId, const player::UserData& before,
                              int reads_left) {
    auto node = user_node(userId);
    // No fallback is needed here: store_everywhere has just stored the local figures, and they
    // stay in use.
    if (!node || userId != localUserDataId) {
        return;
    }
    std::weak_ptr<int> alive = alive_;
    node->get([this, alive, userId, before,
               reads_left](engine::Result<services::DataSnapshot> read) {
        if (alive.expired() || userId != localUserDataId) {
            return;
        }
        if (read && read->exists() && reads_left > 1) {
            auto record = player::UserData::from_json(read->raw_json());
            if (record && same_counts(*record, before)) {
                // The server has not counted the match yet: its relay may still be writing it.
                engine::Engine::current().schedule(&game_object(), result_read_interval,
                                                   [this, userId, before, reads_left] {
                                                       read_result(userId, before, reads_left - 1);
                                                   });
                return;
            }
        }
        // Failed reads, missing records and unreadable ones come here at once too, without another
        // wait, and are handled as after a sign-in.
        user_data_read(userId, std::move(read));
    });
}

// With no usable node `done` is called with an error before this returns, so a caller must be
// ready for its callback to run during the call.
void DataManager::SetUserData(const std::string& userId, const player::UserData& userData,
                              Done done) {
    auto node = user_node(userId);
    if (!node) {
        if (done) {
            done(engine::Error{"no database, or not a valid account id"});
        }
        return;
    }
    node->set_raw_json(userData.to_json(), std::move(done));
}

void DataManager::RecordWin(std::int32_t newRating) {
    // Taken before any counter moves: read_result compares the server's record with it to tell
    // whether this match has been counted.
    const auto before = LocalUserData;
    step(PlayerData::Wins, 1);
    PlayerData::RankPoints = newRating;
    follow_player_record();
    store_everywhere(true, before);
}

void DataManager::RecordLoss(std::int32_t newRating) {
    const auto before = LocalUserData;
    step(PlayerData::Lives, -1);
    step(PlayerData::Loses, 1);
    PlayerData::RankPoints = newRating;
    follow_player_record();
    store_everywhere(true, before);
}

// A draw takes no new rating, so RankPoints and Lives stay as they are and only the draw count
// moves.
void DataManager::RecordDraw() {
    const auto before = LocalUserData;
    step(LocalUserData.Draws, 1);
    step(PlayerData::Draws, 1);
    follow_player_record();
    store_everywhere(true, before);
}

void DataManager::StoreRecord() {
    follow_player_record();
    store_everywhere(true);
}

void DataManager::RedeemVideoLife(const std::string& receipt, std::function<void(bool)> done) {
    redeem_video_life(localUserDataId, receipt, std::move(done), result_reads);
}

// `done` gets false at once when there is no database, account or receipt. An answer that comes
// after the account has changed is dropped without calling it.
void DataManager::redeem_video_life(const std::string& userId, const std::string& receipt,
                                    std::function<void(bool)> done, int tries_left) {
    services::Database* database = services::Services::database();
    if (!database || userId.empty() || receipt.empty()) {
        Log::warning("No life for the video: the game's server cannot give one");
        done(false);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    database->redeem_video_life(receipt, [this, alive, userId, receipt, done = std::move(done),
                                          tries_left](engine::Result<std::int32_t> lives) mutable {
        if (alive.expired() || userId != localUserDataId) {
            return;
        }
        // Only this one refusal is worth another try, and it is recognised by its wording, so the
        // text must stay in step with the server's message. Any other error, or the last try, ends
        // with `done(false)`.
        if (!lives && tries_left > 1 &&
            lives.error().find("not been recorded") != std::string::npos) {
            // The ad network's record of the reward is still on its way.
            engine::Engine::current().schedule(
                &game_object(), result_read_interval,
                [this, userId, receipt, done = std::move(done), tries_left]() mutable {
                    redeem_video_life(userId, receipt, std::move(done), tries_left - 1);
                });
            return;
        }
        if (lives) {
            // The server's figure, shown at once; the read below brings the rest of the record.
            LocalUserData.Lives = *lives;
            PlayerData::Lives = *lives;
        } else {
            Log::warning("No life for the video: " + lives.error());
        }
        read_user_data(userId);
        done(static_cast<bool>(lives));
    });
}

} // namespace online
