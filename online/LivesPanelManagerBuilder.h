#pragma once

namespace engine {
class GameObject;
}

namespace online {

class LivesPanelManager;

// The out-of-lives panel, "lives_panel", over the whole of `canvas`, hidden until shown:
// `heart_txt`, the lives label `lives_info_txt`, the countdown `counter_txt`, the video button
// `one_life_bt`, the wait button `wait_bt` (to the menu) and `lives_back_bt` (the back key).
// The screen that shows it sets the panel's UIParent and BackAction.
LivesPanelManager& build_lives_panel(engine::GameObject* canvas);

} // namespace online
