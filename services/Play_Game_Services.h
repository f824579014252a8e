#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/engine/Picture.h"
#include "platform/engine/Result.h"
#include "platform/engine/Routine.h"
#include "platform/services/GameServices.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game_services {

// The game's side of the game services: signing the player in when the game starts, the
// signed-in state, the name the rooms service shows to opponents, the player's picture, and
// the achievement unlocks and leaderboard scores that the statistics report. While signed out,
// reports do nothing and nothing is queued for later. One instance lives for the whole run.
class Play_Game_Services : public engine::MonoSingleton<Play_Game_Services> {
public:
    static const char* singleton_name() { return "Play_Game_Services"; }

    // The largest PNG file a player may choose as their picture, and the side of the square
    // portrait it is turned into (what is stored with the player on the backend).
    static constexpr std::uintmax_t max_picture_file = 8 * 1024 * 1024;
    static constexpr int portrait_side = engine::portrait_side;

    static inline bool isLogin = false;
    // Raised after every successful sign-in.
    static inline engine::Event OnPlayGamesLoginSuccess;
    static inline std::string PlayGamesServerAuthCode;

    // What the layers above tell this one at start: the guard that keeps a platform screen
    // from counting as a pause, the menu's event for a ready name and picture, the name a new
    // game-services player takes (the player record's), where the game's own achievements
    // and leaderboard screens open, and the reachability check's ping (milliseconds, 0 or less
    // when it failed). Each may be left unset.
    static inline bool* pause_guard = nullptr;
    static inline engine::Event* icon_ready = nullptr;
    static inline std::function<std::string()> preferred_name;
    static inline std::function<void()> open_achievements;
    static inline std::function<void()> open_leaderboard;
    static inline std::function<void(std::function<void(int)>)> ping;

    // Receives the signed-in player's picture: the picture, or the drawn portrait ("avatar")
    // for a player who has set none.
    engine::Image* player_icon = nullptr;
    engine::Text* opis = nullptr;

    void start() override;

    void login_to_google_play();
    void relogin();
    void show_achievements();
    void show_leaderboard();
    void add_achivements(const std::string& id);
    void add_to_leaderboard(const std::string& id, std::int64_t score);
    // The signed-in player's name, or "Player".
    static std::string get_player_name();
    // The signed-in player's game-services id, or "" while signed out.
    static std::string get_player_id();
    bool check_icon_availability() const;
    bool czy_ikona_gotowa() const { return check_icon_availability(); }
    engine::Image* get_player_image() { return player_icon; }
    void preload_player_icon(engine::Event* callback);
    void CheckPing();

    // Makes the PNG file at `path` the signed-in player's picture: it is checked, cut to a
    // square portrait and stored with the player on the backend. `done` gets the outcome (an
    // error in words for the player); the file is read before this returns.
    void set_player_picture(const std::string& path,
                            std::function<void(engine::Result<void>)> done);
    // Goes back to the drawn portrait.
    void clear_player_picture(std::function<void(engine::Result<void>)> done);

    // The game's answer to a sign-in: what the SDK's signed-in and sign-in-failed events do.
    void on_user_signed_in();
    void on_user_sign_in_failed();
    // The reachability check's decision for a measured ping.
    void on_ping(int milliseconds);

protected:
    void singleton_awake() override;

private:
    void authenticated(engine::Result<services::GamesPlayer> player);
    void adopt_record_name(const services::GamesPlayer& player);
    void set_pause_block(bool blocked);
    void random_nickname();
    void show_picture(const std::string& png_base64);
    void store_picture(const std::string& png_base64,
                       std::function<void(engine::Result<void>)> done);
    engine::Routine relogin_later();
    engine::Routine wait_for_icon(engine::Event* callback);
    engine::Routine unblock_pause_later();
};

} // namespace game_services
