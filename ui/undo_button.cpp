/*
 * Swaps two skin buttons in one slot according to GE->undo_amount. wear() wires the presses and
 * sets the first state, the undo_spent event brings in the refill button, and update() polls the
 * count to bring the undo button back. GE must be set before wear() and start(), since both skip
 * their wiring without it.
 */
#include "ui/undo_button.h"

#include "ads/AdMob_Engine.h"
#include "ads/reward_ads.h"
#include "match/Game_Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"

#include <string>

namespace ui {

using engine::GameObject;

namespace {

// A null object or one without a Button is passed over, so a skin may lack either button.
void on_press(GameObject* o, std::function<void()> f) {
    if (auto* b = o ? o->get_component<engine::Button>() : nullptr) {
        b->add_listener(std::move(f));
    }
}

} // namespace

void undo_button::wear(GameObject* undo, GameObject* refill) {
    undo_ = undo;
    refill_ = refill;
    if (!GE) {
        return;
    }
    on_press(undo_, [this] { GE->undo_move_click(); });
    on_press(refill_, [this] { this->refill(); });
    // Only hides the surplus button; neither is switched on here.
    const bool left = GE->undo_amount > 0;
    if (undo_ && !left) {
        undo_->set_active(false);
    }
    if (refill_ && left) {
        refill_->set_active(false);
    }
}

void undo_button::start() {
    if (GE) {
        listening_.listen(GE->undo_spent, [this] { on_undo_spent(); });
    }
}

// The listener captures this, so it must not outlive the component.
void undo_button::on_destroy() {
    listening_.stop();
}

// The refill button stands in the undo button's place while no undo is left.
void undo_button::on_undo_spent() {
    if (undo_) {
        undo_->set_active(false);
    }
    if (refill_) {
        refill_->set_active(true);
    }
}

void undo_button::update() {
    // At zero the buttons stay as on_undo_spent() left them; when the count goes from 0 to 1, the
    // next update swaps them back.
    if (!GE || GE->undo_amount <= 0) {
        return;
    }
    if (undo_ && !undo_->active_self()) {
        undo_->set_active(true);
    }
    show_undo_count();
    if (refill_ && refill_->active_self()) {
        refill_->set_active(false);
    }
}

// The undo button tells how many undos are left.
void undo_button::show_undo_count() {
    GameObject* label = undo_ ? undo_->find_child("label") : nullptr;
    auto* text = label ? label->get_component<engine::Text>() : nullptr;
    std::string shown = services::translate("UNDO") + " " + std::to_string(GE->undo_amount);
    // Runs on each update with undos left, so the text is written only when it differs.
    if (text && text->text != shown) {
        text->text = shown;
    }
}

void undo_button::refill() {
    if (click) {
        click();
    }
    auto* reward = ads::AdMob_Engine::Instance()->reward;
    if (reward && reward->reward_ad_is_ready) {
        reward->id = 0;
        reward->show_reward_ad();
    } else {
        GE->tell_no_video();
    }
}

} // namespace ui
