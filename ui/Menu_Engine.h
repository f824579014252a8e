#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Result.h"
#include "platform/engine/Routine.h"
#include "ui/skin.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
} // namespace engine
namespace ads {
class AdMob_Engine;
}
namespace game_services {
class Play_Game_Services;
}
namespace match {
class Game_Statistic;
}

namespace ui {

class notice_panel;

// The main menu's screen controller: opens the right panel when the menu starts, moves panels
// in and out while holding input back, applies the remote values 0.5 s after every start and
// shows the screens two of them drive (skins unlocked by a remote event, the rate-us panel).
class Menu_Engine : public engine::Component {
public:
    static constexpr double transition_lock = 0.5;

    // Panels and widgets of the menu scene.
    engine::GameObject* menu_ui = nullptr;
    engine::GameObject* top_menu_ui = nullptr;
    engine::GameObject* QuickGameUi = nullptr;
    engine::GameObject* LocalMultiUi = nullptr;
    engine::GameObject* adventure_ui = nullptr;
    engine::GameObject* custom_game_ui = nullptr;
    engine::GameObject* rate_us_menu_ui = nullptr;
    engine::Text* quick_or_local_game_txt = nullptr;
    engine::GameObject* event_system = nullptr;
    engine::Animator* popup_animation = nullptr;
    engine::Text* skin_name = nullptr;
    int skin_id_unlock = 0;
    engine::Animator* menu_button_animator = nullptr;
    engine::Animator* bg_animator = nullptr;
    engine::Text* player_name_txt = nullptr;
    engine::Image* player_icon_img = nullptr;
    std::vector<skin>* skins = nullptr;
    ads::AdMob_Engine* ads = nullptr;
    game_services::Play_Game_Services* GPG = nullptr;
    match::Game_Statistic* statystyki = nullptr;
    // Tells the player what a button cannot do (the game services' screens while signed out).
    notice_panel* notice = nullptr;

    // Raised once the remote values have been applied at a menu start.
    static inline engine::Event onRemoteConfigFetchComplete;
    // Raised by the game services when the signed-in player's name and icon are ready.
    static inline engine::Event OnGooglePlayIconDownloadComplete;

    void start() override;
    void on_destroy() override;

    void ui_in_animation(engine::GameObject* obj_animation);
    void ui_out_animation(engine::GameObject* obj_animation);
    void change_text_quick_game_and_local(const std::string& txt);
    void add_event(const std::string& event_name);
    void RequestInterstitial(const std::string& InterstitialName);
    void multiplayer_online_bt(engine::GameObject* text_coming_soon);
    void change_skin_id();
    void disable_skin_panel();
    // The rate-us panel's way back: the menu comes in again, and the panel shows no more this
    // session.
    void close_rate_us();
    engine::Routine popup_delay(float time, int id);
    void show_achievements();
    void show_leaderboard();
    void relogin();
    void update_name_and_icon();
    void LoginToGooglePlay();
    engine::Routine remote_config_download_info();

private:
    void lock_input();
    engine::Routine input_lock();
    engine::Routine ponowne_sprawdzenie_czy_zalogowany();
    void open_requested_panel();
    engine::Result<void> unlock_event_skins(const std::string& list);
    void show_rate_us(const std::string& value);
    void tell_signed_out(const std::string& what);

    int icon_token_ = 0;
    int record_token_ = 0;
};

} // namespace ui
