// The procedural art and sound the backend makes from skin data.
#include "platform/sdl/ShapeRaster.h"
#include "platform/sdl/Synth.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The shape name stands before the colon and the parameters follow as key=value pairs split by
// commas. Each getter takes the value to use when its key is absent.
TEST(SpriteSpec, ReadsShapeAndParameters) {
    sdl::SpriteSpec sprite = sdl::parse_sprite("ring:w=0.2,glow=1,c2=ff0080");
    EXPECT_EQ(sprite.shape, "ring");
    EXPECT_FLOAT_EQ(sprite.number("w", 0.0F), 0.2F);
    EXPECT_FLOAT_EQ(sprite.number("missing", 7.0F), 7.0F);
    // Two hex digits make one channel: ff is 255 / 255 = 1 for red, and 00 gives 0 for green.
    engine::Color c2 = sprite.color("c2", {});
    EXPECT_FLOAT_EQ(c2.r, 1.0F);
    EXPECT_FLOAT_EQ(c2.g, 0.0F);
    EXPECT_EQ(sdl::parse_sprite("rect").params.size(), 0U);
    // A broken parameter falls back instead of failing.
    EXPECT_FLOAT_EQ(sdl::parse_sprite("ring:w=wide").number("w", 0.16F), 0.16F);
}

// Which shapes fill their rectangle but for rounded corners (and how round), which lets a
// cached board be copied without blending.
TEST(SpriteSpec, FilledCornerOfOpaqueRectanglesOnly) {
    struct Case {
        const char* sprite;
        // Empty when the shape does not fill its rectangle, which differs from 0, a filled
        // rectangle with square corners.
        std::optional<float> corner;
    };
    // An empty description counts as a plain rectangle, and "board" and "button" bring their own
    // default radius. An inset or a glow rules a rounded shape out, even though its radius is
    // given.
    for (const Case& c : {Case{"", 0.0F},
                          {"rect", 0.0F},
                          {"rounded:r=0.04", 0.04F},
                          {"board", 0.04F},
                          {"button", 0.3F},
                          {"rounded:r=0.2,inset=0.05", {}},
                          {"rounded:r=0.2,glow=1", {}},
                          {"disc", {}},
                          {"ring:w=0.2", {}},
                          {"gradient:c2=ffffff", {}}}) {
        EXPECT_EQ(sdl::filled_corner(sdl::parse_sprite(c.sprite)), c.corner) << c.sprite;
    }
    // Every pixel outside the corner squares of such a shape is fully opaque.
    engine::Color ink{0.2F, 0.3F, 0.4F, 1.0F};
    // The ink itself has alpha 1, so a lower alpha in the result can come only from the shape.
    sdl::Pixels board = sdl::rasterize(sdl::parse_sprite("rounded:r=0.04"), 300, 200, ink);
    // The radius is a fraction of the shorter side: 0.04 * 200 = 8, plus one pixel for the
    // softened edge, so 9 by 9 squares are left out at the corners. The straight edges are still
    // checked.
    int m = static_cast<int>(std::ceil(0.04F * 200.0F)) + 1;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            bool corner = (x < m || x >= 300 - m) && (y < m || y >= 200 - m);
            if (!corner) {
                ASSERT_FLOAT_EQ(board.at(x, y).a, 1.0F) << x << "," << y;
            }
        }
    }
}

// Where the mark shapes have ink: a ring is hollow, a cross crosses in the middle, a disc is
// full; all stay inside their square.
TEST(Rasterize, MarkShapesCoverWhereTheyShould) {
    engine::Color red{1.0F, 0.0F, 0.0F, 1.0F};
    auto alpha = [](const sdl::Pixels& p, int x, int y) { return p.at(x, y).a; };
    sdl::Pixels ring = sdl::rasterize(sdl::parse_sprite("ring:w=0.16"), 100, 100, red);
    EXPECT_LT(alpha(ring, 50, 50), 0.05F);
    // 35 pixels above the centre lies on the ring's band, while the centre itself is in the hole.
    EXPECT_GT(alpha(ring, 50, 50 - 35), 0.95F);
    sdl::Pixels cross = sdl::rasterize(sdl::parse_sprite("cross:w=0.16"), 100, 100, red);
    EXPECT_GT(alpha(cross, 50, 50), 0.95F);
    // The arms run diagonally, so a point straight above the centre falls between them.
    EXPECT_LT(alpha(cross, 50, 10), 0.05F);
    sdl::Pixels disc = sdl::rasterize(sdl::parse_sprite("disc"), 100, 100, red);
    EXPECT_GT(alpha(disc, 50, 50), 0.95F);
    // Two opposite corners stand for the outside of each mark. Since those pixels are see-through,
    // the picture must not be flagged opaque.
    for (const auto* p : {&ring, &cross, &disc}) {
        EXPECT_LT(alpha(*p, 0, 0), 0.05F);
        EXPECT_LT(alpha(*p, 99, 99), 0.05F);
        EXPECT_FALSE(p->opaque);
    }
    sdl::Pixels plain = sdl::rasterize(sdl::parse_sprite(""), 10, 10, red);
    EXPECT_TRUE(plain.opaque);
    EXPECT_FLOAT_EQ(plain.at(5, 5).r, 1.0F);
    EXPECT_TRUE(sdl::rasterize(sdl::parse_sprite("none"), 10, 10, red).at(5, 5).a == 0.0F);
}

// Root mean square of the samples, so that positive and negative swings do not cancel out: 600 and
// -800 give sqrt((360000 + 640000) / 2), about 707. An empty sound gives 0 instead of dividing by
// zero.
double loudness(const sdl::Sound& s) {
    double sum = 0.0;
    for (auto v : s.samples) {
        sum += static_cast<double>(v) * v;
    }
    return s.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.samples.size()));
}

TEST(Synthesize, DescriptionsGiveAudibleSoundsOfTheirLength) {
    struct Case {
        const char* description;
        double min_seconds;
        double max_seconds;
        bool loops;
    };
    // The bounds leave some room around the expected length. For the music, 120 beats a minute is
    // 0.5 seconds a beat, so two bars of four beats last 4 seconds. Only music is expected to
    // loop.
    const Case cases[] = {
        {"tone wave=square freq=660 length=0.1", 0.09, 0.12, false},
        {"tone wave=sine freq=523 notes=0/4/7/12 step=0.1 length=0.2", 0.6, 0.7, false},
        {"tone wave=noise freq=400 length=0.5", 0.45, 0.55, false},
        {"music wave=triangle tempo=120 root=60 scale=minor pattern=0/2/4 bars=2 drums=1", 3.9, 4.1,
         true},
        {"o_put", 0.05, 0.2, false}, // a bare name still sounds
    };
    for (const Case& c : cases) {
        sdl::Sound s = sdl::synthesize(c.description);
        EXPECT_GE(s.seconds(), c.min_seconds) << c.description;
        EXPECT_LE(s.seconds(), c.max_seconds) << c.description;
        EXPECT_EQ(s.loops, c.loops) << c.description;
        EXPECT_GT(loudness(s), 500.0) << c.description;
        EXPECT_EQ(s.samples.size() % 2, 0U);
    }
}

TEST(Synthesize, DifferentSkinsSoundDifferent) {
    sdl::Sound a = sdl::synthesize("tone wave=sine freq=660 length=0.1");
    sdl::Sound b = sdl::synthesize("tone wave=square freq=330 length=0.1");
    // Equal lengths are required first, so the difference checked next must lie in the sample
    // values and not merely in the duration.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_NE(a.samples, b.samples);
}

} // namespace
