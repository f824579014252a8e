#include "ui/Menu_Engine.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/GameConstants.h"
#include "match/Game_Statistic.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "player/PlayerManager.h"
#include "services/Play_Game_Services.h"
#include "ui/AccountName.h"
#include "ui/RemoteValues.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/notice_panel.h"
#include "ui/skin_look.h"
#include "ui/theme_holder.h"

#include <charconv>
#include <sstream>

namespace ui {

using engine::GameObject;
using engine::Log;
using engine::Prefs;
using match::GameConstants;

namespace {

bool signed_in() {
    return game_services::Play_Game_Services::isLogin;
}

// A whole number, or an error naming the text.
engine::Result<int> skin_index(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
        return engine::Error{"\"" + text + "\" is not a skin index"};
    }
    return value;
}

} // namespace

void Menu_Engine::start() {
    icon_token_ = OnGooglePlayIconDownloadComplete.add([this] { update_name_and_icon(); });
    // A sign-up or sign-in on the account panel renames the player in the top bar at once.
    record_token_ = player::PlayerManager::playerCreated.add([this] { update_name_and_icon(); });
    ads = ads::AdMob_Engine::Instance();
    if (ads->reward) {
        ads->reward->download_reward_ad();
    }
    skins = &theme_holder::skins();
    start_routine(remote_config_download_info());
    open_requested_panel();

    Log::info("URUCHOM BANER");
    ads->download_baner_and_show();
    ads->ShowInterstital("Splash");

    GPG = game_services::Play_Game_Services::Instance();
    statystyki = match::Game_Statistic::Instance();
    if (signed_in()) {
        statystyki->check_achivements();
    } else {
        start_routine(ponowne_sprawdzenie_czy_zalogowany());
    }
    // A custom game or the adaptive difficulty of the last match changed the error rate; the
    // menu puts back the one the remote values (or the built-in setting) gave.
    GameConstants::ai_mistake_percent = GameConstants::ai_oryginal_mistake_percent;
    update_name_and_icon();
}

void Menu_Engine::on_destroy() {
    OnGooglePlayIconDownloadComplete.remove(icon_token_);
    player::PlayerManager::playerCreated.remove(record_token_);
    // The banner belongs to the menu: it never covers the board of a match.
    if (ads::AdMob_Engine::exists()) {
        ads::AdMob_Engine::Instance()->remove_baner();
    }
}

// The match screen says which panel to come back to: 1 the board sizes of the last kind of
// opponent, 2 the level list, 3 the custom game. The menu then opens on it at once, without its
// entry animation.
void Menu_Engine::open_requested_panel() {
    const int requested = Prefs::get_int("show_level_selection");
    if (requested != 0) {
        if (menu_ui) {
            menu_ui->rect().scale = {0.0F, 0.0F};
        }
        for (engine::Animator* animator : {menu_button_animator, bg_animator}) {
            if (animator) {
                animator->play("idle");
            }
        }
        if (requested == 1) {
            ui_out_animation(top_menu_ui);
            ui_in_animation(GameConstants::aiMode ? QuickGameUi : LocalMultiUi);
        } else if (requested == 2) {
            ui_in_animation(adventure_ui);
            ui_out_animation(top_menu_ui);
        } else if (requested == 3) {
            ui_out_animation(top_menu_ui);
            ui_in_animation(custom_game_ui);
        }
    }
    Prefs::set_int("show_level_selection", 0);
}

void Menu_Engine::ui_in_animation(GameObject* obj_animation) {
    if (!obj_animation) {
        return;
    }
    // A panel coming back in is not taken away by the end of an earlier way out.
    engine::Engine::current().cancel_for(obj_animation);
    obj_animation->set_active(true);
    // The way in ends at full size, also for a column that the menu start shrank to nothing.
    obj_animation->rect().scale = {1.0F, 1.0F};
    if (auto* clips = obj_animation->get_component<engine::Animation>()) {
        clips->play("ui_in");
    }
    lock_input();
}

