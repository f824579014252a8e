/*
 * Makes the skin list's cards from two prefabs and answers presses on them. build() empties the
 * holder, makes one card per skin and adds the advertisement; each skin card starts locked, and
 * fill() opens it if its skin is unlocked. The card's name, the skin's index in digits, is what
 * ties it to its skin, and press() reads it back. tried must be set before build(), because fill()
 * looks at it only then, while chosen is looked up at each press. Colours, previews aside, follow
 * the selected skin through skin_look, but frames and locks change only with another build().
 */
#include "ui/skin_list.h"

#include "match/GameConstants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Localization.h"
#include "platform/services/Services.h"
#include "ui/ClickButtonHandler.h"
#include "ui/SceneKit.h"
#include "ui/Unlocked_skin_info.h"
#include "ui/skin_look.h"
#include "ui/theme_holder.h"

#include <charconv>

namespace ui {

using engine::GameObject;
using engine::Log;

namespace {

engine::Text* label_of(GameObject* o) {
    return o ? o->get_component_in_children<engine::Text>(true) : nullptr;
}

GameObject* node(GameObject& parent, const std::string& name, engine::Vec2 at, engine::Vec2 size) {
    GameObject* o = GameObject::create(name, &parent);
    o->rect().position = at;
    o->rect().size = size;
    return o;
}

engine::Image& image(GameObject& o, const std::string& sprite, engine::Color c) {
    auto& i = o.add_component<engine::Image>();
    i.sprite = sprite;
    i.color = c;
    return i;
}

// `value` is a term of the language tables, shown in the player's language.
engine::Text& text(GameObject& o, const std::string& value, float size) {
    auto& t = o.add_component<engine::Text>(services::translate(value));
    t.font_size = size;
    return t;
}

GameObject& text_node(GameObject& parent, const std::string& name, engine::Vec2 at,
                      engine::Vec2 size, float font_size) {
    GameObject* o = node(parent, name, at, size);
    text(*o, "", font_size);
    return *o;
}

void dress(GameObject& o, skin_look::part role) {
    o.add_component<skin_look>().role = role;
}

// A skin-list item: frame, the skin's little preview, its name and description, the lock,
// the selected and ready frames, the state icon, the gift mark and the try button.
engine::Prefab make_skin_icon() {
    engine::RectTransform r;
    r.size = {300.0F, 330.0F};
    return {"skin_icon", r, [](GameObject& o) {
                // The colours here are starting values: skin_look repaints the parts that carry it
                // at its first update, so this r=0.12 gives way to the card role's r=0.08 and the
                // skin's panel colour.
                image(o, "rounded:r=0.12", {0.92F, 0.92F, 0.94F, 1.0F});
                // The list wears the selected skin; each preview shows its own.
                dress(o, skin_look::part::card);
                // Presses stay off until fill() has added the listener.
                o.add_component<engine::Button>().interactable = false;
                o.add_component<ClickButtonHandler>();
                // A press on a locked skin shakes it.
                o.add_component<engine::Animation>().add_clip("shake", 0.4F,
                                                              engine::ClipEffect::shake);
                // The parts stack in a card reaching from -165 to 165: preview -15 to 135, name
                // -75 to -25, info -115 to -75, TRY -165 to -115. A taller part needs its
                // neighbours moved as well.
                GameObject* preview = node(o, "preview", {0.0F, 60.0F}, {150.0F, 150.0F});
                image(*preview, "rounded:r=0.12", {0.3F, 0.3F, 0.3F, 1.0F});
                // The marks sit on a cell of the skin, as on its board (where they are made to
                // stand out), framed by the board's colour.
                image(*node(*preview, "preview_cell", {}, {132.0F, 132.0F}), "rounded:r=0.12",
                      {0.9F, 0.9F, 0.9F, 1.0F});
                // The preview and its parts carry no skin_look, so the colours that show_preview()
                // gives them stay when another skin is selected.
                image(*node(*preview, "preview_circle", {-35.0F, 0.0F}, {64.0F, 64.0F}),
                      "ring:w=0.2", {1.0F, 1.0F, 1.0F, 1.0F});
                image(*node(*preview, "preview_cross", {35.0F, 0.0F}, {64.0F, 64.0F}),
                      "cross:w=0.2", {1.0F, 1.0F, 1.0F, 1.0F});
                dress(text_node(o, "name", {0.0F, -50.0F}, {280.0F, 50.0F}, 36.0F),
                      skin_look::part::label);
                // Texts keep clear of the card's and the plates' edges in every language (a
                // long one is made smaller to fit its box).
                dress(text_node(o, "info", {0.0F, -95.0F}, {256.0F, 40.0F}, 22.0F),
                      skin_look::part::label);
                // Same place and size as the preview, so the dimming covers exactly that. It
                // starts visible: the prefab as made is a locked card, and fill() only has to undo
                // that.
                GameObject* lock = node(o, "lock", {0.0F, 60.0F}, {150.0F, 150.0F});
                image(*lock, "rounded:r=0.12", {0.0F, 0.0F, 0.0F, 0.55F});
                text(*node(*lock, "lock_txt", {}, {128.0F, 60.0F}), "LOCKED", 28.0F).color = {
                    1.0F, 1.0F, 1.0F, 1.0F};
                GameObject* selected = node(o, "selected_frame", {}, {300.0F, 330.0F});
                image(*selected, "frame:w=0.04,r=0.12", {0.1F, 0.65F, 0.3F, 1.0F});
                dress(*selected, skin_look::part::circle);
                selected->set_active(false);
                GameObject* ready = node(o, "ready_frame", {}, {300.0F, 330.0F});
                image(*ready, "frame:w=0.02,r=0.12", {0.5F, 0.5F, 0.55F, 1.0F});
                dress(*ready, skin_look::part::icon);
                ready->set_active(false);
                GameObject* icon = node(o, "icon", {110.0F, 130.0F}, {50.0F, 50.0F});
                image(*icon, "lock", {1.0F, 1.0F, 1.0F, 1.0F});
                dress(*icon, skin_look::part::icon);
                GameObject* gift = node(o, "gift", {-110.0F, 130.0F}, {50.0F, 50.0F});
                image(*gift, "gift", {0.95F, 0.7F, 0.2F, 1.0F});
                dress(*gift, skin_look::part::cross);
                gift->set_active(false);
                GameObject* try_bt = node(o, "try_bt", {0.0F, -140.0F}, {200.0F, 50.0F});
                image(*try_bt, "rounded:r=0.4", {0.95F, 0.6F, 0.15F, 1.0F});
                try_bt->add_component<engine::Button>();
                text(*node(*try_bt, "label", {}, {164.0F, 50.0F}), "TRY", 28.0F);
                dress(*try_bt, skin_look::part::button);
            }};
}

// The extra last item of the skin list: the house advertisement for more games.
engine::Prefab make_app_ads_icon() {
    engine::RectTransform r;
    r.size = {300.0F, 330.0F};
    return {"app_ads_icon", r, [](GameObject& o) {
                image(o, "rounded:r=0.12", {0.98F, 0.85F, 0.35F, 1.0F});
                o.add_component<engine::Button>().add_listener(
                    [] { services::Services::analytics().log_event("more_games_click"); });
                text(*node(o, "label", {}, {280.0F, 80.0F}), "MORE GAMES", 36.0F);
                // The shorter side, 300, is over 200, so the button role gives this card corners
                // of 0.12 and not the pill rounding of small buttons.
                dress(o, skin_look::part::button);
            }};
}

// A null object is passed over, but one that is there must carry an Image.
void set_sprite(GameObject* o, const std::string& sprite) {
    if (o) {
        o->get_component<engine::Image>()->sprite = sprite;
    }
}

void show_preview(GameObject* preview, const skin& s) {
    if (!preview) {
        return;
    }
    preview->get_component<engine::Image>()->color = s.style.board;
    // The names must match the children made in make_skin_icon(); a part that is not found is
    // skipped and the others are still coloured.
    const std::pair<const char*, engine::Color> parts[] = {
        {"preview_cell", s.style.cell},
        {"preview_circle", s.style.circle},
        {"preview_cross", s.style.cross},
    };
    for (const auto& [name, colour] : parts) {
        if (GameObject* part = preview->find_child(name)) {
            part->get_component<engine::Image>()->color = colour;
        }
    }
}

} // namespace

skin_list::skin_list() : skin_icon(make_skin_icon()), app_ads_icon(make_app_ads_icon()) {}

// Each run starts from new cards because fill() adds listeners: filling the same card twice would
// make one press act twice. Without a holder nothing happens.
void skin_list::build() {
    if (!holder) {
        return;
    }
    for (const auto& item : holder->children()) {
        GameObject::destroy(item.get());
    }
    auto& skins = theme_holder::skins();
    for (std::size_t i = 0; i < skins.size(); ++i) {
        GameObject* item = skin_icon.instantiate(holder);
        item->rect().scale = {1.0F, 1.0F};
        // press() parses this name, so it must be the bare index: the card of skin 12 is named
        // "12".
        item->set_name(std::to_string(i));
        fill(*item, static_cast<int>(i));
    }
    app_ads_icon.instantiate(holder)->rect().scale = {1.0F, 1.0F};
}

void skin_list::fill(GameObject& item, int index) {
    skin& s = theme_holder::skins()[static_cast<std::size_t>(index)];
    if (auto* t = label_of(item.find_child("name"))) {
        t->text = s.skin_name;
    }
    if (auto* t = label_of(item.find_child("info"))) {
        t->text = services::translate(s.info);
    }
    show_preview(item.find_child("preview"), s);
    auto* button = item.get_component<engine::Button>();
    // Every item answers a press: a locked one shakes.
    button->interactable = true;
    // The lambda refers to the card whose button holds it, and to the list, which must therefore
    // last as long as its cards. fill_skin_list_panel() sees to that by putting the list on the
    // holder itself.
    button->add_listener([this, &item] { press(item); });
    // Has to run before is_unlocked is read below.
    s.load_me();
    GameObject* lock = item.find_child("lock");
    GameObject* icon = item.find_child("icon");
    GameObject* gift = item.find_child("gift");
    GameObject* try_bt = item.find_child("try_bt");
    // The starting skin is everybody's, whatever its stored flag says.
    const bool unlocked = s.is_unlocked || index == 0;
    // skin_id is compared now, not later. With skin_id 2, card 2 gets selected_frame and the
    // selected icon, while an unlocked card 1 gets ready_frame and the plain icon. A locked card
    // skips the block and stays as the prefab made it.
    if (unlocked) {
        item.find_child(index == match::GameConstants::skin_id ? "selected_frame" : "ready_frame")
            ->set_active(true);
        lock->set_active(false);
        set_sprite(icon, index == match::GameConstants::skin_id ? unlocked_selected_skin_icon
                                                                : unlocked_skin_icon);
        set_sprite(gift, gift_unlocked);
        gift->set_active(true);
    }
    // TRY remains only on a locked card of a list that has tried set. The index is captured by
    // value, so the button of card 3 calls tried(3).
    if (unlocked || !tried) {
        try_bt->set_active(false);
    } else if (auto* b = try_bt->get_component<engine::Button>()) {
        b->add_listener([this, index] { tried(index); });
    }
}

void skin_list::press(GameObject& item) {
    int id = -1;
    const std::string& name = item.name();
    // The number must fill the whole name: "12" gives 12, while "12a" stops early and an empty
    // name sets ec. contains() comes last, so it is asked only about a number that was really
    // read.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
    if (ec != std::errc{} || end != name.data() + name.size() || !theme_holder::contains(id)) {
        Log::error("skin list item '" + name + "' names no skin of the list");
        return;
    }
    // A locked skin ends here, before chosen and before the analytics event.
    if (!Unlocked_skin_info::is_unlocked(id)) {
        Log::info("skin " + theme_holder::at(id).skin_name + " is locked");
        if (auto* clips = item.get_component<engine::Animation>()) {
            clips->play("shake");
        }
        return;
    }
    // chosen may be unset; the event is logged all the same. What follows goes by id and leaves
    // the card alone, since a build() started from chosen would destroy it.
    if (chosen) {
        chosen(id);
    }
    services::Services::analytics().log_event(services::predefined_event::select_content, "skin_id",
                                              theme_holder::at(id).skin_name);
}

skin_list& fill_skin_list_panel(GameObject* panel, std::function<void()> close) {
    GameObject* heading = kit::label(panel, "skins_title", "SKINS", {0.0F, 760.0F});
    dress(*heading, skin_look::part::label);
    heading->rect().size = {1000.0F, 130.0F};
    heading->get_component<engine::Text>()->font_size = 90.0F;
    GameObject* holder = kit::node(panel, "skin_holder", {0.0F, 40.0F}, {960.0F, 1100.0F});
    auto& grid = holder->add_component<engine::GridLayoutGroup>();
    // Three columns take 3 * 300 + 2 * 20 = 940 of the holder's 960, and three rows 3 * 330 + 2 *
    // 20 = 1030 of its 1100. That is room for nine cards, the advertisement included.
    grid.cell_size = {300.0F, 330.0F};
    grid.spacing = {20.0F, 20.0F};
    grid.constraint_count = 3;
    auto& list = holder->add_component<skin_list>();
    // No cards are made yet: the caller sets chosen and tried on the returned list and then calls
    // build().
    list.holder = holder;
    GameObject* bt = kit::button(panel, "close_skins_bt", std::move(close), {0.0F, -720.0F},
                                 {400.0F, 140.0F}, "CLOSE");
    dress(*bt, skin_look::part::button);
    bt->set_tag(engine::Input::back_tag);
    return list;
}

} // namespace ui
