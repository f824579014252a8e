// Every skin keeps its screens legible: the contrast of each text and background pair the
// screens use meets 4.5:1 (WCAG AA for text), pressable plates and marks stand out from what
// they sit on by 3:1, and the cells from their board. Computed from the shipped data files.
#include "platform/engine/Engine.h"
#include "ui/skin.h"
#include "ui/theme_holder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Color;

float channel(float v) {
    return v <= 0.04045F ? v / 12.92F : std::pow((v + 0.055F) / 1.055F, 2.4F);
}

float luminance(Color c) {
    return 0.2126F * channel(c.r) + 0.7152F * channel(c.g) + 0.0722F * channel(c.b);
}

float contrast(Color a, Color b) {
    float la = luminance(a);
    float lb = luminance(b);
    return (std::max(la, lb) + 0.05F) / (std::min(la, lb) + 0.05F);
}

// `top` seen over `below` at its own opacity.
Color over(Color top, Color below) {
    auto mix = [&](float t, float b) { return t * top.a + b * (1.0F - top.a); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1.0F};
}

TEST(Contrast, RatiosFollowTheDefinition) {
    EXPECT_NEAR(contrast({0, 0, 0, 1}, {1, 1, 1, 1}), 21.0F, 0.01F);
    EXPECT_NEAR(contrast({1, 1, 1, 1}, {1, 1, 1, 1}), 1.0F, 0.001F);
    // #777777 on white is the textbook case just under 4.5.
    float grey = 0x77 / 255.0F;
    EXPECT_NEAR(contrast({grey, grey, grey, 1}, {1, 1, 1, 1}), 4.48F, 0.01F);
}

struct Pair {
    const char* what;
    Color (*front)(const ui::skin_style&);
    Color (*back)(const ui::skin_style&);
    float minimum;
};

const std::vector<Pair>& pairs() {
    using S = ui::skin_style;
    static const std::vector<Pair> all = {
        // Titles, captions and values on the backdrop (its top and bottom colours).
        {"text on background", [](const S& s) { return s.text; },
         [](const S& s) { return s.background; }, 4.5F},
        {"text on background2", [](const S& s) { return s.text; },
         [](const S& s) { return s.background2; }, 4.5F},
        // Cards: end panels, the rules panel, the skin list's items, the current level.
        {"text on panel", [](const S& s) { return s.text; }, [](const S& s) { return s.panel; },
         4.5F},
        {"button text on button", [](const S& s) { return s.button_text; },
         [](const S& s) { return s.button; }, 4.5F},
        // A text input's hint, faded on its card (and typed text, at full strength, beside it).
        {"hint on card",
         [](const S& s) {
             Color hint = s.text;
             hint.a = 0.75F;
             return over(hint, s.panel);
         },
         [](const S& s) { return s.panel; }, 4.5F},
        // Side-coloured titles ("CIRCLES WIN!", "NEW SKIN!") on a card.
        {"circle text on panel", [](const S& s) { return s.circle; },
         [](const S& s) { return s.panel; }, 4.5F},
        {"cross text on panel", [](const S& s) { return s.cross; },
         [](const S& s) { return s.panel; }, 4.5F},
        // A locked level's number on its see-through plate.
        {"text on locked level", [](const S& s) { return s.text; },
         [](const S& s) {
             Color plate = s.panel;
             plate.a = 0.55F;
             return over(plate, s.background);
         },
         4.5F},
        {"text on locked level (bottom)", [](const S& s) { return s.text; },
         [](const S& s) {
             Color plate = s.panel;
             plate.a = 0.55F;
             return over(plate, s.background2);
         },
         4.5F},
        // Pictures and plates.
        {"circle on cell", [](const S& s) { return s.circle; }, [](const S& s) { return s.cell; },
         3.0F},
        {"cross on cell", [](const S& s) { return s.cross; }, [](const S& s) { return s.cell; },
         3.0F},
        {"button on background", [](const S& s) { return s.button; },
         [](const S& s) { return s.background; }, 3.0F},
        {"button on background2", [](const S& s) { return s.button; },
         [](const S& s) { return s.background2; }, 3.0F},
        {"button on panel", [](const S& s) { return s.button; }, [](const S& s) { return s.panel; },
         3.0F},
        // The cells are told from the board they sit on (the gaps between them help too).
        {"cell on board", [](const S& s) { return s.cell; }, [](const S& s) { return s.board; },
         1.5F},
    };
    return all;
}

void expect_legible(const ui::skin& look) {
    for (const Pair& pair : pairs()) {
        float ratio = contrast(pair.front(look.style), pair.back(look.style));
        EXPECT_GE(ratio, pair.minimum) << look.skin_name << ": " << pair.what;
    }
}

TEST(Contrast, EveryShippedSkinIsLegibleOnEveryScreen) {
    engine::Engine engine;
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(ui::theme_holder::default_folder())) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    ASSERT_EQ(files.size(), 8U);
    for (const auto& file : files) {
        auto look = ui::theme_holder::load_file(file);
        ASSERT_TRUE(look) << look.error();
        expect_legible(*look);
    }
}

TEST(Contrast, TheBuiltInLookIsLegibleToo) {
    expect_legible(ui::skin::builtin());
}

} // namespace
