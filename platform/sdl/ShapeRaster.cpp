/*
 * Parses a text such as shape:key=value,key=value into a SpriteSpec and draws it as RGBA pixels of
 * a requested size. rasterize deals first with blank sprites, patterned backgrounds and the radial
 * glow; for the rest it gets an inside-test from shape_of and samples it for each pixel's
 * coverage, which ends up in alpha. The lengths r, w and inset are shares of the picture's shorter
 * side, so one spec suits many sizes. The tests use a centred frame with y up, while pixel rows
 * run downwards.
 */
#include "platform/sdl/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace sdl {

using engine::Color;

float SpriteSpec::number(const std::string& key, float fallback) const {
    auto it = params.find(key);
    if (it == params.end()) {
        return fallback;
    }
    try {
        // std::stof reads a leading number and ignores what follows, so "0.3x" gives 0.3. Text
        // without a number, or one out of range, throws and gives the fallback.
        return std::stof(it->second);
    } catch (const std::exception&) {
        return fallback;
    }
}

Color SpriteSpec::color(const std::string& key, Color fallback) const {
    auto it = params.find(key);
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    // Requires a length of six and three pairs read as hex; "ff8000" becomes 1, 0.502, 0 with
    // alpha 1. A missing or malformed value gives the fallback.
    if (it == params.end() || it->second.size() != 6 ||
        std::sscanf(it->second.c_str(), "%2x%2x%2x", &r, &g, &b) != 3) {
        return fallback;
    }
    return {static_cast<float>(r) / 255.0F, static_cast<float>(g) / 255.0F,
            static_cast<float>(b) / 255.0F, 1.0F};
}

SpriteSpec parse_sprite(std::string_view text) {
    SpriteSpec sprite;
    auto colon = text.find(':');
    // Without a colon the position is npos, so the whole text becomes the shape name.
    sprite.shape = std::string(text.substr(0, colon));
    if (colon == std::string_view::npos) {
        return sprite;
    }
    std::string_view rest = text.substr(colon + 1);
    // "cell:r=0.2,glow=1" leaves the shape cell with r set to 0.2 and glow to 1. An item without
    // an equals sign is dropped, and a repeated key keeps its last value.
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        auto eq = item.find('=');
        if (eq != std::string_view::npos) {
            sprite.params[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
        }
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return sprite;
}

namespace {

bool rounded_shape(const std::string& k) {
    return k == "rounded" || k == "button" || k == "cell" || k == "board";
}

// The corner radius of a rounded shape, as a share of the shorter side.
float corner_of(const SpriteSpec& sprite) {
    const std::string& k = sprite.shape;
    return sprite.number("r", k == "button" ? 0.3F : k == "board" ? 0.04F : 0.18F);
}

} // namespace

// Answers for shapes that are a plain filled rectangle, square or rounded, with the corner radius
// as a share of the shorter side. An inset, a glow or another shape name gives nullopt. An empty
// name counts as a rectangle, but an unknown one does not, although shape_of fills the whole
// picture for it.
std::optional<float> filled_corner(const SpriteSpec& sprite) {
    const std::string& k = sprite.shape;
    if (sprite.number("inset", 0.0F) != 0.0F || sprite.number("glow", 0.0F) > 0.0F) {
        return std::nullopt;
    }
    if (k.empty() || k == "rect" || k == "panel") {
        return 0.0F;
    }
    if (rounded_shape(k)) {
        return corner_of(sprite);
    }
    return std::nullopt;
}

Color Pixels::at(int x, int y) const {
    // Points outside the picture read as transparent black, so a caller may sample past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0.0F, 0.0F, 0.0F, 0.0F};
    }
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return {p[0] / 255.0F, p[1] / 255.0F, p[2] / 255.0F, p[3] / 255.0F};
}

