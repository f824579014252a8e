#include "ui/UI_Popup_Database.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "ui/UI_Popup_Rate_us.h"

namespace ui {

namespace {

// When the rating request comes: from the first session on, after the second finished match.
constexpr int rate_session_nr_to_show = 1;
constexpr int rate_games_played_to_show = 2;

} // namespace

void UI_Popup_Database::singleton_awake() {
    engine::GameObject& layer = game_object();
    layer.rect().size = {1080.0F, 1920.0F};
    layer.add_component<engine::Canvas>().sort_order = layer_sort_order;
    UI_Popup_Rate_us& rate = UI_Popup_Rate_us::build(&layer);
    rate.session_nr_to_show = rate_session_nr_to_show;
    rate.GamePlayedToShow = rate_games_played_to_show;
    UI_Popups = {&rate};
}

UI_Popup* UI_Popup_Database::find(const std::string& id) const {
    for (UI_Popup* popup : UI_Popups) {
        if (popup->id == id) {
            return popup;
        }
    }
    return nullptr;
}

} // namespace ui
