// The templates of a skin, built from its style: every screen part that a skin dresses.
// Shapes are drawn by the backend from the sprite description ("ring:w=0.16,glow=1") and the
// image colour, so a skin is nothing but data.
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Animator.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/TrailRenderer.h"
#include "platform/services/Localization.h"
#include "ui/ClickButtonHandler.h"
#include "ui/end_title.h"
#include "ui/prefab_actions.h"
#include "ui/skin.h"

namespace ui {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

// The new object goes in after the children already there, an order that info_panel depends on.
GameObject* child(GameObject& parent, const std::string& name, Vec2 position, Vec2 size) {
    GameObject* o = GameObject::create(name, &parent);
    o->rect().position = position;
    o->rect().size = size;
    return o;
}

engine::Image& image(GameObject& o, const std::string& sprite, Color color) {
    auto& i = o.add_component<engine::Image>();
    i.sprite = sprite;
    i.color = color;
    return i;
}

// `value` is a term of the language tables, shown in the player's language.
engine::Text& text(GameObject& o, const std::string& value, float size, Color color,
                   const std::string& font) {
    auto& t = o.add_component<engine::Text>(services::translate(value));
    t.font_size = size;
    t.color = color;
    t.font = font;
    return t;
}

// The anchors span the whole parent; the size is set too, so that code reading rect().size finds
// 1080 by 1920.
void stretch(engine::RectTransform& r) {
    r.anchor_min = {0.0F, 0.0F};
    r.anchor_max = {1.0F, 1.0F};
    r.size = {1080.0F, 1920.0F};
}

// A skin button: a rounded plate with a label, the press effect, and `action` on press.
void make_button(GameObject& o, const skin_style& st, const std::string& font,
                 const std::string& label, float label_size,
                 std::function<void(GameObject&)> action = {}) {
    // The rounding never falls below 0.25: a style corner of 0.1 gives r=0.25, one of 0.4 stays.
    // skin_look uses the same rule for small plates, so both must change together. The object's
    // size must be set before this call, as the label's width is taken from it (520 gives 426.4).
    image(o, "rounded:r=" + sprite_number(std::max(st.corner, 0.25F)), st.button);
    auto& b = o.add_component<engine::Button>();
    // Without an action the button gets no listener here, as with the back, settings, theme and
    // undo templates.
    if (action) {
        b.add_listener([&o, action] { action(o); });
    }
    o.add_component<ClickButtonHandler>();
    // The label keeps clear of the plate's rounded ends: a long one is made smaller to fit.
    GameObject* l = child(o, "label", {}, {o.rect().size.x * 0.82F, o.rect().size.y});
    text(*l, label, label_size, st.button_text, font);
}

// Looks for the nearest prefab_actions from the object itself up to the root, at the time of the
// press. From play_again_bt that goes through card to the panel, whose builder added one. If there
// is none on the way, one is added to the object, so the caller always gets a reference and the
// next press finds it at the first step.
prefab_actions& actions_of(GameObject& o) {
    for (GameObject* p = &o; p; p = p->parent()) {
        if (auto* a = p->get_component<prefab_actions>()) {
            return *a;
        }
    }
    return o.add_component<prefab_actions>();
}

// The shape must come bare, without options, since the colon is added here. A "ring" with a stroke
// of 0.16 and glow becomes "ring:w=0.16,glow=1".
std::string mark_sprite(const std::string& shape, const skin_style& st) {
    std::string s = shape;
    s += ":w=" + sprite_number(st.stroke);
    if (st.glow) {
        s += ",glow=1";
    }
    return s;
}

// A rounded cell already has an option, so the inset follows a comma ("rounded:r=0.2,inset=0.05");
// another shape ends in the colon, and the inset comes right after it ("rect:inset=0.05"). The
// cell role in skin_look spells the same sprite, so a change here belongs there too.
std::string cell_sprite(const skin_style& st) {
    std::string s =
        st.cell_shape == "rounded" ? "rounded:r=" + sprite_number(st.corner) : st.cell_shape + ":";
    return s + (s.back() == ':' ? "" : ",") + "inset=0.05";
}

// An end-of-match card: its title, then its buttons stacked under it (NEXT LEVEL on the win
// card in level play, PLAY AGAIN, MENU).
engine::Prefab end_panel(const std::string& name, const std::string& title, Color title_color,
                         const skin_style& st, const std::string& font, bool with_next) {
    engine::RectTransform r;
    stretch(r);
    // The builder runs after this function has returned, so everything it uses is copied into it,
    // the style and the font included; references to the parameters would dangle by then.
    return {name, r, [=](GameObject& o) {
                // Has to sit on the root, where actions_of() finds it from each button of the
                // card.
                o.add_component<prefab_actions>();
                // Below the final board, which the match screen moves up over it.
                GameObject* card =
                    child(o, "card", {0.0F, -400.0F}, {860.0F, with_next ? 1040.0F : 850.0F});
                image(*card, "rounded:r=0.08", st.panel);
                // The card's height is worked out by hand from its children: 160 + 70 + 60 + 150 +
                // 150 and four gaps of 40 make 750, which leaves 100 of the 850. NEXT LEVEL adds
                // 150 and a gap, 190 in all, hence 1040. Another row needs the same addition.
                card->add_component<engine::VerticalLayoutGroup>().spacing = 40.0F;
                GameObject* t = child(*card, "title", {}, {800.0F, 160.0F});
                text(*t, title, 110.0F, title_color, font);
                // The score totals and the win streak, filled in when the card shows.
                text(*child(*card, "totals_txt", {}, {800.0F, 70.0F}), "", 40.0F, st.text, font);
                text(*child(*card, "streak_txt", {}, {800.0F, 60.0F}), "", 36.0F, st.text, font);
                if (with_next) {
                    // The win card also ends two-person matches: it names the winning side.
                    t->add_component<end_title>();
                    // In level play the way on to the next level; the controller shows it.
                    GameObject* next = child(*card, "next_level_bt", {}, {520.0F, 150.0F});
                    // Counted as the win card's way on, as play again was before it.
                    make_button(*next, st, font, "NEXT LEVEL", 60.0F,
                                [](GameObject& b) { actions_of(b).Next_Level_Click(); });
                    // make_button() has just made this child as "label"; after the renaming it can
                    // be found only by the new name.
                    next->find_child("label")->set_name("play_again_text_var");
                    next->set_active(false);
                }
                GameObject* again = child(*card, "play_again_bt", {}, {520.0F, 150.0F});
                make_button(*again, st, font, "PLAY AGAIN", 60.0F,
                            [](GameObject& b) { actions_of(b).Play_Again_Click(); });
                GameObject* menu = child(*card, "menu_bt", {}, {520.0F, 150.0F});
                make_button(*menu, st, font, "MENU", 60.0F,
                            [](GameObject& b) { actions_of(b).Back_To_Menu_Click(); });
                // The tag lets the back key press MENU, so leaving by key and by button take the
                // same way.
                menu->set_tag(engine::Input::back_tag);
            }};
}

} // namespace

