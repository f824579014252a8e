#include "ui/level_tile.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/skin.h"
#include "ui/theme_holder.h"

namespace ui {

level_tile::state level_tile::state_of(int level, int current_level) {
    if (level < current_level) {
        return state::done;
    }
    return level == current_level ? state::current : state::locked;
}

void level_tile::update() {
    const skin& look = theme_holder::at(match::GameConstants::skin_id);
    state s = state_of(level, match::GameConstants::current_level);
    if (applied_ == &look && applied_state_ == static_cast<int>(s)) {
        return;
    }
    applied_ = &look;
    applied_state_ = static_cast<int>(s);
    dress(s, look);
}

void level_tile::dress(state s, const skin& look) {
    const skin_style& st = look.style;
    if (auto* plate = game_object().get_component<engine::Image>()) {
        plate->sprite = "rounded:r=0.2";
        engine::Color c = s == state::done ? st.button : st.panel;
        // A locked plate lets the backdrop through; the number on it keeps the text colour,
        // which reads on the panel and on the backdrop alike.
        c.a = s == state::locked ? 0.55F : 1.0F;
        plate->color = c;
    }
    if (number) {
        number->color = s == state::done ? st.button_text : st.text;
        number->font = look.Text_Font;
    }
    auto mark = [](engine::GameObject* o, bool shown, engine::Color c) {
        if (!o) {
            return;
        }
        o->set_active(shown);
        if (auto* image = o->get_component<engine::Image>()) {
            image->color = c;
        }
        if (auto* text = o->get_component<engine::Text>()) {
            text->color = c;
        }
    };
    mark(done_mark, s == state::done, st.button_text);
    engine::Color lock = st.text;
    lock.a = 0.7F;
    mark(lock_mark, s == state::locked, lock);
    // The ring of the level to play is shown by the level list itself; only its colour is ours.
    if (current_mark) {
        if (auto* image = current_mark->get_component<engine::Image>()) {
            image->sprite = "frame:w=0.07,r=0.2";
            image->color = st.circle;
        }
    }
    // On a won level's plate the gift takes the plate's text colour, which reads on it.
    if (gift_mark) {
        gift_mark->color = s == state::done ? st.button_text : st.cross;
    }
}

} // namespace ui
