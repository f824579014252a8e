#pragma once

#include "platform/engine/MonoSingleton.h"

#include <string>
#include <vector>

namespace ui {

class UI_Popup;

// Every popup of the game, in the order they are queued. The popups live on this object's own
// drawing layer, above whatever screen is loaded, so that they and their counts (a declined
// rating request comes back later in the same run) last for the whole run.
class UI_Popup_Database : public engine::MonoSingleton<UI_Popup_Database> {
public:
    static const char* singleton_name() { return "UI_Popup_Database"; }
    // Drawn above the screens, below the pause panel and the scene fades of their own layers.
    static constexpr int layer_sort_order = 5;

    std::vector<UI_Popup*> UI_Popups;

    // The popup with that id, or nullptr.
    UI_Popup* find(const std::string& id) const;

protected:
    void singleton_awake() override;
};

} // namespace ui
