/*
 * Carries out menu presses: the mode choices go into static GameConstants, which outlive the
 * change of scene, and play() takes the opponent from there when it logs and loads a match.
 */
#include "ui/MenuClickEvent.h"

#include "ads/AdMob_Engine.h"
#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioSource.h"
#include "platform/services/Services.h"
#include "ui/Menu_Engine.h"
#include "ui/sound_switch.h"
#include "ui/sounds_control.h"

namespace ui {

using match::GameConstants;

void MenuClickEvent::start() {
    menu = engine::SceneManager::find_object_of_type<Menu_Engine>();
    Ads = ads::AdMob_Engine::Instance();
    sc = engine::SceneManager::find_object_of_type<sounds_control>();
}

std::string MenuClickEvent::board_event(int board_size, bool ai_mode) {
    return (ai_mode ? "multiboard" : "board") + std::to_string(board_size);
}

// The statics are written before load_scene so that the match finds them in place. aiMode must be
// set by then: play(6, 5) logs multiboard6 when it is true and board6 when it is false.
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

void MenuClickEvent::set_all_sound(bool on) {
    sound_switch::set(sound_switch::channel::music, on, sc);
    sound_switch::set(sound_switch::channel::effects, on, sc);
}

// With no sound control, no effects source or a disabled one, the clip is silently dropped.
void MenuClickEvent::play_sound(const std::string& clip) {
    if (sc && sc->effects && sc->effects->enabled()) {
        sc->effects->play_one_shot(clip);
    }
}

} // namespace ui
