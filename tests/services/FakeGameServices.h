/*
 * Stands in for the platform's game services and rooms in tests, without any network. A test fills
 * the public fields, hands the object to the code under test, and reads the fields back
 * afterwards. Where a request is answered, the callback runs inside the call itself, so its
 * effects are in place when the call returns. Sign-in, profile edits and the score queries share
 * one player record, while the rooms type holds a nickname and otherwise reports that there is no
 * connection and no room.
 */
#pragma once

#include "platform/services/GameServices.h"
#include "platform/services/Rooms.h"

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel_test {

// Game services that answer at once, from what the test put in them, and keep what reached them.
struct FakeGameServices : services::GameServices {
    // Outlives a sign-out: only signed_in changes then, so the next sign-in brings back the same
    // player with any edited name and picture.
    std::optional<services::GamesPlayer> player; // as the server keeps it
    bool signed_in = false;
    std::string refusal; // when set, sign-in fails with this text
    // In order of arrival, with refused sign-ins included. Score entries read like "score abc 42".
    // The centred-score and profile queries leave no entry.
    std::vector<std::string> calls;

    void sign_in(PlayerCallback done) override {
        calls.push_back("sign_in");
        // A refusal returns before player and signed_in are touched, so an earlier sign-in stays
        // in force.
        if (!refusal.empty()) {
            done(engine::Error{refusal});
            return;
        }
        if (!player) {
            player = services::GamesPlayer{"p-1", "Player", ""};
        }
        // Set before the callback runs, so that a callback asking for local_player() already gets
        // the player.
        signed_in = true;
        done(*player);
    }
    void sign_out() override {
        calls.push_back("sign_out");
        signed_in = false;
    }
    std::optional<services::GamesPlayer> local_player() const override {
        return signed_in ? player : std::nullopt;
    }
    // Needs player to hold a value, put there by the test or by an earlier sign_in. The log entry
    // carries the name only; the picture is read from player.
    void update_profile(const std::string& name, const std::string& picture,
                        PlayerCallback done) override {
        calls.push_back("update_profile " + name);
        player->display_name = name;
        player->picture_png_base64 = picture;
        done(*player);
    }
    // Never calls back, so code waiting for a code stays in its waiting state.
    void request_server_auth_code(CodeCallback) override {}
    void unlock_achievement(const std::string& id, DoneCallback done) override {
        calls.push_back("unlock " + id);
        // Callers may pass an empty callback, and calling an empty std::function would throw.
        if (done) {
            done({});
        }
    }
    void submit_score(const std::string& id, std::int64_t score, DoneCallback done) override {
        calls.push_back("score " + id + " " + std::to_string(score));
        if (done) {
            done({});
        }
    }
    // One leaderboard, best first, and the profiles of its players.
    std::vector<services::LeaderboardScore> board;
    std::vector<services::GamesPlayer> profiles;

    // Selects by the rank stored in each row, not by its position in board: start 1 and count 3
    // give ranks 1, 2 and 3. The id, time span and collection do not narrow the result, and a
    // window past the end gives an empty page.
    void load_scores(const std::string& id, int start, int count, services::LeaderboardTimeSpan,
                     services::LeaderboardCollection, ScoresCallback done) override {
        calls.push_back("load_scores " + id);
        std::vector<services::LeaderboardScore> page;
        for (const auto& s : board) {
            if (s.rank >= start && s.rank < start + count) {
                page.push_back(s);
            }
        }
        done(page);
    }
    // Answers with the player's own row alone, without neighbours, whatever count is asked for. It
    // looks at player rather than signed_in, so the row is found after a sign-out too. With no
    // matching row, the scores stay empty.
    void load_player_centered_scores(const std::string&, int, services::LeaderboardTimeSpan,
                                     services::LeaderboardCollection,
                                     CenteredCallback done) override {
        services::PlayerCenteredScores around;
        for (const auto& s : board) {
            if (player && s.player_id == player->player_id) {
                around.player_rank = s.rank;
                around.scores.push_back(s);
            }
        }
        done(around);
    }
    void load_achievements(AchievementsCallback) override {}
    // Results follow the order of profiles, not of ids. Unknown ids are left out, and an id asked
    // for twice does not repeat its profile, so callers must match on player_id.
    void load_profiles(const std::vector<std::string>& ids, ProfilesCallback done) override {
        std::vector<services::GamesPlayer> found;
        for (const auto& p : profiles) {
            if (std::find(ids.begin(), ids.end(), p.player_id) != ids.end()) {
                found.push_back(p);
            }
        }
        done(found);
    }
};

// A rooms service that only keeps its nickname.
struct NicknameRooms : services::Rooms {
    std::string name;
    // Stays as the test set it, since connect() does not store the settings it is given.
    services::RoomsSettings settings_;
    void add_listener(services::RoomsListener*) override {}
    void remove_listener(services::RoomsListener*) override {}
    void connect(const services::RoomsSettings&) override {}
    void disconnect() override {}
    bool is_connected_and_ready() const override { return false; }
    const services::RoomsSettings& settings() const override { return settings_; }
    void set_nickname(const std::string& nickname) override { name = nickname; }
    const std::string& nickname() const override { return name; }
    void join_random_room(const services::RoomProperties&, int) override {}
    void move_to_older_room(const services::RoomProperties&, int) override {}
    void create_room(const services::CreateRoomOptions&) override {}
    void rejoin_last_room() override {}
    std::optional<services::RoomTicket> rejoin_ticket() const override { return std::nullopt; }
    void rejoin_room(const services::RoomTicket&) override {}
    void close_room() override {}
    void leave_room() override {}
    bool in_room() const override { return false; }
    std::optional<services::RoomInfo> room() const override { return std::nullopt; }
    int local_actor_number() const override { return 0; }
    bool is_master_client() const override { return false; }
    std::optional<services::RoomPlayer> master_client() const override { return std::nullopt; }
    std::vector<services::RoomPlayer> players() const override { return {}; }
    // The handler is dropped and every binding gets the same number 0, so no bound call ever runs.
    int bind_call(int, const std::string&, services::RoomCallHandler) override { return 0; }
    void unbind_call(int) override {}
    void call_all(int, const std::string&, std::vector<services::RoomValue>) override {}
    void observe(int, std::function<services::RoomValue()>,
                 std::function<void(const services::RoomValue&)>) override {}
    void stop_observing(int) override {}
    void load_level(const std::string&) override {}
};

} // namespace quorvel_test