namespace {

// Inside-tests in a centred frame: x to the right, y up, in pixels; `s` is the shorter side.
using Inside = std::function<bool(float x, float y)>;

// Distance from the point p to the segment from a to b. The projection t is held to 0..1, so
// beyond an end the distance is to that end, which gives strokes round caps. From (0,0) to (10,0),
// the point (13,4) has t = 1.3, cut to 1, and lies 5 away. The two ends must differ, or the
// division is by zero.
float capsule_distance(float px, float py, float ax, float ay, float bx, float by) {
    float vx = bx - ax;
    float vy = by - ay;
    float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0F, 1.0F);
    return std::hypot(px - ax - vx * t, py - ay - vy * t);
}

bool in_rounded(float x, float y, float hw, float hh, float r) {
    // A radius larger than a half side is reduced to it, so an oversized value gives a pill rather
    // than a broken outline.
    r = std::min({r, hw, hh});
    float qx = std::abs(x) - (hw - r);
    float qy = std::abs(y) - (hh - r);
    // qx and qy tell how far the point lies beyond the straight part of the sides; only when both
    // are positive is it in a corner. With half sides of 10 and a radius of 4, the point (9,9)
    // gives 3 and 3, and 18 > 16 puts it outside.
    if (qx <= 0.0F || qy <= 0.0F) {
        return std::abs(x) <= hw && std::abs(y) <= hh;
    }
    return qx * qx + qy * qy <= r * r;
}

// Counts how many edges a ray to the right crosses; an odd number means inside. j trails i by one
// and starts at the last point, which closes the outline.
bool in_polygon(float x, float y, const std::vector<engine::Vec2>& poly) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        // A horizontal edge fails this first comparison, so the division by the height difference
        // never meets zero.
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
            inside = !inside;
        }
    }
    return inside;
}

