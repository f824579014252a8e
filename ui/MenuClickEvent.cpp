#include "ui/MenuClickEvent.h"

#include "ads/AdMob_Engine.h"
#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/services/Services.h"
#include "ui/Menu_Engine.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

namespace ui {

using engine::Prefs;
using match::GameConstants;

void MenuClickEvent::start() {
    menu = engine::SceneManager::find_object_of_type<Menu_Engine>();
    Ads = ads::AdMob_Engine::Instance();
    sc = engine::SceneManager::find_object_of_type<sounds_control>();
    if (auto* music = engine::SceneManager::find_path("music_tg")) {
        music_tg = music->get_component<engine::Toggle>();
    }
    if (auto* sounds = engine::SceneManager::find_path("sounds_tg")) {
        sounds_tg = sounds->get_component<engine::Toggle>();
    }
    load_settings();
}

std::string MenuClickEvent::board_event(int board_size, bool ai_mode) {
    return (ai_mode ? "multiboard" : "board") + std::to_string(board_size);
}

void MenuClickEvent::play(int board_size, int win_line_size) {
    GameConstants::board_size = board_size;
    GameConstants::win_line_size = win_line_size;
    services::Services::analytics().log_event(board_event(board_size, GameConstants::aiMode));
    engine::SceneManager::load_scene("Game");
}

void MenuClickEvent::set_ai(bool value) {
    GameConstants::aiMode = value;
}

void MenuClickEvent::set_adventure(bool value) {
    GameConstants::adventure = value;
}

void MenuClickEvent::change_scene(const std::string& name) {
    engine::SceneManager::load_scene(name);
}

void MenuClickEvent::music_enable(engine::Toggle& tg) {
    if (!sc || !sc->music) {
        return;
    }
    if (tg.is_on()) {
        // Music that already plays goes on; it is not started again from the top.
        if (!sc->music->is_playing()) {
            sc->music->clip = theme_holder::at(GameConstants::skin_id).music;
            sc->music->play();
        }
        Prefs::set_int("music", 0);
        Prefs::set_int("bgmusic", 0);
    } else {
        sc->music->stop();
        Prefs::set_int("music", 1);
        Prefs::set_int("bgmusic", 1);
    }
}

void MenuClickEvent::sounds_enable(engine::Toggle& tg) {
    if (!sc || !sc->effects) {
        return;
    }
    sc->effects->set_enabled(tg.is_on());
    Prefs::set_int("sounds", tg.is_on() ? 0 : 1);
    Prefs::set_int("fxon", tg.is_on() ? 0 : 1);
}

// The sound button: every sound on or off, through the two switches, so that the switches,
// the button and the match's settings show one state.
void MenuClickEvent::set_all_sound(bool on) {
    if (music_tg) {
        music_tg->set_is_on(on);
    }
    if (sounds_tg) {
        sounds_tg->set_is_on(on);
    }
    for (const char* key : {"music", "sounds", "bgmusic", "fxon"}) {
        Prefs::set_int(key, on ? 0 : 1);
    }
}

void MenuClickEvent::play_sound(const std::string& clip) {
    if (sc && sc->effects && sc->effects->enabled()) {
        sc->effects->play_one_shot(clip);
    }
}

void MenuClickEvent::load_settings() {
    if (!music_tg || !sounds_tg) {
        return;
    }
    try {
        music_tg->set_is_on(Prefs::get_int("music") == 0);
        sounds_tg->set_is_on(Prefs::get_int("sounds") == 0);
    } catch (const std::exception& e) {
        engine::Log::info(std::string("EXCEPTIONS: ") + e.what());
    }
}

} // namespace ui
