/*
 * Looks up the screen's pixel size in a fixed table and spreads the menu's side buttons by the x
 * offset found there. In "MenuScene" the lookup and the placing are repeated at each update, so a
 * position set elsewhere does not last. A size without a row leaves the objects as they are.
 */
#include "ui/menuscaller.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"

namespace ui {

std::optional<float> menuscaller::offset_for(int w, int h, bool* wide) {
    struct Row {
        int w;
        int h;
        float a;
        bool wide;
    };
    static constexpr Row rows[] = {
        {1440, 2560, 4.4F, false}, {1440, 2960, 3.764F, false}, {1312, 2560, 4.0F, false},
        {1080, 2040, 4.0F, false}, {1080, 1920, 4.0F, false},   {800, 1280, 4.83F, false},
        {720, 1280, 4.5F, false},  {600, 1024, 4.8F, false},    {540, 960, 4.42F, false},
        {480, 800, 4.4F, false},   {480, 854, 4.4F, false},     {360, 640, 4.4F, false},
        {320, 480, 4.4F, false},   {1536, 2048, 5.6F, true},    {1024, 1280, 5.6F, true},
        {768, 1024, 5.6F, true},   {600, 800, 5.6F, true},
    };
    // The match is exact and the rows are portrait: 1080 by 1920 gives 4.0, while 1920 by 1080
    // finds no row. `wide` is written on a match alone, so the caller sets its own default first.
    for (const Row& r : rows) {
        if (r.w == w && r.h == h) {
            if (wide) {
                *wide = r.wide;
            }
            return r.a;
        }
    }
    return std::nullopt;
}

void menuscaller::update() {
    if (engine::SceneManager::active_scene().name() != "MenuScene") {
        return;
    }
    bool wide = false;
    auto a = offset_for(engine::Screen::width(), engine::Screen::height(), &wide);
    if (!a) {
        return;
    }
    constexpr float y = 8.69F;
    // An offset of 4.0 puts the arrows at x = -4 and the sound options at x = 4, at one height.
    for (engine::GameObject* o : {ArrowHome, ArrowHome2}) {
        if (o) {
            o->rect().position = {-*a, y};
        }
    }
    for (engine::GameObject* o : {soundoption, soundoption2, soundoption3}) {
        if (o) {
            o->rect().position = {*a, y};
        }
    }
    if (wide && gamebg) {
        gamebg->rect().scale = {1.4F, 1.0F};
    }
    // On the reference screen the first arrow is placed by its world position (-4, 8.69),
    // which is its local position under a root.
    if (engine::Screen::width() == 1080 && engine::Screen::height() == 1920 && ArrowHome &&
        !ArrowHome->parent()) {
        ArrowHome->rect().position = {-4.0F, y};
    }
}

} // namespace ui
