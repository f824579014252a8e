#pragma once

#include "platform/engine/Vec2.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

// What an image's sprite text asks for: a shape and its parameters, "ring:w=0.16,glow=1".
// Every look of the game is drawn from these, so no picture files exist.
struct SpriteSpec {
    std::string shape;
    std::map<std::string, std::string> params;

    float number(const std::string& key, float fallback) const;
    // A second colour "c2=rrggbb", or `fallback`.
    engine::Color color(const std::string& key, engine::Color fallback) const;
    // "none" draws nothing; an empty sprite is a plain rectangle.
    bool draws_nothing() const { return shape == "none"; }
};

SpriteSpec parse_sprite(std::string_view text);

// The corner radius, as a share of the shorter side, of a shape that fills its whole rectangle
// but for rounded corners (a plain rectangle: 0); nullopt for every other shape.
std::optional<float> filled_corner(const SpriteSpec& sprite);

// A picture in memory: width x height pixels of straight (not premultiplied) RGBA, one
// 32-bit value per pixel, bytes R, G, B, A in memory order.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool opaque = false; // every alpha is 255: the picture can be copied without blending

    engine::Color at(int x, int y) const;
};

// Draws a sprite at a pixel size in the given colour, anti-aliased.
Pixels rasterize(const SpriteSpec& sprite, int width, int height, engine::Color color);

} // namespace sdl
