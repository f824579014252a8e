/*
 * Checks the picture helpers on small images built in memory: PNG and base64 round trips, the
 * square thumbnail, and the decoding of portraits that arrive as base64 text. Malformed input has
 * to come back as a refusal, not as a damaged picture.
 */
#include "platform/engine/Picture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(Picture, PngRoundTripKeepsEveryPixel) {
    engine::Picture p{3, 2, {}};
    // The 24 bytes run from 0 to 23 * 11 = 253, all different and within a byte, so a swapped
    // channel, pixel or row would show. Alpha varies too.
    for (int i = 0; i < 3 * 2 * 4; ++i) {
        p.rgba.push_back(static_cast<std::uint8_t>(i * 11));
    }
    auto png = engine::encode_png(p);
    ASSERT_TRUE(png);
    auto back = engine::decode_png(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, p.rgba);
    // A 2 x 2 picture needs 16 bytes, so three must be refused.
    EXPECT_FALSE(engine::encode_png(engine::Picture{2, 2, {1, 2, 3}}));
}

TEST(Picture, Base64IsExactOrRefused) {
    // Lengths 0 to 4 cover each padding case: "a" ends in two signs, "ab" in one, "abc" in none.
    // The explicit length 3 keeps the string from ending at its leading zero byte.
    for (const std::string& bytes :
         std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
        auto text = engine::base64_encode(bytes);
        auto back = engine::base64_decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, bytes);
    }
    // Wrong length, data after padding, too much padding, white space, leading padding and a
    // character outside the alphabet.
    for (const char* bad : {"abc", "ab=c", "a===", "ab c", "ab\ncd==", "=abc", "ab*d"}) {
        EXPECT_FALSE(engine::base64_decode(bad)) << bad;
    }
}

// The centre square is kept and averaged down; transparent pixels lend no colour.
TEST(Picture, ThumbnailTakesTheCentreSquare) {
    engine::Picture wide{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
    // Rows are four pixels wide with four bytes each, so pixel (1, 1) starts at byte (1 * 4 + 1) *
    // 4 = 20.
    auto set = [&wide](int x, int y, std::uint8_t r, std::uint8_t a) {
        auto* q = &wide.rgba[(static_cast<std::size_t>(y) * 4 + x) * 4];
        q[0] = r;
        q[3] = a;
    };
    for (int y = 0; y < 2; ++y) {
        set(0, y, 50, 255);  // cut away
        set(1, y, 200, 255); // centre
        set(2, y, 100, 0);   // centre, transparent
        set(3, y, 50, 255);  // cut away
    }
    auto t = engine::square_thumbnail(wide, 1);
    ASSERT_EQ(t.rgba.size(), 4u);
    // Two opaque pixels of red 200 and two clear ones of red 100: a plain mean would give 150,
    // weighting by alpha gives 200. Alpha itself averages to 127.5, rounded up to 128.
    EXPECT_EQ(t.rgba[0], 200);
    EXPECT_EQ(t.rgba[3], 128);
}

// A portrait from elsewhere is decoded only up to 256 a side (refused from its header before
// any pixel is allocated) and kept at no more than the game's own 128 x 128.
TEST(Picture, APortraitIsBoundedBeforeDecodingAndScaledDownAfter) {
    auto png_of = [](int width, int height) {
        engine::Picture p{width, height,
                          std::vector<std::uint8_t>(std::size_t(width) * height * 4, 77)};
        return engine::base64_encode(*engine::encode_png(p));
    };
    struct Case {
        int width, height;
        int kept_side; // 0: refused
    };
    // 256 is the last side accepted and 257 the first refused, even at one pixel high, so the
    // limit holds for each side and not for the area.
    for (const Case& c : {Case{1, 1, 1}, Case{128, 128, 128}, Case{256, 256, 128},
                          Case{256, 100, 128}, Case{257, 1, 0}, Case{2048, 2048, 0}}) {
        auto portrait = engine::decode_portrait(png_of(c.width, c.height));
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        ASSERT_EQ(portrait.ok(), c.kept_side > 0) << what;
        if (portrait) {
            // A 1 x 1 portrait stays at 1: small ones are not enlarged.
            EXPECT_EQ(portrait->width, std::min(c.kept_side, c.width)) << what;
            EXPECT_LE(portrait->rgba.size(), std::size_t(128 * 128 * 4)) << what;
        }
    }
    EXPECT_FALSE(engine::decode_portrait("not base64"));
}

} // namespace
