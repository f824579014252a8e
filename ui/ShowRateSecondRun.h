#pragma once

namespace ui {

// Counts app starts in "rateusshow", for the prompt that a screen shows on the second start
// (see backbutton).
class ShowRateSecondRun {
public:
    // Runs once per app start, before the first scene loads.
    static void OnBeforeSceneLoad();
};

} // namespace ui
