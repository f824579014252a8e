/*
 * Opens store and feedback pages and runs the star panel. A star press reaches menu_rate_us(),
 * which triggers that star's animation, records a high rating and starts close_later(); the
 * routine waits, opens the store page for a high rating, then brings the menu back and hides the
 * panel.
 */
#include "ui/moreApps.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Panel.h"
#include "platform/services/Services.h"
#include "ui/StoreLinks.h"

#include <string>

namespace ui {

namespace {

// A missing panel, or one without an Animation, is passed over silently.
void play_clip(engine::GameObject* panel, const char* clip) {
    if (!panel) {
        return;
    }
    if (auto* clips = panel->get_component<engine::Animation>()) {
        clips->play(clip);
    }
}

} // namespace

void moreApps::menu_rate_us(int trigger_id) {
    if (rate_us_menu_ui) {
        if (auto* animator = rate_us_menu_ui->get_component<engine::Animator>()) {
            animator->set_trigger(std::to_string(trigger_id));
        }
    }
    // 4 passes, 3 does not. The preference is written before the wait, so it is kept even if the
    // routine never finishes. close_later() tests the same number against the same limit, and the
    // two must stay equal.
    if (trigger_id > 3) {
        engine::Prefs::set_int("show_rate_canvas", 1);
    }
    start_routine(close_later(trigger_id));
}

void moreApps::rate_us() {
    engine::Prefs::set_int("rate_uishowing", 1);
    services::Services::analytics().log_event("rateus");
    engine::Application::open_url(StoreLinks::game_page());
}

void moreApps::rateapp() {
    rate_us();
}

void moreApps::opengoogleplay() {
    services::Services::analytics().log_event("sharefriends");
    engine::Application::open_url(StoreLinks::maker_page());
}

void moreApps::feedback() {
    engine::Application::open_url(StoreLinks::feedback_form());
}

void moreApps::open_url(const std::string& url) {
    services::Services::analytics().log_event("open_" + StoreLinks::promoted_app_name());
    engine::Application::open_url(url);
}

engine::Routine moreApps::close_later(int stars) {
    // Leaves the star animation two seconds before the browser opens or the menu returns.
    co_await engine::wait_seconds(close_delay);
    if (stars > 3) {
        rate_us();
    }
    if (top_menu_ui) {
        top_menu_ui->set_active(true);
        play_clip(top_menu_ui, "ui_in");
    }
    play_clip(menu_ui, "ui_in");
    // The panel goes as every panel does, so that once out it no longer covers the menu.
    engine::hide_panel(rate_us_menu_ui);
    if (rate_us_menu_ui) {
        if (auto* animator = rate_us_menu_ui->get_component<engine::Animator>()) {
            animator->set_enabled(false);
        }
    }
}

} // namespace ui
