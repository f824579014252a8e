#include "ui/backbutton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"

namespace ui {

void backbutton::start() {
    if (engine::Prefs::get_int("rateusshow") != 2) {
        return;
    }
    // 3 marks the second-run prompt as done, so later starts leave the menu alone.
    engine::Prefs::set_int("rateusshow", 3);
    for (engine::GameObject* o : {mainmenu, buttonSoundMenu}) {
        if (o) {
            o->set_active(false);
        }
    }
}

} // namespace ui