std::vector<engine::Vec2> star_points(float outer, float inner) {
    std::vector<engine::Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        // Starts at the top and turns by 36 degrees a step, with even points on the outer radius
        // and odd ones on the inner.
        float a = std::numbers::pi_v<float> / 2.0F +
                  static_cast<float>(i) * std::numbers::pi_v<float> / 5.0F;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

// Builds the inside-test for one shape and size. The test outlives this call, so the lambdas
// capture the computed numbers by value; names and parameters are looked up here once and not
// again for each sample.
Inside shape_of(const SpriteSpec& sprite, float w, float h) {
    float s = std::min(w, h);
    float hw = w / 2.0F;
    float hh = h / 2.0F;
    float inset = sprite.number("inset", 0.0F) * s;
    const std::string& k = sprite.shape;
    if (rounded_shape(k)) {
        float r = corner_of(sprite) * s;
        return [=](float x, float y) { return in_rounded(x, y, hw - inset, hh - inset, r); };
    }
    if (k == "frame") {
        float r = sprite.number("r", 0.1F) * s;
        float t = sprite.number("w", 0.04F) * s;
        return [=](float x, float y) {
            return in_rounded(x, y, hw, hh, r) &&
                   !in_rounded(x, y, hw - t, hh - t, std::max(0.0F, r - t));
        };
    }
    if (k == "audioon" || k == "audiooff") {
        // Every sound: a speaker in a ring, struck out when all sound is off.
        bool off = k == "audiooff";
        float r = s / 2.0F;
        float t = 0.07F * s;
        float a = s * 0.26F;
        return [=](float x, float y) {
            float d = std::hypot(x, y);
            bool ring = d <= r && d >= r - t;
            bool box = std::abs(x + a * 0.55F) <= a * 0.25F && std::abs(y) <= a * 0.3F;
            // The cone's half height starts at the box's 0.3a and grows by 1.2 per step to the
            // right, reaching 0.96a at x = 0.2a.
            bool cone = x >= -a * 0.35F && x <= a * 0.2F &&
                        std::abs(y) <= a * 0.3F + (x + a * 0.35F) * 1.2F;
            float dw = std::hypot(x - a * 0.1F, y);
            bool wave = !off && x > a * 0.35F && std::abs(dw - a * 0.75F) <= t / 2.0F &&
                        std::abs(y) < a * 0.6F;
            // The slash runs from upper left to lower right. Its ends lie 0.7 * sqrt(2) = 0.99
            // radii from the centre, so they meet the ring.
            bool slash =
                off && capsule_distance(x, y, -r * 0.7F, r * 0.7F, r * 0.7F, -r * 0.7F) <= t / 2.0F;
            return ring || box || cone || wave || slash;
        };
    }
    if (k == "disc" || k == "badge") {
        // For a disc the mere presence of w takes 0.08 of the side off the radius; its value is
        // not read.
        float r =
            s / 2.0F - inset - (k == "disc" && sprite.params.contains("w") ? 0.08F * s : 0.0F);
        return [=](float x, float y) { return x * x + y * y <= r * r; };
    }
    if (k == "ring" || k == "circle") {
        // The width is taken inwards from the outer radius: by default the band runs from 0.26 to
        // 0.42 of the shorter side.
        float t = sprite.number("w", 0.16F) * s;
        float outer = s * 0.42F;
        return [=](float x, float y) {
            float d = std::hypot(x, y);
            return d <= outer && d >= outer - t;
        };
    }
    if (k == "cross") {
        // Halved because capsule_distance measures from the centre line, so the default 0.16
        // reaches 0.08 of the side to each side of it.
        float t = sprite.number("w", 0.16F) * s / 2.0F;
        float a = s * 0.33F;
        return [=](float x, float y) {
            return capsule_distance(x, y, -a, -a, a, a) <= t ||
                   capsule_distance(x, y, -a, a, a, -a) <= t;
        };
    }
    if (k == "diamond") {
        float a = s * 0.42F - inset;
        return [=](float x, float y) { return std::abs(x) + std::abs(y) <= a; };
    }
    if (k == "star") {
        auto pts = star_points(s * 0.46F, s * 0.2F);
        return [pts](float x, float y) { return in_polygon(x, y, pts); };
    }
    if (k == "heart") {
        float k2 = s * 0.36F;
        return [=](float x, float y) {
            float u = x / k2;
            float v = (y + 0.1F * k2) / k2 * 1.1F;
            float q = u * u + v * v - 1.0F;
            // This is the well-known heart curve (u^2 + v^2 - 1)^3 <= u^2 v^3. On the middle axis
            // u is 0 and it comes down to |v| <= 1; the offset in v moves the figure slightly
            // down.
            return q * q * q - u * u * v * v * v <= 0.0F;
        };
    }
    if (k == "gift") {
        float a = s * 0.4F;
        float t = s * 0.08F;
        return [=](float x, float y) {
            bool box = std::abs(x) <= a && y <= a * 0.6F && y >= -a;
            bool bow = std::hypot(x - a * 0.35F, y - a * 0.8F) < a * 0.3F ||
                       std::hypot(x + a * 0.35F, y - a * 0.8F) < a * 0.3F;
            bool ribbon = std::abs(x) < t || std::abs(y - a * 0.1F) < t;
            // The ribbon is cut out of the box, not painted, so whatever lies behind the sprite
            // shows through it.
            return (box && !ribbon) || bow;
        };
    }
    if (k == "fish") {
        // A fish swimming up the picture: a body and a tail below it.
        float a = s * 0.45F;
        return [=](float x, float y) {
            float bx = x / (a * 0.42F);
            float by = (y - a * 0.2F) / (a * 0.78F);
            bool body = bx * bx + by * by <= 1.0F;
            // The tail is a triangle with its tip at y = -0.45a; it widens downwards to a half
            // width of 0.55a * 0.9 = 0.495a at y = -a.
            bool tail = y < -a * 0.45F && y > -a && std::abs(x) <= (-a * 0.45F - y) * 0.9F;
            return body || tail;
        };
    }
    if (k == "cloud") {
        // Three puffs on a flat base.
        return [=](float x, float y) {
            auto puff = [&](float cx, float cy, float r) {
                return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            };
            // Positions follow the half width and half height separately, so the cloud stretches
            // with the picture, while each puff stays round because its radius comes from the
            // height alone.
            bool base = std::abs(x) <= hw * 0.75F && y <= 0.0F && y >= -hh * 0.6F;
            return base || puff(-hw * 0.5F, -hh * 0.1F, hh * 0.5F) ||
                   puff(hw * 0.45F, -hh * 0.05F, hh * 0.55F) || puff(0.0F, hh * 0.1F, hh * 0.8F);
        };
    }
    if (k == "indicator_select") {
        float r = s * 0.42F;
        return [=](float x, float y) { return x * x + y * y <= r * r; };
    }
    if (k == "indicator_unselect") {
        float outer = s * 0.36F;
        float t = s * 0.1F;
        return [=](float x, float y) {
            float d = std::hypot(x, y);
            return d <= outer && d >= outer - t;
        };
    }
    if (k == "lock") {
        // A padlock: a body and a shackle above it.
        float a = s * 0.3F;
        float t = s * 0.08F;
        return [=](float x, float y) {
            bool body = in_rounded(x, y + a * 0.45F, a, a * 0.75F, a * 0.2F);
            float d = std::hypot(x, y - a * 0.35F);
            bool shackle = y > a * 0.3F && d <= a * 0.7F && d >= a * 0.7F - t;
            // Taking the absolute value of x tests both legs at once. They continue the ends of
            // the shackle's arc down into the body.
            bool legs = std::abs(std::abs(x) - (a * 0.7F - t / 2.0F)) <= t / 2.0F && y > 0.0F &&
                        y <= a * 0.35F;
            return body || shackle || legs;
        };
    }
    if (k == "crown") {
        // A crown: a band and three points above it.
        float a = s * 0.42F;
        return [=](float x, float y) {
            bool band = std::abs(x) <= a && y >= -a * 0.6F && y <= -a * 0.2F;
            bool point = false;
            for (float px : {-a * 0.8F, 0.0F, a * 0.8F}) {
                // Each point peaks at 0.7a and drops by 2 per step sideways, so it meets the
                // band's top at -0.2a after 0.45a. The outer two would pass the band's ends, hence
                // the limit on x below.
                float top = a * 0.7F - std::abs(x - px) * 2.0F;
                point = point || (y > -a * 0.2F && y <= top && std::abs(x) <= a);
            }
            return band || point;
        };
    }
    if (k == "avatar") {
        // A player with no picture of their own: a head and shoulders within a circle.
        float r = s / 2.0F;
        return [=](float x, float y) {
            bool head = std::hypot(x, y - r * 0.22F) <= r * 0.34F;
            float u = x / (r * 0.66F);
            float v = (y + r * 0.78F) / (r * 0.62F);
            bool shoulders = u * u + v * v <= 1.0F;
            // The shoulders are an ellipse centred low in the picture, and the circle cuts off
            // what would stick out below.
            return (head || shoulders) && std::hypot(x, y) <= r;
        };
    }
    if (k == "arrow_left" || k == "arrow_right") {
        // A chevron pointing the way the list moves.
        float side = k == "arrow_left" ? -1.0F : 1.0F;
        float a = s * 0.26F;
        float t = s * 0.08F;
        return [=](float x, float y) {
            // Mirroring x lets one chevron serve both ways: its tip is at u = 0.5a, which for
            // arrow_left is x = -0.5a.
            float u = x * side;
            return capsule_distance(u, y, -a * 0.5F, a, a * 0.5F, 0.0F) <= t ||
                   capsule_distance(u, y, -a * 0.5F, -a, a * 0.5F, 0.0F) <= t;
        };
    }
    if (k == "note" || k == "note_off" || k == "speaker" || k == "speaker_off") {
        // Music is a note, sound effects a speaker; a slash strikes them out when off.
        bool off = k.ends_with("_off");
        bool note = k.starts_with("note");
        float a = s * 0.34F;
        float t = s * 0.07F;
        return [=](float x, float y) {
            bool shape = false;
            if (note) {
                float hx = (x + a * 0.3F) / (a * 0.42F);
                float hy = (y + a * 0.62F) / (a * 0.3F);
                bool head = hx * hx + hy * hy <= 1.0F;
                bool stem = std::abs(x - a * 0.08F) <= t / 2.0F && y >= -a * 0.6F && y <= a;
                bool flag = capsule_distance(x, y, a * 0.08F, a, a * 0.6F, a * 0.45F) <= t / 2.0F;
                shape = head || stem || flag;
            } else {
                bool box = std::abs(x + a * 0.55F) <= a * 0.25F && std::abs(y) <= a * 0.3F;
                bool cone = x >= -a * 0.35F && x <= a * 0.15F &&
                            std::abs(y) <= a * 0.3F + (x + a * 0.35F) * 1.2F;
                float d = std::hypot(x - a * 0.1F, y);
                bool wave =
                    x > a * 0.3F && std::abs(d - a * 0.75F) <= t / 2.0F && std::abs(y) < a * 0.6F;
                shape = box || cone || wave;
            }
            bool slash = off && capsule_distance(x, y, -a, a, a, -a) <= t / 2.0F;
            return shape || slash;
        };
    }
    if (k == "switch_on" || k == "switch_off") {
        float r = hh * 0.8F;
        // The radius equals the half height, which rounds the ends fully; the knob is not part of
        // this test but is coloured in by rasterize.
        return [=](float x, float y) { return in_rounded(x, y, hw * 0.9F, r, r); };
    }
    // rect, panel and anything unknown: the whole rectangle.
    return [=](float x, float y) { return std::abs(x) <= hw - inset && std::abs(y) <= hh - inset; };
}

// Coverage scales alpha alone and the colour is stored unmultiplied, so edge pixels keep their
// full colour. Adding 0.5 rounds to nearest: 0.5 becomes 128. The position is not checked, so it
// must lie within the picture.
void put(Pixels& p, int x, int y, Color c, float coverage) {
    std::uint8_t* q = &p.rgba[static_cast<std::size_t>((y * p.width + x) * 4)];
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F);
    };
    q[0] = byte(c.r);
    q[1] = byte(c.g);
    q[2] = byte(c.b);
    q[3] = byte(c.a * coverage);
}

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Backgrounds: a vertical gradient from the colour (top) to c2 (bottom) with a pattern in a
// tint between them.
bool background_pixels(const SpriteSpec& sprite, Pixels& p, Color color) {
    const std::string& k = sprite.shape;
    if (k != "gradient" && k != "background" && k != "dots" && k != "stripes" && k != "grid" &&
        k != "waves") {
        return false;
    }
    Color c2 = sprite.color("c2", color * 0.85F);
    // The pattern's cell is a twelfth of the width but at least 8 pixels: 540 gives 45, and 60
    // gives 8 rather than 5.
    float unit = static_cast<float>(std::max(8, p.width / 12));
    for (int y = 0; y < p.height; ++y) {
        // A picture one row high has no distance to divide by, so it takes the top colour.
        float t = p.height > 1 ? static_cast<float>(y) / static_cast<float>(p.height - 1) : 0.0F;
        Color base = mix(color, c2, t);
        // Averaging this row's colour with the mirrored row's gives the midpoint of color and c2
        // in every row. The pattern is therefore strongest at the top and bottom and melts into
        // the gradient halfway down.
        Color tint = mix(base, mix(color, c2, 1.0F - t), 0.5F);
        for (int x = 0; x < p.width; ++x) {
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            float amount = 0.0F;
            if (k == "dots") {
                float cx = std::fmod(fx, unit) - unit / 2.0F;
                // Odd columns are moved by half a cell, which staggers the dots.
                float cy = std::fmod(fy + (static_cast<int>(fx / unit) % 2) * unit / 2.0F, unit) -
                           unit / 2.0F;
                // The added 0.5 softens the edge over about a pixel. For a cell of 45 the radius
                // is 7.2, and a pixel exactly that far out gets half the tint.
                amount = std::clamp(unit * 0.16F - std::hypot(cx, cy) + 0.5F, 0.0F, 1.0F);
            } else if (k == "stripes") {
                amount = std::fmod(fx + fy, unit) < unit * 0.35F ? 0.6F : 0.0F;
            } else if (k == "grid") {
                float gx = std::fmod(fx, unit);
                float gy = std::fmod(fy, unit);
                amount = (gx < 1.5F || gy < 1.5F) ? 0.8F : 0.0F;
            } else if (k == "waves") {
                float wave = std::sin(fx / unit * 1.3F) * unit * 0.25F;
                // The wave can go as low as a quarter cell below zero, and std::fmod keeps the
                // sign of its argument; adding four whole cells keeps it positive without moving
                // the pattern.
                amount = std::fmod(fy + wave + unit * 4.0F, unit) < unit * 0.3F ? 0.45F : 0.0F;
            }
            Color c = mix(base, tint, amount);
            // A c2 read from the spec has alpha 1, so the requested alpha is put back to keep the
            // whole picture equally translucent.
            c.a = color.a;
            put(p, x, y, c, 1.0F);
        }
    }
    return true;
}

