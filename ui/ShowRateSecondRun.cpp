/*
 * Reads the stored start count, adds one and writes it back.
 */
#include "ui/ShowRateSecondRun.h"

#include "platform/engine/PreferenceStore.h"

namespace ui {

void ShowRateSecondRun::OnBeforeSceneLoad() {
    engine::Prefs::set_int("rateusshow", engine::Prefs::get_int("rateusshow") + 1);
}

} // namespace ui
