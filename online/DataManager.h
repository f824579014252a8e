#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Result.h"
#include "platform/services/Database.h"
#include "player/UserData.h"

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
// The server keeps the rating and the match counts (RankPoints, Wins, Loses, Draws): it counts
// each match from what its relay saw and refuses a client's write that changes them. The
// online match still counts its result at once through RecordWin, RecordLoss or RecordDraw, so
// the screen shows it, and then reads the server's record back, which stands: the player record
// and the device copy (LocalUserDataCopy) are caches that follow it. Only lives changed while
// the server could not be reached are sent from the copy; a read that fails uses the device
// copy, or the player record's counters, until the server answers.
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
    // Stores the record after its lives changed outside a match (a refill, a video life).
    void StoreRecord();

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

    bool loaded_ = false;
    int authorized_token_ = 0;
    int initialised_token_ = 0;
    int created_token_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace online
