#include "apps/quorvel/OnlineMenu.h"

#include "online/DataManager.h"
#include "online/MPLauncher.h"
#include "online/MPLeaderboardManager.h"
#include "online/MPLevelSelect.h"
#include "online/MPLivesKeeper.h"
#include "online/MultiPlayerConnectingScene.h"
#include "online/MultiplayerButton.h"
#include "online/MultiplayerScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Vec2.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "startup/LaunchScenes.h"
#include "ui/MenuClickEvent.h"
#include "ui/MenuScene.h"
#include "ui/Menu_Engine.h"
#include "ui/SceneKit.h"
#include "ui/skin_look.h"

namespace app {

using engine::GameObject;

namespace {

// The online part of the menu: the online board-size choice and its ranking, and the ONLINE
// button's action, which connects and opens the choice or says online play is switched off.
class Online_Menu final : public ui::Menu_Online_Builder {
public:
    void build(const ui::Menu_Parts& menu) override {
        // A match the game was closed in is taken back first, if the room still holds the seat.
        online::MPLauncher::Instance()->ReturnToSavedSeat();
        ui::Menu_Engine* e = menu.engine;
        ui::MenuClickEvent* click = menu.click;
        GameObject* canvas = menu.canvas;
        GameObject* online_bt = menu.online_button;
        if (!e || !click || !canvas || !online_bt) {
            return;
        }
        auto& select = online::build_level_select(canvas, [e, canvas] {
            e->ui_out_animation(canvas->find_child("mp_level_ui"));
            e->ui_in_animation(e->menu_ui);
            e->ui_in_animation(e->top_menu_ui);
        });
        select.remote_config_complete = &ui::Menu_Engine::onRemoteConfigFetchComplete;
        build_ranking(select.panel, canvas, e);
        select.multiplayer_button = &build_button(*online_bt, menu.notice_position);
        auto* button = select.multiplayer_button;
        button->Button->add_listener([click, e, button, p = select.panel] {
            click->play_sound("click");
            if (!button->IsActive()) {
                button->ShowSwitchedOff();
                return;
            }
            button->Connect();
            e->ui_out_animation(e->menu_ui);
            e->ui_out_animation(e->top_menu_ui);
            e->ui_in_animation(p);
        });
    }

private:
    // The online ranking opens from the board-size choice and comes back to it.
    static void build_ranking(GameObject* sizes, GameObject* canvas, ui::Menu_Engine* e) {
        auto& ranking = online::build_online_leaderboard(canvas, [e, canvas, sizes] {
            e->ui_out_animation(canvas->find_child("mp_leaderboard_ui"));
            e->ui_in_animation(sizes);
        });
        GameObject* ranking_panel = &ranking.game_object();
        GameObject* ranking_bt = ui::kit::button(
            sizes, "mp_ranking_bt",
            [e, sizes, ranking_panel] {
                e->ui_out_animation(sizes);
                e->ui_in_animation(ranking_panel);
            },
            {0.0F, -370.0F}, {600.0F, 130.0F}, "RANKING");
        ranking_bt->add_component<ui::skin_look>().role = ui::skin_look::part::button;
        ranking_bt->get_component_in_children<engine::Text>(true)->font_size = 52.0F;
    }

    // The ONLINE button follows the remote switch: a dot in the side colour beside its label
    // while online play is open, a notice where the menu's notices show while it is off.
    static online::MultiplayerButton& build_button(GameObject& online_bt, engine::Vec2 notice_at) {
        auto& button = online_bt.add_component<online::MultiplayerButton>();
        button.Button = online_bt.get_component<engine::Button>();
        GameObject* effects =
            ui::kit::node(&online_bt, "online_effects", {250.0F, 0.0F}, {36.0F, 36.0F});
        effects->add_component<engine::Image>().sprite = "indicator_select";
        effects->add_component<ui::skin_look>().role = ui::skin_look::part::circle;
        button.Effects = effects;
        GameObject* notice =
            ui::kit::label(online_bt.parent(), "online_off_txt",
                           online::MultiplayerButton::switched_off_text, notice_at);
        notice->add_component<ui::skin_look>().role = ui::skin_look::part::label;
        notice->rect().size = {1000.0F, 140.0F};
        notice->get_component<engine::Text>()->font_size = 44.0F;
        notice->add_component<engine::Animation>().add_clip("notice", 2.5F,
                                                            engine::ClipEffect::notice);
        button.Notice = notice;
        return button;
    }
};

Online_Menu online_menu;

} // namespace

void build_init_scene_with_online() {
    startup::build_init_scene();
    // Both are called for their effect alone, after the plain scene has been built; the returned
    // pointers are not needed.
    online::DataManager::Instance();
    online::MPLivesKeeper::Instance();
}

void register_online_scenes() {
    engine::SceneManager::register_scene("InitScene", build_init_scene_with_online);
    ui::register_menu_scene(&online_menu);
    online::register_connecting_scene();
    online::register_multiplayer_scene();
}

} // namespace app
