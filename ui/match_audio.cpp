/*
 * Drives the effects and music of a match through the scene's sounds control. The engine's result
 * signal leads to the result clip, while a skin change leads to a routine that fades, waits and
 * then swaps the music. Without a sounds control the requests are dropped, so callers need no
 * check of their own.
 */
#include "ui/match_audio.h"

#include "match/GameConstants.h"
#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/AudioSource.h"
#include "ui/sounds_control.h"
#include "ui/theme_holder.h"

namespace ui {

using engine::Prefs;

namespace {

const skin& selected() {
    return theme_holder::at(match::GameConstants::skin_id);
}

} // namespace

void match_audio::start() {
    if (!Audio) {
        Audio = engine::SceneManager::find_object_of_type<sounds_control>();
    }
    // GE has to be set before start runs, since the listener is attached only here.
    if (GE) {
        listening_.listen(GE->result_shown, [this] { on_result_shown(); });
    }
}

void match_audio::on_destroy() {
    listening_.stop();
}

void match_audio::click() {
    play(ui_click);
}

void match_audio::play(const std::string& clip) {
    if (Audio) {
        Audio->Play_Sound(clip);
    }
}

void match_audio::on_result_shown() {
    if (!Audio || !GE) {
        return;
    }
    Audio->play_music_animation("smooth_music_volume_down");
    const skin& look = selected();
    const std::string& state = GE->rules.state;
    Audio->play_effect(state == "win"    ? look.win_clip
                       : state == "lose" ? look.lose_clip
                                         : look.draw_clip);
}

void match_audio::follow_skin() {
    if (Audio && Audio->music && Audio->music->clip != selected().music) {
        start_routine(smooth_music_change());
    }
}

engine::Routine match_audio::smooth_music_change() {
    if (Prefs::get_int("music") != 0 || !Audio || !Audio->music) {
        co_return;
    }
    if (auto* fade = Audio->music->game_object().get_component<engine::Animation>();
        fade && fade->has_clip("smooth_music_change")) {
        fade->play("smooth_music_change");
    }
    co_await engine::wait_seconds(1.5);
    // The player may have switched the music off during the fade.
    if (Prefs::get_int("music") != 0) {
        co_return;
    }
    // The skin is read only after the wait, so a skin picked during the fade is the one whose
    // music starts.
    const std::string& music = selected().music;
    // When two fades overlap, the later one finds the clip already playing and does not restart
    // it.
    if (Audio->music->clip != music || !Audio->music->is_playing()) {
        Audio->music->clip = music;
        Audio->music->play();
    }
}

} // namespace ui