void Menu_Engine::ui_out_animation(GameObject* obj_animation) {
    if (!obj_animation) {
        return;
    }
    if (auto* clips = obj_animation->get_component<engine::Animation>();
        clips && obj_animation->active_in_hierarchy()) {
        clips->play("ui_out");
    }
    // The main column stays active and is only animated out.
    if (obj_animation->name() != "menu_ui") {
        engine::Engine::current().cancel_for(obj_animation);
        engine::Engine::current().schedule(obj_animation, transition_lock,
                                           [obj_animation] { obj_animation->set_active(false); });
    }
    lock_input();
}

// While a panel moves, no press reaches any widget. A lock already running is left to end on
// its own, so overlapping transitions never leave the input locked.
void Menu_Engine::lock_input() {
    if (event_system && event_system->active_self()) {
        start_routine(input_lock());
    }
}

engine::Routine Menu_Engine::input_lock() {
    event_system->set_active(false);
    co_await engine::wait_seconds(transition_lock);
    event_system->set_active(true);
}

void Menu_Engine::change_text_quick_game_and_local(const std::string& txt) {
    if (quick_or_local_game_txt) {
        quick_or_local_game_txt->text = services::translate(txt);
    }
}

void Menu_Engine::add_event(const std::string& event_name) {
    try {
        services::Services::analytics().log_event(event_name);
    } catch (const std::exception& e) {
        Log::info(std::string("LOG EVENT FAILED: ") + e.what());
    }
}

void Menu_Engine::RequestInterstitial(const std::string& InterstitialName) {
    if (ads) {
        ads->ShowInterstital(InterstitialName);
    }
}

void Menu_Engine::multiplayer_online_bt(GameObject* text_coming_soon) {
    if (!text_coming_soon) {
        return;
    }
    if (auto* clips = text_coming_soon->get_component<engine::Animation>()) {
        clips->play(clips->has_clip("coming_soon") ? "coming_soon" : "ui_in");
    }
}

void Menu_Engine::change_skin_id() {
    GameConstants::skin_id = skin_id_unlock;
    Prefs::set_int("skin_id", skin_id_unlock);
    GameConstants::adventure = true;
    GameConstants::progress = true;
}

void Menu_Engine::disable_skin_panel() {
    if (popup_animation) {
        popup_animation->play("out");
        GameObject* popup = &popup_animation->game_object();
        engine::Engine::current().cancel_for(popup);
        engine::Engine::current().schedule(popup, transition_lock,
                                           [popup] { popup->set_active(false); });
    }
}

engine::Routine Menu_Engine::popup_delay(float time, int id) {
    co_await engine::wait_seconds(time);
    skin_id_unlock = id;
    if (skin_name && skins && id >= 0 && static_cast<std::size_t>(id) < skins->size()) {
        skin_name->text = (*skins)[static_cast<std::size_t>(id)].skin_name;
    }
    if (popup_animation) {
        engine::Engine::current().cancel_for(&popup_animation->game_object());
        popup_animation->game_object().set_active(true);
        popup_animation->play("unlock_skin_panel");
    }
}

void Menu_Engine::show_achievements() {
    if (signed_in()) {
        Log::info("show achievements");
        GPG->show_achievements();
    } else {
        relogin();
        tell_signed_out("SIGN IN TO SEE ACHIEVEMENTS");
    }
}

void Menu_Engine::show_leaderboard() {
    if (signed_in()) {
        Log::info("show leaderboard");
        GPG->show_leaderboard();
    } else {
        relogin();
        tell_signed_out("SIGN IN TO SEE THE LEADERBOARD");
    }
}

// The button looked pressable: the player is told why nothing opened.
void Menu_Engine::tell_signed_out(const std::string& what) {
    if (notice) {
        notice->show({services::translate(what), services::translate("NO GAME SERVICES ACCOUNT"),
                      services::translate("IS SIGNED IN ON THIS DEVICE")});
    }
}

void Menu_Engine::relogin() {
    LoginToGooglePlay();
    if (GPG) {
        GPG->relogin();
    }
    update_name_and_icon();
}

