#include "ui/theme_holder.h"

#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"

namespace ui {

namespace {

skin make_classic() {
    skin s;
    s.skin_name = "Classic";
    s.asset_name = "skin_classic";
    s.blank = {"blank", {}, [](engine::GameObject& cell) {
                   cell.add_component<engine::Image>().sprite = "cell";
                   cell.add_component<engine::Button>();
               }};
    s.cross_prefab = {"cross", {}, [color = s.cross_color](engine::GameObject& mark) {
                          auto& image = mark.add_component<engine::Image>();
                          image.sprite = "cross";
                          image.color = color;
                      }};
    s.circle_prefab = {"circle", {}, [color = s.circle_color](engine::GameObject& mark) {
                           auto& image = mark.add_component<engine::Image>();
                           image.sprite = "circle";
                           image.color = color;
                       }};
    return s;
}

} // namespace

std::vector<skin>& theme_holder::skins() {
    static std::vector<skin> all = {make_classic()};
    return all;
}

skin& theme_holder::at(int index) {
    auto& all = skins();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) {
        return all.front();
    }
    return all[static_cast<std::size_t>(index)];
}

} // namespace ui
