#include "ui/disableaudiolist.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/AudioSource.h"

namespace ui {

using engine::Prefs;

int disableaudiolist::wanted_active(const std::string& tag) {
    int music = Prefs::get_int("bgmusic");
    int fx = Prefs::get_int("fxon");
    if (tag == "togglemusicon" || tag == "bgsound") {
        return music == 0 ? 1 : 0;
    }
    if (tag == "togglemusicoff") {
        return music == 1 ? 1 : 0;
    }
    if (tag == "togglefxon" || tag == "soundeffect") {
        return fx == 0 ? 1 : 0;
    }
    if (tag == "togglefxoff") {
        return fx == 1 ? 1 : 0;
    }
    return -1;
}

void disableaudiolist::on_enable() {
    if (Prefs::get_int("fxon") != 0) {
        return;
    }
    engine::GameObject& self = game_object();
    if (!self.active_in_hierarchy()) {
        return;
    }
    auto* source = self.get_component<engine::AudioSource>();
    const std::string& tag = self.tag();
    if (tag == "pop_win") {
        if (source) {
            source->play_one_shot(win_clip);
        }
    } else if (tag == "pop_lose" || tag == "pop_draw") {
        if (source) {
            source->play_one_shot(lose_clip);
        }
    } else if (tag == "Deletion" && source) {
        source->play();
    }
}

// The object's own component keeps running while it hides it: a disabled object runs no
// update, so the rule is applied to the object's children when it is the holder, and to
// itself through set_active only when that changes something.
void disableaudiolist::update() {
    int wanted = wanted_active(game_object().tag());
    if (wanted < 0) {
        return;
    }
    for (const auto& child : game_object().children()) {
        if (child->active_self() != (wanted == 1)) {
            child->set_active(wanted == 1);
        }
    }
}

void disableaudiolist::disablebgmusic() {
    Prefs::set_int("bgmusic", 1);
}

void disableaudiolist::enablebgmusic() {
    Prefs::set_int("bgmusic", 0);
}

void disableaudiolist::disablefxeffect() {
    Prefs::set_int("fxon", 1);
}

void disableaudiolist::enablefxeffect() {
    Prefs::set_int("fxon", 0);
}

} // namespace ui