// Rewrites alpha alone. It relies on put having stored the colour at each pixel, even where
// coverage was 0, so that the halo appears in the shape's own colour. The mask must hold one
// coverage value per pixel.
void add_glow(Pixels& p, const std::vector<float>& mask, Color color) {
    // Two box blurs of the coverage make a soft halo laid under the shape.
    int w = p.width;
    int h = p.height;
    // The blur reaches a fourteenth of the shorter side, at least one pixel: a side of 140 gives
    // 10, so 21 pixels are averaged.
    int r = std::max(1, std::min(w, h) / 14);
    std::vector<float> a = mask;
    std::vector<float> b(a.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0.0F;
                for (int d = -r; d <= r; ++d) {
                    // Reads past the edge repeat the border pixel, so the sum always has 2r + 1
                    // terms. Rows are blurred from a into b, then columns from b back into a,
                    // ready for the next pass.
                    sum += a[static_cast<std::size_t>(y * w + std::clamp(x + d, 0, w - 1))];
                }
                b[static_cast<std::size_t>(y * w + x)] = sum / static_cast<float>(2 * r + 1);
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0.0F;
                for (int d = -r; d <= r; ++d) {
                    sum += b[static_cast<std::size_t>(std::clamp(y + d, 0, h - 1) * w + x)];
                }
                a[static_cast<std::size_t>(y * w + x)] = sum / static_cast<float>(2 * r + 1);
            }
        }
    }
    for (int i = 0; i < w * h; ++i) {
        float m = mask[static_cast<std::size_t>(i)];
        float halo = std::min(1.0F, a[static_cast<std::size_t>(i)] * 1.6F) * 0.55F;
        // The halo fills only what the shape leaves open: coverage 1 stays 1, coverage 0 gets the
        // halo alone (0.55 at most), and coverage 0.5 with a halo of 0.4 gives 0.7.
        float alpha = m + halo * (1.0F - m);
        std::uint8_t* q = &p.rgba[static_cast<std::size_t>(i * 4)];
        q[3] = static_cast<std::uint8_t>(std::clamp(alpha * color.a, 0.0F, 1.0F) * 255.0F + 0.5F);
    }
}

} // namespace

