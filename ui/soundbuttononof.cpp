/*
 * Picks the sound button's picture from two stored preferences on each frame, and switches hit
 * areas across the scene.
 */
#include "ui/soundbuttononof.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"

namespace ui {

void soundbuttononof::update() {
    auto* image = game_object().get_component<engine::Image>();
    if (!image) {
        return;
    }
    // A stored 1 means off, so one channel still on keeps the "audioon" picture.
    bool all_off = engine::Prefs::get_int("bgmusic") == 1 && engine::Prefs::get_int("fxon") == 1;
    image->sprite = all_off ? audiooff : audioon;
}

void soundbuttononof::TurnBoxColiiders(bool isLaunched) {
    for (auto* box : engine::SceneManager::find_objects_of_type<BoxCollider2D>(true)) {
        box->set_enabled(isLaunched);
    }
}

} // namespace ui