// Each builder gets copies of the style, fonts and colours and none holds `this`, so a template
// does not depend on where the skin lives. The price is that later changes to style, Text_Font or
// the win line colours reach the templates only when this runs again; it then replaces them all.
void skin::build_templates() {
    const skin_style st = style;
    const std::string font = Text_Font;
    // Icons are glyphs that every skin's face may not have.
    const std::string icon_font = "DejaVuSans-Bold";
    // Local copies, so that the builders can capture the colours by value without capturing the
    // skin.
    const Color circle_line = circle_win_line_color;
    const Color cross_line = cross_win_line_color;

    blank = {"blank", {}, [st](GameObject& cell) {
                 image(cell, cell_sprite(st), st.cell);
                 cell.add_component<engine::Button>();
             }};
    cross_prefab = {"cross", {}, [st](GameObject& mark) {
                        image(mark, mark_sprite(st.cross_shape, st), st.cross);
                    }};
    circle_prefab = {"circle", {}, [st](GameObject& mark) {
                         image(mark, mark_sprite(st.circle_shape, st), st.circle);
                     }};
    // The same 44 by 44 as the grid cells of the selector's illustration row, where a mark of this
    // size fits without scaling.
    engine::RectTransform small;
    small.size = {44.0F, 44.0F};
    circle_in_win_line = {"circle_in_win_line", small, [st](GameObject& mark) {
                              image(mark, mark_sprite(st.circle_shape, st), st.circle);
                          }};

    // The turn selector: a plate, the gliding marker, the cross and circle indicators, and the
    // level block (level label, the marks-in-a-row illustration and its line, the highlight).
    engine::RectTransform sel;
    // The selector reaches from -160 to 160. The plate takes -45 to 145 and the level block -160
    // to -50, so only 5 units lie between them.
    sel.size = {900.0F, 320.0F};
    selector = {
        "selector", sel, [st, font, circle_line](GameObject& o) {
            GameObject* plate = child(o, "plate", {0.0F, 50.0F}, {520.0F, 190.0F});
            image(*plate, "rounded:r=0.5", Color{st.panel.r, st.panel.g, st.panel.b, 0.7F});
            // The marker starts at 130, on the circle's indicator, and the loop below lights only
            // the circle's highlight. The two must agree, or the selector would first show one
            // side marked and the other lit.
            GameObject* marker = child(o, "marker", {130.0F, 50.0F}, {176.0F, 176.0F});
            image(*marker, "ring:w=0.07", st.text);
            marker->add_component<engine::ParticleSystem>().play_on_awake = true;
            for (bool cross : {true, false}) {
                GameObject* side = child(o, cross ? "x_selector" : "o_selector",
                                         {cross ? -130.0F : 130.0F, 50.0F}, {150.0F, 150.0F});
                // The glow is made before the icon so that it lies behind it. The level block has
                // a child named "highlight" too, so look each one up from its own parent.
                GameObject* glow = child(*side, "highlight", {}, {200.0F, 200.0F});
                image(*glow, "glow", cross ? st.cross : st.circle);
                glow->set_active(!cross);
                GameObject* icon = child(*side, "icon", {}, {110.0F, 110.0F});
                image(*icon, mark_sprite(cross ? st.cross_shape : st.circle_shape, st),
                      cross ? st.cross : st.circle);
            }
            GameObject* level = child(o, "level_block", {0.0F, -105.0F}, {900.0F, 110.0F});
            // The glow after a level up lies under the label, faint enough to keep it legible.
            GameObject* highlight = child(*level, "highlight", {0.0F, 20.0F}, {420.0F, 120.0F});
            Color faint = circle_line;
            faint.a = 0.25F;
            image(*highlight, "glow", faint);
            highlight->set_active(false);
            GameObject* label = child(*level, "level_txt", {0.0F, 20.0F}, {400.0F, 70.0F});
            text(*label, "", 52.0F, st.text, font);
            // The clip is only registered here; whoever plays it must use exactly this name.
            auto& bump = label->add_component<engine::Animation>();
            bump.add_clip("level_up_selector", 0.7F, engine::ClipEffect::pulse);
            // With cells of 44 and gaps of 12, n marks take 56n - 12 units, so twelve fill the 660
            // exactly.
            GameObject* row =
                child(*level, "panel_win_line_circle", {0.0F, -40.0F}, {660.0F, 44.0F});
            auto& grid = row->add_component<engine::GridLayoutGroup>();
            grid.cell_size = {44.0F, 44.0F};
            grid.spacing = {12.0F, 0.0F};
            // Placed and sized like the row of marks, so that the line's coordinates match theirs.
            // It stays hidden until it is activated.
            GameObject* line = child(*level, "win_line", {0.0F, -40.0F}, {660.0F, 44.0F});
            auto& lr = line->add_component<engine::LineRenderer>();
            lr.width = 6.0F;
            lr.color = circle_line;
            line->set_active(false);
            o.add_component<engine::Animation>().add_clip("ui_in_skin_change", 0.5F,
                                                          engine::ClipEffect::appear);
        }};

    engine::RectTransform board_rect;
    board_rect.size = {900.0F, 900.0F};
    // The grid gets no cell size or spacing here, unlike those of the selector and the rules
    // panel; they depend on the board that is laid out in it.
    game_board = {"game_board", board_rect, [st](GameObject& o) {
                      image(o, "rounded:r=0.04", st.board);
                      o.add_component<engine::GridLayoutGroup>();
                      o.add_component<engine::Animation>().add_clip("undo_board_animation", 0.4F,
                                                                    engine::ClipEffect::shake);
                  }};
    // Shares the board's 900 by 900 rect, so a point on the line has the same coordinates as on
    // the board. The winning particles take the circle's line colour and the losing ones the
    // cross's, in keeping with the titles of the win and loss cards.
    board_win_line = {"board_win_line", board_rect, [st, circle_line, cross_line](GameObject& o) {
                          auto& line = o.add_component<engine::LineRenderer>();
                          line.width = 26.0F;
                          line.color = circle_line;
                          GameObject* win = child(o, "win_particle", {}, {60.0F, 60.0F});
                          win->add_component<engine::ParticleSystem>().start_color = circle_line;
                          win->get_component<engine::ParticleSystem>()->play_on_awake = true;
                          GameObject* lose = child(o, "lose_particle", {}, {60.0F, 60.0F});
                          lose->add_component<engine::ParticleSystem>().start_color = cross_line;
                          lose->get_component<engine::ParticleSystem>()->play_on_awake = true;
                          // The trail is 34 wide against the line's 26, so it shows 4 units on
                          // either side of it.
                          GameObject* head = child(o, "head", {}, {70.0F, 70.0F});
                          auto& trail = head->add_component<engine::TrailRenderer>();
                          trail.width = 34.0F;
                          image(*head, "glow", Color{1.0F, 1.0F, 1.0F, 0.9F});
                          (void)st;
                      }};

    engine::RectTransform full;
    stretch(full);
    // The image colour is the pattern's first colour and c2 its second. The background role in
    // skin_look builds the same string, and the two have to stay alike.
    background = {"background", full, [st](GameObject& o) {
                      image(o, st.background_pattern + ":c2=" + sprite_colour(st.background2),
                            st.background);
                  }};

    engine::RectTransform icon_rect;
    icon_rect.size = {150.0F, 120.0F};
    // The icon font matters again when skin_look dresses such a button: without keep_face the
    // button role would give the label the skin's own face.
    back_icon = {"back_bt", icon_rect, [st, icon_font](GameObject& o) {
                     make_button(o, st, icon_font, "\u25C0", 60.0F);
                     o.set_tag(engine::Input::back_tag);
                 }};
    settings_icon = {"settings_bt", icon_rect, [st, icon_font](GameObject& o) {
                         make_button(o, st, icon_font, "\u2699", 70.0F);
                     }};
    change_theme_bt = {"change_theme_bt", icon_rect, [st, icon_font](GameObject& o) {
                           make_button(o, st, icon_font, "\u25D0", 70.0F);
                       }};
    engine::RectTransform undo_rect;
    undo_rect.size = {220.0F, 120.0F};
    undo_bt = {"undo_bt", undo_rect,
               [st, font](GameObject& o) { make_button(o, st, font, "UNDO", 48.0F); }};
    // The object's name is undo_bt_reward, unlike the field's, and lookups by name need the
    // former. The longer label has a smaller size, 42 against 48, for the same 180.4 units of
    // width.
    undo_reward_bt = {"undo_bt_reward", undo_rect,
                      [st, font](GameObject& o) { make_button(o, st, font, "+1 UNDO", 42.0F); }};
    // Only the plate of a button, with neither press nor label. It repeats the corner rule of
    // make_button() so that it looks the same beside real buttons.
    blank_bt_image = {"blank_bt_image", undo_rect, [st](GameObject& o) {
                          image(o, "rounded:r=" + sprite_number(std::max(st.corner, 0.25F)),
                                st.button);
                      }};

    // Only the win card is made with the next-level button and the end_title component.
    win_panel = end_panel("win_panel", "WIN!", st.circle, st, font, true);
    lose_panel = end_panel("lose_panel", "LOSS", st.cross, st, font, false);
    draw_panel = end_panel("draw_panel", "DRAW", st.text, st, font, false);

    skin_unlock_panel = {
        "skin_unlock_panel", full, [st, font](GameObject& o) {
            o.add_component<prefab_actions>();
            // The state is named unlock_skin_panel, not after the panel itself.
            o.add_component<engine::Animator>().add_state("unlock_skin_panel");
            // This card has no layout group, so its children are placed by hand: title 210 to 350,
            // USE IT NOW -115 to 35, LATER -315 to -165, within -450 to 450.
            GameObject* card = child(o, "card", {}, {860.0F, 900.0F});
            image(*card, "rounded:r=0.08", st.panel);
            GameObject* t = child(*card, "title", {0.0F, 280.0F}, {800.0F, 140.0F});
            text(*t, "NEW SKIN!", 100.0F, st.circle, font);
            // A child of the panel and not of the card, yet level with the title, because the card
            // sits at the panel's centre. If the card moves, this has to move with it.
            GameObject* fx = child(o, "unlock_particles", {0.0F, 280.0F}, {400.0F, 200.0F});
            auto& burst = fx->add_component<engine::ParticleSystem>();
            burst.start_color = st.circle;
            // One burst for each showing, not a steady stream.
            burst.loop = false;
            GameObject* use = child(*card, "use_skin_bt", {0.0F, -40.0F}, {520.0F, 150.0F});
            make_button(*use, st, font, "USE IT NOW", 56.0F,
                        [](GameObject& b) { actions_of(b).change_theme(); });
            GameObject* ok = child(*card, "ok_bt", {0.0F, -240.0F}, {520.0F, 150.0F});
            make_button(*ok, st, font, "LATER", 56.0F,
                        [](GameObject& b) { actions_of(b).new_skin_bt_ok(); });
        }};

    // The rules panel: the illustration row sits in the second child of its first child.
    info_panel = {"info_panel", full, [st, font](GameObject& o) {
                      o.add_component<prefab_actions>();
                      GameObject* box = child(o, "info_box", {}, {860.0F, 760.0F});
                      image(*box, "rounded:r=0.08", st.panel);
                      GameObject* t = child(*box, "title", {0.0F, 250.0F}, {800.0F, 120.0F});
                      text(*t, "HOW TO WIN", 80.0F, st.text, font);
                      // Has to remain the second child of the box, right after the title, because
                      // the row is found by its place. Eleven marks take 11 * 56 + 10 * 10 = 716
                      // of the 780 units; twelve would need 782.
                      GameObject* row = child(*box, "marks_row", {0.0F, 90.0F}, {780.0F, 60.0F});
                      auto& grid = row->add_component<engine::GridLayoutGroup>();
                      grid.cell_size = {56.0F, 56.0F};
                      grid.spacing = {10.0F, 0.0F};
                      GameObject* m = child(*box, "marks_txt_var", {0.0F, -40.0F}, {800.0F, 80.0F});
                      text(*m, "Get @ in a row to win", 54.0F, st.text, font);
                      GameObject* ok = child(*box, "info_ok_bt", {0.0F, -230.0F}, {400.0F, 150.0F});
                      make_button(*ok, st, font, "OK", 64.0F, [](GameObject& b) {
                          // Climbs from the button through info_box to the object named
                          // "info_panel", so the instance must keep that name. Under another name
                          // the climb ends at the root.
                          GameObject* panel = &b;
                          while (panel->parent() && panel->name() != "info_panel") {
                              panel = panel->parent();
                          }
                          // Hands over the object that the panel was put in, or the panel itself
                          // when it has no parent, so the argument is never null.
                          actions_of(b).random_player(panel->parent() ? panel->parent() : panel);
                      });
                      ok->set_tag(engine::Input::back_tag);
                  }};
}

} // namespace ui
