#pragma once

#include <cmath>

namespace engine {

// A 2D point or size in canvas units (the reference canvas is 1080 x 1920).
struct Vec2 {
    float x = 0.0F;
    float y = 0.0F;

    friend bool operator==(const Vec2&, const Vec2&) = default;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float k) const { return {x * k, y * k}; }
};

// Linear interpolation with the factor clamped to [0, 1], as game engines do it.
inline Vec2 lerp(Vec2 a, Vec2 b, float t) {
    t = t < 0.0F ? 0.0F : (t > 1.0F ? 1.0F : t);
    return a + (b - a) * t;
}

inline float distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Color {
    float r = 1.0F;
    float g = 1.0F;
    float b = 1.0F;
    float a = 1.0F;

    friend bool operator==(const Color&, const Color&) = default;
    Color operator*(float k) const { return {r * k, g * k, b * k, a}; }
};

} // namespace engine