Pixels rasterize(const SpriteSpec& sprite, int width, int height, Color color) {
    Pixels p;
    // A size of zero or less becomes one pixel, which keeps the buffer non-empty and the divisions
    // below valid.
    p.width = std::max(1, width);
    p.height = std::max(1, height);
    p.rgba.assign(static_cast<std::size_t>(p.width * p.height * 4), 0);
    if (sprite.draws_nothing()) {
        return p;
    }
    if (background_pixels(sprite, p, color)) {
        // A background writes each pixel at full coverage, so the colour's alpha alone decides.
        p.opaque = color.a >= 1.0F;
        return p;
    }
    if (sprite.shape == "glow") {
        float cx = static_cast<float>(p.width) / 2.0F;
        float cy = static_cast<float>(p.height) / 2.0F;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // Measured from the pixel's centre as a share of the half size, so the glow
                // becomes an ellipse in a picture that is not square. Squaring d makes it fall off
                // faster: halfway out, 0.5 becomes 0.25.
                float dx = (static_cast<float>(x) + 0.5F - cx) / cx;
                float dy = (static_cast<float>(y) + 0.5F - cy) / cy;
                float d = std::clamp(1.0F - std::hypot(dx, dy), 0.0F, 1.0F);
                put(p, x, y, color, d * d);
            }
        }
        return p;
    }
    float fw = static_cast<float>(p.width);
    float fh = static_cast<float>(p.height);
    Inside inside = shape_of(sprite, fw, fh);
    bool switch_shape = sprite.shape == "switch_on" || sprite.shape == "switch_off";
    // The track of a switch has fixed colours and takes only its alpha from the caller.
    Color body = sprite.shape == "switch_on"    ? Color{0.25F, 0.75F, 0.4F, color.a}
                 : sprite.shape == "switch_off" ? Color{0.6F, 0.6F, 0.62F, color.a}
                                                : color;
    std::vector<float> mask(static_cast<std::size_t>(p.width * p.height));
    bool all = true;
    // Converts from pixels with y down to the centred frame with y up: in a 100 by 60 picture, (0,
    // 0) becomes (-50, 30).
    auto sample = [&](float px, float py) { return inside(px - fw / 2.0F, fh / 2.0F - py); };
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            bool c00 = sample(fx, fy);
            bool c11 = sample(fx + 1.0F, fy + 1.0F);
            bool c01 = sample(fx, fy + 1.0F);
            bool c10 = sample(fx + 1.0F, fy);
            float coverage = 0.0F;
            // Where the four corners and the centre agree, the pixel is taken as wholly in or out,
            // so the sixteen finer samples are spent mainly along edges.
            if (c00 == c11 && c00 == c01 && c00 == c10 && sample(fx + 0.5F, fy + 0.5F) == c00) {
                coverage = c00 ? 1.0F : 0.0F;
            } else {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx) {
                        // The samples sit at the middles of a 4 by 4 grid, at 0.125, 0.375, 0.625
                        // and 0.875 of the pixel; 6 hits give a coverage of 0.375.
                        hits += sample(fx + (static_cast<float>(sx) + 0.5F) / 4.0F,
                                       fy + (static_cast<float>(sy) + 0.5F) / 4.0F)
                                    ? 1
                                    : 0;
                    }
                }
                coverage = static_cast<float>(hits) / 16.0F;
            }
            Color c = body;
            if (switch_shape) {
                // The knob sits right when on, left when off.
                float kx = sprite.shape == "switch_on" ? fw * 0.7F : fw * 0.3F;
                // Decided once per pixel at its centre. Just the colour changes here, and alpha
                // still comes from the track's coverage.
                if (std::hypot(fx + 0.5F - kx, fy + 0.5F - fh / 2.0F) < fh * 0.32F) {
                    c = {1.0F, 1.0F, 1.0F, color.a};
                }
            }
            mask[static_cast<std::size_t>(y * p.width + x)] = coverage;
            all = all && coverage >= 1.0F;
            put(p, x, y, c, coverage);
        }
    }
    if (sprite.number("glow", 0.0F) > 0.0F) {
        // Must follow the loop, since the blur needs the finished mask and overwrites the alpha
        // put has written. The picture then no longer counts as opaque, even if the shape covered
        // it fully.
        add_glow(p, mask, color);
        all = false;
    }
    p.opaque = all && color.a >= 1.0F;
    return p;
}

} // namespace sdl
