#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace ui {

// The skin list, in the menu and in the match alike: one item per skin of the list (its
// preview in its own colours, its name and description, a lock, the selected or ready frame)
// and the house advertisement last. A press on an unlocked skin chooses it; a press on a
// locked one shakes it and says so in the log ("skin NAME is locked"); TRY on a locked skin
// asks for a trial, where the screen offers one.
class skin_list : public engine::Component {
public:
    skin_list();

    // Where the items go (a grid).
    engine::GameObject* holder = nullptr;
    // An unlocked skin was pressed: its index.
    std::function<void(int)> chosen;
    // TRY on a locked skin: its index. Without it the items carry no TRY button.
    std::function<void(int)> tried;

    engine::Prefab skin_icon;
    engine::Prefab app_ads_icon;
    std::string unlocked_selected_skin_icon = "badge:c2=ffffff";
    std::string unlocked_skin_icon = "badge";
    std::string gift_unlocked = "gift";

    // Makes the items again, for the skins unlocked and the one selected now.
    void build();
    // A press on the item (named after its skin's index).
    void press(engine::GameObject& item);

private:
    void fill(engine::GameObject& item, int index);
};

// Fills `panel` (a screen panel) with the skin list as the menu and the match show it: the
// heading, the items in a grid and CLOSE, which the back key presses too.
skin_list& fill_skin_list_panel(engine::GameObject* panel, std::function<void()> close);

} // namespace ui
