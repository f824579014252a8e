#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Result.h"
#include "platform/services/Database.h"
#include "player/UserData.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace online {

// The player's online record: rating, lives and match counts of the signed-in account. One for
// the whole run, created before start-up signs in, so that it hears which account the game
// signs in with (FirebaseController::OnFirebaseUserAuthorized) and reads that account's
// record from the cloud node "users/<user id>". A new online player starts at 1000 and 5 lives.
//
// The server keeps the whole record (RankPoints, Lives, Wins, Loses, Draws): it counts each
// match from what its relay saw, refills lives by its own clock from the time the last one was
// lost ("LivesLostAt"), gives a video's life against the reward its ad network recorded, and
// refuses a client's write that changes any of it. The online match still counts its result at
// once through RecordWin, RecordLoss or RecordDraw, so the screen shows it, and then reads the
// server's record back, which stands: the player record and the device copy
// (LocalUserDataCopy) are caches that follow it. A read that fails uses the device copy, or the
// player record's counters, until the server answers.
class DataManager final : public engine::MonoSingleton<DataManager> {
public:
    static const char* singleton_name() { return "DataManager"; }
    using Done = std::function<void(engine::Result<void>)>;

    static constexpr const char* users_node = "users";
    static constexpr std::int32_t NewPlayerRankPoints = 1000;
    static constexpr std::int32_t NewPlayerLives = 5;
    // How often, and how many times, the record is read after a match for the server's count.
    static constexpr double result_read_interval = 0.3;
    static constexpr int result_reads = 10;

    // Raised each time the server's record is taken (after a match, at start-up), so that a
    // screen showing the rating shows the server's.
    static inline engine::Event OnRecordTaken;

    std::optional<services::DatabaseRef> DB;
    std::optional<services::DatabaseRef> usersRef;
    // The account whose record LocalUserData is; empty before a sign-in.
    std::string localUserDataId;
    player::UserData LocalUserData;

    void Initialize();
    // Reads the online record of the account the game signed in with. During start-up the
    // read waits until the player record is settled, because a new online player's counters
    // are written into it.
    void GetUserData(const std::string& userId, const std::string& name);
    void SetUserData(const std::string& userId, const player::UserData& userData, Done done = {});

    // The result of an online match for the local player, with the rating it earned.
    void RecordWin(std::int32_t newRating);
    // A loss takes a life, with no lower bound.
    void RecordLoss(std::int32_t newRating);
    void RecordDraw();
    // The lives changed on this device outside a match (the countdown ran out): keeps the
    // copy and reads the server's record, whose lives stand.
    void StoreRecord();
    // Asks the server for the life a rewarded video earned (the ad network's receipt); `done`
    // says whether it was given. Either way the server's record is read and taken.
    void RedeemVideoLife(const std::string& receipt, std::function<void(bool given)> done);
    // Seconds until the server refills the lives of a player who has none, by the server's
    // clock (its time at the last read, plus the time since on this device's steady clock, so
    // the device's wall clock plays no part); nothing when the server has not said.
    std::optional<double> SecondsToRefill() const;

    // The record of the signed-in account is known (read, or taken from this device).
    bool loaded() const { return loaded_; }

protected:
    void singleton_awake() override;
    void singleton_destroy() override;

private:
    void read_user_data(const std::string& userId);
    void user_data_read(const std::string& userId, engine::Result<services::DataSnapshot> read);
    void take_cloud_record(const std::string& userId, const services::DataSnapshot& node);
    void start_new_record(const std::string& userId);
    void use_device_record(const std::string& userId, const std::string& why);
    // LocalUserData follows the player record's counters; Draws are the online record's own.
    void follow_player_record();
    // `before_match`: the record before the match just counted; then reads the server's record,
    // which stands over this device's figures.
    void store_everywhere(bool save_player_record,
                          std::optional<player::UserData> before_match = std::nullopt);
    // Reads the server's record after a match until it has counted the match (its counts moved
    // from `before`), at most `reads_left` times, and takes it.
    void read_result(const std::string& userId, const player::UserData& before, int reads_left);
    // Takes the record the server holds; only lives this device changed while the server
    // could not be reached are its own.
    // `store`: sends it back (a record the server does not hold yet).
    void take_server_record(const std::string& userId, const player::UserData& server,
                            bool store = false);
    std::optional<services::DatabaseRef> user_node(const std::string& userId) const;

    void redeem_video_life(const std::string& userId, const std::string& receipt,
                           std::function<void(bool)> done, int tries_left);
    // What the server said of the lives at the last read.
    void take_server_lives(const services::DataSnapshot& node);

    std::optional<std::int64_t> lives_lost_at_;
    std::optional<std::int64_t> server_time_;
    std::chrono::steady_clock::time_point read_at_;
    bool loaded_ = false;
    int authorized_token_ = 0;
    int initialised_token_ = 0;
    int created_token_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace online