// The picture is the game services' once they have it; until then, and while signed out, the
// drawn portrait.
void Menu_Engine::update_name_and_icon() {
    if (player_name_txt) {
        player_name_txt->text = account_name();
    }
    if (player_icon_img) {
        engine::Image* source = GPG && GPG->czy_ikona_gotowa() ? GPG->get_player_image() : nullptr;
        player_icon_img->picture = source ? source->picture : nullptr;
        player_icon_img->sprite = "avatar";
        if (auto* look = player_icon_img->game_object().get_component<skin_look>()) {
            look->redress();
        }
    }
}

void Menu_Engine::LoginToGooglePlay() {
    if (!signed_in()) {
        Log::info("User Niezalogowany");
    }
}

engine::Routine Menu_Engine::ponowne_sprawdzenie_czy_zalogowany() {
    while (true) {
        co_await engine::wait_seconds(2.0);
        if (signed_in()) {
            statystyki->check_achivements();
            co_return;
        }
    }
}

engine::Result<void> Menu_Engine::unlock_event_skins(const std::string& list) {
    // Each unlocked skin is announced about a second after the one before it; c is the number
    // of clips the popup's animation plays at a time (one).
    const double clips_playing = popup_animation ? 1.0 : 0.0;
    std::stringstream entries(list);
    std::string entry;
    for (int i = 0; std::getline(entries, entry, ','); ++i) {
        auto index = skin_index(entry);
        if (!index) {
            return engine::Error{index.error()};
        }
        if (*index < 0 || !skins || static_cast<std::size_t>(*index) >= skins->size()) {
            return engine::Error{"skin " + entry + " is not in the skin list"};
        }
        if (Unlocked_skin_info::is_unlocked(*index)) {
            continue;
        }
        Log::info("FIREBASE REMOTE - UNLOCK SKIN ID:" + entry +
                  " NAME=" + (*skins)[static_cast<std::size_t>(*index)].skin_name);
        Unlocked_skin_info::unlock(*index);
        start_routine(popup_delay(static_cast<float>(i * clips_playing + 1.5), *index));
    }
    return {};
}

void Menu_Engine::show_rate_us(const std::string& value) {
    if (value != "true" || Prefs::get_int("show_rate_canvas") == 1 ||
        Prefs::get_int("sessions_number") <= 1 || Prefs::get_int("rate_us_menu_view") > 1) {
        return;
    }
    Log::info("SHOW MENU RATE US");
    add_event("special_rate_us_show");
    if (rate_us_menu_ui) {
        rate_us_menu_ui->set_active(true);
    }
    ui_out_animation(menu_ui);
    ui_out_animation(top_menu_ui);
    Prefs::set_int("rate_us_menu_view", Prefs::get_int("rate_us_menu_view") + 1);
}

void Menu_Engine::close_rate_us() {
    ui_out_animation(rate_us_menu_ui);
    ui_in_animation(menu_ui);
    ui_in_animation(top_menu_ui);
}

engine::Routine Menu_Engine::remote_config_download_info() {
    co_await engine::wait_seconds(0.5);
    if (skins) {
        for (std::size_t i = 0; i < skins->size(); ++i) {
            (*skins)[i].is_unlocked = Unlocked_skin_info::is_unlocked(static_cast<int>(i));
        }
    }
    services::RemoteConfig* config = services::Services::remote_config();
    auto read = [config](const std::string& key) {
        return config ? config->get_string(key) : std::string{};
    };
    RemoteValues::Screens screens{
        [this](const std::string& list) { return unlock_event_skins(list); },
        [this](const std::string& value) { show_rate_us(value); }};
    if (auto applied = RemoteValues::apply(read, screens); !applied) {
        Log::error("FIREBASE DOWNLOAD INFORMATION: " + applied.error());
        services::Services::game_analytics().error_event(
            services::ErrorSeverity::Debug, "FIREBASE DOWNLOAD INFORMATION: " + applied.error());
        co_return;
    }
    onRemoteConfigFetchComplete.raise();
}

} // namespace ui
