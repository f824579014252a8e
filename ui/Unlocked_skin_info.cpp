/*
 * Reads and writes skin unlock flags in the preference store, under keys made from the skin's
 * name. Both calls go through one bounds-checked lookup.
 */
#include "ui/Unlocked_skin_info.h"

#include "platform/engine/PreferenceStore.h"
#include "ui/theme_holder.h"

#include <stdexcept>
#include <string>

namespace ui {

namespace {
const skin& skin_at(int skin_index) {
    auto& all = theme_holder::skins();
    if (skin_index < 0 || static_cast<std::size_t>(skin_index) >= all.size()) {
        throw std::out_of_range("skin " + std::to_string(skin_index) + " is not in the skin list");
    }
    return all[static_cast<std::size_t>(skin_index)];
}
} // namespace

bool Unlocked_skin_info::is_unlocked(int skin_index) {
    const skin& s = skin_at(skin_index);
    // The lookup above runs first, so even index 0 throws when the skin list is empty.
    return skin_index == 0 || engine::Prefs::get_int("skin_" + s.skin_name) == 1;
}

void Unlocked_skin_info::unlock(int skin_index) {
    engine::Prefs::set_int("skin_" + skin_at(skin_index).skin_name, 1);
}

} // namespace ui
