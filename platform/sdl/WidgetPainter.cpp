/*
 * Draws the engine's visible object tree with an SDL renderer and keeps the particles and trails
 * that the tree's components ask for. A frame goes through draw(), which fits the canvas to the
 * output, arranges the layouts and walks the shown objects, handing each one to draw_object().
 * Shapes, labels, pictures and whole boards are kept as textures between frames, and the caches
 * are trimmed once the walk is over. The clear of the output is held back in a flag which the
 * drawing functions settle before they put something down. tick() advances the clock and the
 * particle states that draw() reads, while scene_signature() sums up the scene so that a caller
 * can tell whether a new frame is worth drawing.
 */
#include "platform/sdl/WidgetPainter.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/HitTest.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Camera.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/InputBlocker.h"
#include "platform/engine/widgets/Layout.h"
#include "platform/engine/widgets/LineRenderer.h"
#include "platform/engine/widgets/ParticleSystem.h"
#include "platform/engine/widgets/Slider.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/engine/widgets/TrailRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace sdl {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float canvas_w = engine::canvas_width;
constexpr float canvas_h = engine::canvas_height;

// Six hex digits for the texture key; 0.5 gives 0.5 * 255 + 0.5 = 128, so "80". Alpha is left out
// because shapes are rasterised opaque and faded when they are copied. The eight bytes hold the
// six digits and the terminator.
std::string hex(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buffer;
}

// An emission colour may be brighter than white (side colour x intensity): it is brought back
// into range, keeping its hue.
Color displayable(Color c) {
    // The 1.0 in the list keeps colours already in range as they are. (2, 1, 0.5) has m = 2 and
    // becomes (1, 0.5, 0.25).
    float m = std::max({c.r, c.g, c.b, 1.0F});
    return {c.r / m, c.g / m, c.b / m, c.a};
}

// Clamps before converting, since a float outside the range of Uint8 has no defined conversion;
// the added half rounds to the nearest step.
Uint8 byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F);
}

// A layer is its root's picture with the rest drawn over it, so when that picture is an
// opaque rectangle, rounded or not, only its corners can let what is behind show: how many
// pixels in from each corner, or -1 when the picture is not known to be opaque.
int see_through_corner(const GameObject& o, int w, int h) {
    // Judged from the image alone: it must be enabled, fully opaque and completely filled, or part
    // of the rectangle could show what is behind it.
    auto* image = o.get_component<engine::Image>();
    if (!image || !image->enabled() || image->color.a < 0.999F || image->fill_amount < 1.0F) {
        return -1;
    }
    auto corner = filled_corner(parse_sprite(image->sprite));
    if (!corner) {
        return -1;
    }
    // For a corner share of 0.25 on a 300 x 200 layer the shorter side is 200, so the result is 50
    // + 1 = 51 pixels.
    float side = static_cast<float>(std::min(w, h));
    // One pixel more for the anti-aliased edge.
    return static_cast<int>(std::ceil(std::clamp(*corner, 0.0F, 0.5F) * side)) + 1;
}

// A running FNV-1a hash of what a frame or a layer shows: equal while nothing shown changed.
struct Signature {
    std::size_t value = 1469598103934665603ULL;
    // The multiplication makes the order count, and mixing in a zero still changes the value.
    // Callers must therefore feed the same fields in the same order each time.
    void mix(std::size_t v) { value = (value ^ v) * 1099511628211ULL; }
    void colour(Color c) {
        for (float v : {c.r, c.g, c.b, c.a}) {
            mix(std::hash<float>{}(v));
        }
    }
};

} // namespace

// The renderer must outlive the painter, because the cached textures belong to it.
WidgetPainter::WidgetPainter(SDL_Renderer* renderer, std::string font_dir)
    : renderer_(renderer), font_dir_(std::move(font_dir)) {}

WidgetPainter::~WidgetPainter() = default;

// Uses the smaller of the two ratios, so the whole canvas fits and a differently shaped output has
// spare room on two sides. The canvas origin lies in the middle of the output. to_pixels() and
// to_canvas() depend on these values, so this has to run before them and again after a resize.
void WidgetPainter::fit(int width, int height) {
    scale_ = std::min(static_cast<float>(width) / canvas_w, static_cast<float>(height) / canvas_h);
    origin_x_ = static_cast<float>(width) / 2.0F;
    origin_y_ = static_cast<float>(height) / 2.0F;
}

// The canvas has y pointing up and the output has y pointing down, hence the minus. In a 540 x 960
// output at scale 0.5, canvas (100, 200) lands at (270 + 50, 480 - 100) = (320, 380).
Vec2 WidgetPainter::to_pixels(Vec2 c) const {
    return {origin_x_ + c.x * scale_, origin_y_ - c.y * scale_};
}

// The exact inverse of to_pixels(): it divides by the scale, so fit() must have been given a size
// above zero.
Vec2 WidgetPainter::to_canvas(float px, float py) const {
    return {(px - origin_x_) / scale_, (origin_y_ - py) / scale_};
}

// A board (an object laying out a grid) is drawn from its cached picture while it is still.
void WidgetPainter::walk(const Visitor& visit) {
    engine::walk_shown([&](GameObject& o, const Placement& p) {
        // Only draw() sets drawing_; for tick() the walk passes through boards as well, so
        // emitters inside them are found. Returning false keeps the walk out of a subtree whose
        // picture has just been copied. When the layer cannot be used, the board and its children
        // are visited one by one.
        if (drawing_ && o.get_component<engine::GridLayoutGroup>() && draw_cached_layer(o, p)) {
            return false;
        }
        visit(o, p);
        return true;
    });
}

// Sums up what the cached picture of a board depends on, in pixels as well as in content.
// draw_cached_layer() draws the picture again when the sum differs from the stored one.
std::size_t WidgetPainter::layer_signature(GameObject& o, const Placement& p) {
    // Everything that shows in the layer: placement, size and look of every object in it.
    Signature h;
    auto mix = [&h](std::size_t v) { h.mix(v); };
    auto mixf = [&h](float v) { h.mix(std::hash<float>{}(v)); };
    auto colour = [&h](Color c) { h.colour(c); };
    mixf(p.size.x * p.scale.x);
    mixf(p.size.y * p.scale.y);
    // A resized window changes the scale, and with it the pixels of everything inside.
    mixf(scale_);
    Placement top = p;
    // With the position zeroed, the children are placed relative to the board. A board that merely
    // moves keeps its signature and its picture.
    top.position = {};
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(GameObject&, const Placement&, bool)> visit =
        [&](GameObject& g, const Placement& parent, bool root) {
            if (g.is_destroyed() || !g.active_self()) {
                return;
            }
            // The root's placement is already resolved by the caller; only the objects below it
            // are placed from their parent.
            Placement q = root ? parent : child_placement(g, parent);
            mix(reinterpret_cast<std::uintptr_t>(&g));
            mixf(q.position.x);
            mixf(q.position.y);
            mixf(q.size.x * q.scale.x);
            mixf(q.size.y * q.scale.y);
            mixf(q.rotation);
            if (auto* a = g.get_component<engine::Animation>(); a && a->is_playing()) {
                // While a clip plays, its progress goes into the sum, so the layer is redrawn as
                // the clip moves on.
                mix(0xA11Eu);
                mixf(a->normalized_time());
            }
            if (auto* i = g.get_component<engine::Image>()) {
                mix(std::hash<std::string>{}(i->sprite));
                mix(std::hash<const void*>{}(i->picture.get()));
                mix(i->enabled() ? 1U : 2U);
                colour(i->color);
                mixf(i->fill_amount);
            }
            if (auto* t = g.get_component<engine::Text>()) {
                mix(std::hash<std::string>{}(t->text));
                mix(t->enabled() ? 1U : 2U);
                colour(t->color);
                mixf(t->font_size);
            }
            for (const auto& c : g.children()) {
                visit(*c, q, false);
            }
        };
    visit(o, top, true);
    return h.value;
}

// Returns true when the board, children included, is on the output, and false when the caller must
// draw it object by object. Needs the origin and scale set by fit().
bool WidgetPainter::draw_cached_layer(GameObject& o, const Placement& p) {
    // The layer is copied upright, unmirrored and without fading, so a board that is animated,
    // turned, translucent or flipped is drawn directly.
    if (p.animated || p.rotation != 0.0F || p.alpha < 0.999F || p.scale.x <= 0.0F ||
        p.scale.y <= 0.0F) {
        return false;
    }
    int w = static_cast<int>(std::lround(p.size.x * p.scale.x * scale_));
    int h = static_cast<int>(std::lround(p.size.y * p.scale.y * scale_));
    if (w < 8 || h < 8 || w > 4096 || h > 4096) {
        return false;
    }
    // The output's clear must not land in the layer.
    settle_clear();
    Layer& layer = layers_[&o];
    // Marks the layer for this frame; draw() drops the unmarked ones at its end. A board rejected
    // by the checks above therefore loses its layer, and gets a new one when it is still again.
    layer.used = true;
    std::size_t signature = layer_signature(o, p);
    Vec2 centre = to_pixels(p.position);
    // The top left corner is put on a whole pixel, so the texture is copied pixel for pixel and
    // stays sharp. A width of 101 around x = 200 starts at 149.5, which rounds to 150.
    SDL_FRect dst{std::round(centre.x - static_cast<float>(w) / 2.0F),
                  std::round(centre.y - static_cast<float>(h) / 2.0F), static_cast<float>(w),
                  static_cast<float>(h)};
    if (!layer.texture || layer.w != w || layer.h != h || layer.signature != signature) {
        if (layer.texture && (layer.w != w || layer.h != h)) {
            // A texture cannot change its size, so it is replaced. If only the signature differs,
            // the existing one is drawn over.
            layer.texture.reset();
        }
        if (!layer.texture) {
            layer.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_TARGET, w, h));
            if (!layer.texture) {
                return false;
            }
            SDL_SetTextureBlendMode(layer.texture.get(), SDL_BLENDMODE_BLEND);
            layer.w = w;
            layer.h = h;
        }
        // The current target may itself be a texture, so it is remembered and put back rather than
        // reset to the window.
        SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, layer.texture.get()) != 0) {
            return false;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // Starts fully transparent, so that places the board does not cover, such as rounded
        // corners, let the background through.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Draw the subtree with the layer's top left corner as the output's.
        float ox = origin_x_;
        float oy = origin_y_;
        // to_pixels() adds the origin to every point, so shifting it moves the whole subtree. With
        // dst.x = 100, a point at output x 130 is drawn at 30 in the layer. The old origin must be
        // back before anything else is drawn to the output.
        origin_x_ -= dst.x;
        origin_y_ -= dst.y;
        draw_subtree(o, p);
        origin_x_ = ox;
        origin_y_ = oy;
        SDL_SetRenderTarget(renderer_, previous);
        // Stored only after the drawing, so a failed change of target above leaves the old
        // signature and the redraw is tried again next frame.
        layer.signature = signature;
        layer.corner = see_through_corner(o, w, h);
    }
    settle_clear();
    copy_layer(layer, dst);
    return true;
}

// Copies the opaque inside of a layer without blending, which is cheaper, and blends just the four
// corner squares. Falls back to one blended copy when the opaque part is unknown or the corners
// would meet.
void WidgetPainter::copy_layer(const Layer& layer, const SDL_FRect& dst) {
    SDL_Texture* texture = layer.texture.get();
    const int m = layer.corner;
    if (m < 0 || 2 * m >= layer.w || 2 * m >= layer.h) {
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        return;
    }
    auto copy = [&](int x, int y, int w, int h, SDL_BlendMode mode) {
        if (w <= 0 || h <= 0) {
            return;
        }
        SDL_SetTextureBlendMode(texture, mode);
        SDL_Rect src{x, y, w, h};
        SDL_FRect to{dst.x + static_cast<float>(x), dst.y + static_cast<float>(y),
                     static_cast<float>(w), static_cast<float>(h)};
        SDL_RenderCopyF(renderer_, texture, &src, &to);
    };
    const int w = layer.w;
    const int h = layer.h;
    // A middle column of full height, two side strips and four corners cover the layer exactly
    // once. For 300 x 200 and m = 51 that is 198 x 200, twice 51 x 98 and four times 51 x 51:
    // 39600 + 9996 + 10404 = 60000 pixels.
    copy(m, 0, w - 2 * m, h, SDL_BLENDMODE_NONE);
    copy(0, m, m, h - 2 * m, SDL_BLENDMODE_NONE);
    copy(w - m, m, m, h - 2 * m, SDL_BLENDMODE_NONE);
    for (auto [x, y] : {std::pair{0, 0}, {w - m, 0}, {0, h - m}, {w - m, h - m}}) {
        copy(x, y, m, m, SDL_BLENDMODE_BLEND);
    }
    // The whole-layer copy above relies on blending being on and does not set it itself, so the
    // mode is put back.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// Draws into the layer without going through walk(). walk() would meet the board's own grid again
// and call draw_cached_layer() without end; a grid nested inside is drawn straight into the same
// layer too.
void WidgetPainter::draw_subtree(GameObject& o, const Placement& p) {
    draw_object(o, p);
    for (std::size_t i = 0; i < o.children().size(); ++i) {
        engine::walk_shown_from(*o.children()[i], p, [this](GameObject& g, const Placement& q) {
            draw_object(g, q);
            return true;
        });
    }
}

// A sum of what the scenes would show at this output size, without drawing. Equal sums are taken
// as equal pictures, so a new property that affects the drawing has to be mixed in here, or
// changes to it may not reach the screen.
std::size_t WidgetPainter::scene_signature(int width, int height) {
    // Layouts are arranged first, as in draw(), so that the sum is taken from the positions that
    // would be drawn.
    for (GameObject* root : engine::SceneManager::roots()) {
        engine::arrange_layouts(*root);
    }
    Signature h;
    auto mix = [&h](std::size_t v) { h.mix(v); };
    auto mixf = [&h](float v) { h.mix(std::hash<float>{}(v)); };
    auto colour = [&h](Color c) { h.colour(c); };
    // The size stands in for the scale and origin, as fit() is not called here.
    mix(static_cast<std::size_t>(width));
    mix(static_cast<std::size_t>(height));
    if (auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>()) {
        colour(camera->background);
    }
    // Particles and trails fade with the clock: while any shows, every frame differs.
    bool moving = std::any_of(particles_.begin(), particles_.end(),
                              [](const auto& e) { return !e.second.particles.empty(); }) ||
                  std::any_of(trails_.begin(), trails_.end(),
                              [](const auto& e) { return !e.second.points.empty(); });
    if (moving) {
        mix(std::hash<double>{}(clock_));
    }
    engine::walk_shown([&](GameObject& o, const Placement& p) {
        mix(reinterpret_cast<std::uintptr_t>(&o));
        for (float v : {p.position.x, p.position.y, p.scale.x, p.scale.y, p.rotation, p.alpha,
                        p.size.x, p.size.y}) {
            mixf(v);
        }
        // Mixed in because it changes the drawing: it decides whether boards use layers and
        // whether pictures are quantized.
        mix(p.animated ? 1U : 2U);
        if (auto* i = o.get_component<engine::Image>()) {
            mix(i->enabled() ? 1U : 2U);
            mix(std::hash<std::string>{}(i->sprite));
            mix(std::hash<const void*>{}(i->picture.get()));
            colour(i->color);
            mixf(i->fill_amount);
        }
        if (auto* s = o.get_component<engine::SpriteRenderer>()) {
            mix(s->enabled() ? 1U : 2U);
            mix(std::hash<std::string>{}(s->sprite));
            colour(s->color);
        }
        if (auto* l = o.get_component<engine::LineRenderer>()) {
            mix(l->enabled() ? 1U : 2U);
            for (Vec2 q : l->points) {
                mixf(q.x);
                mixf(q.y);
            }
            colour(l->color);
            mixf(l->width);
        }
        if (auto* t = o.get_component<engine::Text>()) {
            mix(t->enabled() ? 1U : 2U);
            mix(std::hash<std::string>{}(t->text));
            mix(std::hash<std::string>{}(t->font));
            colour(t->color);
            mixf(t->font_size);
        }
        // Closes the object's run of values, so that the values of neighbouring objects are kept
        // apart even when they carry different components.
        mix(0x5EEDu);
        return true;
    });
    return h.value;
}

// One complete frame into the current render target. The order matters: fit() before anything
// converts to pixels, layouts before the walk, and the caches last, when no drawing function still
// holds a texture from them.
void WidgetPainter::draw(int width, int height) {
    fit(width, height);
    for (GameObject* root : engine::SceneManager::roots()) {
        engine::arrange_layouts(*root);
    }
    Color clear{0.1F, 0.1F, 0.12F, 1.0F};
    if (auto* camera = engine::SceneManager::find_object_of_type<engine::Camera>()) {
        clear = camera->background;
    }
    // The clear is only noted here. settle_clear() carries it out before the first drawing, unless
    // draw_sprite() finds that an opaque background covers the output.
    clear_color_ = clear;
    clear_pending_ = true;
    out_w_ = width;
    out_h_ = height;
    for (auto& [key, layer] : layers_) {
        layer.used = false;
    }
    drawing_ = true;
    walk([this](GameObject& o, const Placement& p) { draw_object(o, p); });
    drawing_ = false;
    // If nothing was drawn at all, the clear is still due and happens here.
    settle_clear();
    // Drops the layers of boards that are gone, hidden or drawn directly this frame, which also
    // keeps the keys from outliving their objects for long.
    std::erase_if(layers_, [](const auto& e) { return !e.second.used; });
    trim_caches();
}

// Carries out the held back clear once per frame; further calls do nothing. A function that draws
// has to call it first, or a later clear would wipe out its work.
void WidgetPainter::settle_clear() {
    if (!clear_pending_) {
        return;
    }
    clear_pending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(clear_color_.r), byte(clear_color_.g),
                           byte(clear_color_.b), 255);
    SDL_RenderClear(renderer_);
}

// Draws the components in a fixed order, later ones over earlier ones: image, sprite, line, trail,
// particles and text on top. The placement's alpha multiplies each colour's own, so a fading
// parent fades its children.
void WidgetPainter::draw_object(GameObject& o, const Placement& p) {
    // A disabled component draws nothing, though its object shows.
    if (auto* image = o.get_component<engine::Image>(); image && image->enabled()) {
        Color c = image->color;
        c.a *= p.alpha;
        // A picture takes precedence over the sprite text, and is drawn whole whatever the fill
        // amount.
        if (image->picture) {
            draw_picture(image->picture, c, p);
        } else {
            draw_sprite(image->sprite, c, p, image->fill_amount);
        }
    }
    if (auto* sprite = o.get_component<engine::SpriteRenderer>(); sprite && sprite->enabled()) {
        Color c = sprite->color;
        c.a *= p.alpha;
        draw_sprite(sprite->sprite, c, p);
    }
    if (auto* line = o.get_component<engine::LineRenderer>();
        line && line->enabled() && line->points.size() >= 2) {
        std::vector<Vec2> pts;
        for (Vec2 local : line->points) {
            // The points are local to the object: they are scaled, then turned, then moved into
            // canvas units. draw_line() converts them to pixels.
            pts.push_back(p.position +
                          engine::rotate({local.x * p.scale.x, local.y * p.scale.y}, p.rotation));
        }
        Color c = displayable(line->color);
        c.a *= p.alpha;
        float w = line->width * std::abs(p.scale.y) * scale_;
        // Wide lines get a faint halo, drawn first so that the line lies over it. A width of 20 at
        // a total scale of 0.5 gives a 10 pixel line in a 22 pixel halo.
        if (line->width >= 12.0F) {
            Color halo = c;
            halo.a *= 0.28F;
            draw_line(pts, w * 2.2F, halo);
        }
        draw_line(pts, w, c);
    }
    if (auto* trail = o.get_component<engine::TrailRenderer>()) {
        // Looked up without creating an entry: tick() owns these states, and a trail it has not
        // met yet draws nothing.
        auto it = trails_.find(trail);
        if (it != trails_.end()) {
            Color c = displayable(trail->get_color("_EmissionColor"));
            const auto& points = it->second.points;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Runs from 0 for a new point to 1 for one about to vanish. A point 0.25 s old in
                // a 0.5 s trail has age 0.5: its alpha is 0.25 and its dot 1.5 times the trail's
                // width. The lower limit avoids dividing by zero.
                float age =
                    static_cast<float>(clock_ - points[i].second) / std::max(trail->time, 0.01F);
                Color k = c;
                k.a = std::clamp(1.0F - age, 0.0F, 1.0F) * 0.5F * p.alpha;
                draw_dot(points[i].first, trail->width * 2.0F * scale_ * (1.0F - 0.5F * age), k);
            }
        }
    }
    if (auto* ps = o.get_component<engine::ParticleSystem>()) {
        auto it = particles_.find(ps);
        if (it != particles_.end()) {
            for (const Particle& q : it->second.particles) {
                Color k = displayable(ps->start_color);
                k.a = std::clamp(1.0F - q.age / q.life, 0.0F, 1.0F) * p.alpha;
                draw_dot(q.position, q.size * scale_, k);
            }
        }
    }
    if (auto* text = o.get_component<engine::Text>();
        text && text->enabled() && !text->text.empty()) {
        int px = static_cast<int>(std::lround(text->font_size * std::abs(p.scale.y) * scale_));
        // Labels this small are skipped. The early returns in this block are harmless only because
        // text comes last; a component drawn after it would be skipped too.
        if (px < 4) {
            return;
        }
        int w = 0;
        int h = 0;
        std::string face = text->font.empty() ? "DejaVuSans-Bold" : text->font;
        SDL_Texture* texture = text_texture(face, std::min(px, 400), text->text, w, h);
        if (!texture) {
            return;
        }
        float box_w = p.size.x * std::abs(p.scale.x) * scale_;
        // Text too wide for its box shrinks evenly in both directions, but is never enlarged. A
        // 300 pixel label in a 200 pixel box gets k = 0.667. A box without width sets no limit.
        float k =
            box_w > 0.0F && static_cast<float>(w) > box_w ? box_w / static_cast<float>(w) : 1.0F;
        Vec2 centre = to_pixels(p.position);
        SDL_FRect dst{centre.x - static_cast<float>(w) * k / 2.0F,
                      centre.y - static_cast<float>(h) * k / 2.0F, static_cast<float>(w) * k,
                      static_cast<float>(h) * k};
        Color c = text->color;
        settle_clear();
        // Labels are rendered in white and tinted here, so a colour change needs no new texture.
        // Equal labels share one texture, so both values are set on each draw.
        SDL_SetTextureColorMod(texture, byte(c.r), byte(c.g), byte(c.b));
        SDL_SetTextureAlphaMod(texture, byte(c.a * p.alpha));
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
    }
}

// Draws a shape centred on its placement; fill is the share of the width shown, counted from the
// left. Plain upright rectangles become fills, and other shapes come from shape_texture().
void WidgetPainter::draw_sprite(const std::string& sprite, Color color, const Placement& p,
                                float fill) {
    if (color.a <= 0.002F || sprite == "none") {
        return;
    }
    float w = p.size.x * std::abs(p.scale.x) * scale_;
    float h = p.size.y * std::abs(p.scale.y) * scale_;
    if (w < 0.5F || h < 0.5F) {
        return;
    }
    Vec2 centre = to_pixels(p.position);
    SDL_FRect dst{centre.x - w / 2.0F, centre.y - h / 2.0F, w, h};
    bool plain = sprite.empty() || sprite == "rect" || sprite == "panel";
    if (plain && p.rotation == 0.0F) {
        settle_clear();
        // A plain rectangle is a fill.
        SDL_SetRenderDrawBlendMode(renderer_,
                                   color.a >= 0.999F ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, byte(color.r), byte(color.g), byte(color.b),
                               byte(color.a));
        dst.w *= std::clamp(fill, 0.0F, 1.0F);
        SDL_RenderFillRectF(renderer_, &dst);
        return;
    }
    // Pictures are made at the size they are drawn, which copies fastest; while a clip grows
    // or shrinks them they are made at a few sizes only and scaled, so that a panel coming in
    // does not make a picture every frame.
    auto quantize = [&](float v) {
        int n = std::clamp(static_cast<int>(std::lround(v)), 1, 4096);
        if (!p.animated) {
            return n;
        }
        int step = n <= 48 ? 1 : std::max(4, n / 24);
        // Rounds up to a multiple of the step, so the picture is scaled down rather than up.
        // Widths 510 and 515 both have step 21 and give 525, sharing one texture; up to 48 pixels
        // the size is exact.
        return (n + step - 1) / step * step;
    };
    int iw = plain ? 4 : quantize(w);
    int ih = plain ? 4 : quantize(h);
    if (!p.animated) {
        dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(iw),
               static_cast<float>(ih)};
    }
    SDL_Texture* texture = shape_texture(plain ? "rect" : sprite, iw, ih, color);
    if (!texture) {
        return;
    }
    if (clear_pending_) {
        // An opaque picture over the whole output (the background) makes the clear needless.
        bool covers = dst.x <= 0.0F && dst.y <= 0.0F &&
                      dst.x + dst.w >= static_cast<float>(out_w_) &&
                      dst.y + dst.h >= static_cast<float>(out_h_);
        // Each condition rules out a way for the old frame to show through: transparent pixels,
        // fading, turned edges or a partly filled width. Only the frame's first drawing can get
        // here, since the flag drops in both branches.
        if (covers && opaque_.contains(texture) && color.a >= 0.999F && p.rotation == 0.0F &&
            fill >= 1.0F) {
            clear_pending_ = false;
        } else {
            settle_clear();
        }
    }
    // The texture is shared by all objects with the same shape, size and colour, so the alpha left
    // by the last one must be replaced.
    SDL_SetTextureAlphaMod(texture, byte(color.a));
    // Opaque pictures drawn fully opaque are copied without blending, which is much cheaper.
    if (opaque_.contains(texture)) {
        SDL_SetTextureBlendMode(texture,
                                color.a >= 0.999F ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_Rect src{0, 0, iw, ih};
    if (fill < 1.0F) {
        // The source is cut along with the target, so the shape is cropped and not squeezed. A
        // fill of 0.25 takes the left 50 of 200 pixels. The source keeps at least one column.
        src.w =
            std::max(1, static_cast<int>(static_cast<float>(iw) * std::clamp(fill, 0.0F, 1.0F)));
        dst.w *= std::clamp(fill, 0.0F, 1.0F);
    }
    // The sizes above use the absolute scale, so a mirrored object is shown through the flip.
    SDL_RendererFlip flip = p.scale.x < 0.0F ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
    if (p.rotation == 0.0F && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    } else {
        // SDL turns clockwise for a positive angle, so the sign is reversed, in keeping with the y
        // axis that to_pixels() flips.
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, -p.rotation, nullptr, flip);
    }
}

// Draws each segment as a quad of two triangles and puts a disc on the first and last points. The
// width is in output pixels while the points are in canvas units. pts must not be empty, because
// its ends are read.
void WidgetPainter::draw_line(const std::vector<Vec2>& pts, float width_px, Color color) {
    if (width_px < 0.5F || color.a <= 0.002F) {
        return;
    }
    settle_clear();
    SDL_Color c{byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        Vec2 a = to_pixels(pts[i]);
        Vec2 b = to_pixels(pts[i + 1]);
        float dx = b.x - a.x;
        float dy = b.y - a.y;
        float len = std::hypot(dx, dy);
        // Points that coincide have no direction, and dividing by their distance would break the
        // normal, so the segment is skipped.
        if (len > 0.01F) {
            // The normal scaled to half the width. From (0, 0) to (100, 0) with width 10 it is (0,
            // 5), which gives the corners (0, 5), (100, 5), (100, -5) and (0, -5).
            float nx = -dy / len * width_px / 2.0F;
            float ny = dx / len * width_px / 2.0F;
            SDL_Vertex v[4] = {
                {{a.x + nx, a.y + ny}, c, {0, 0}},
                {{b.x + nx, b.y + ny}, c, {0, 0}},
                {{b.x - nx, b.y - ny}, c, {0, 0}},
                {{a.x - nx, a.y - ny}, c, {0, 0}},
            };
            int indices[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
        }
    }
    // Round ends.
    int d = std::max(1, static_cast<int>(std::lround(width_px)));
    SDL_Texture* cap = shape_texture("disc", d, d, color);
    if (!cap) {
        return;
    }
    SDL_SetTextureAlphaMod(cap, byte(color.a));
    for (Vec2 end : {pts.front(), pts.back()}) {
        Vec2 q = to_pixels(end);
        SDL_FRect dst{q.x - width_px / 2.0F, q.y - width_px / 2.0F, width_px, width_px};
        SDL_RenderCopyF(renderer_, cap, nullptr, &dst);
    }
}

void WidgetPainter::draw_dot(Vec2 canvas, float size_px, Color color) {
    if (size_px < 1.0F || color.a <= 0.002F) {
        return;
    }
    settle_clear();
    // White glows at whole even sizes, tinted per dot, copied without scaling.
    int d = std::clamp(static_cast<int>(std::lround(size_px / 2.0F)) * 2, 2, 256);
    SDL_Texture* glow = shape_texture("glow", d, d, {1.0F, 1.0F, 1.0F, 1.0F});
    if (!glow) {
        return;
    }
    SDL_SetTextureColorMod(glow, byte(color.r), byte(color.g), byte(color.b));
    SDL_SetTextureAlphaMod(glow, byte(color.a));
    Vec2 q = to_pixels(canvas);
    SDL_FRect dst{std::round(q.x - static_cast<float>(d) / 2.0F),
                  std::round(q.y - static_cast<float>(d) / 2.0F), static_cast<float>(d),
                  static_cast<float>(d)};
    SDL_RenderCopyF(renderer_, glow, nullptr, &dst);
    // The cached shape may also serve draw_sprite(), which sets the alpha but not the tint, so the
    // tint must go back to white.
    SDL_SetTextureColorMod(glow, 255, 255, 255);
}

void WidgetPainter::draw_picture(const engine::PicturePtr& picture, Color color,
                                 const Placement& p) {
    float w = p.size.x * std::abs(p.scale.x) * scale_;
    float h = p.size.y * std::abs(p.scale.y) * scale_;
    // The byte count must match the dimensions, because SDL_UpdateTexture reads that many bytes
    // from the buffer.
    if (color.a <= 0.002F || w < 0.5F || h < 0.5F || picture->width <= 0 ||
        picture->rgba.size() != static_cast<std::size_t>(picture->width) *
                                    static_cast<std::size_t>(picture->height) * 4) {
        return;
    }
    auto& entry = pictures_[picture.get()];
    // The key is a bare address, which a later picture may reuse. The weak reference tells them
    // apart: it locks to null once the old picture is gone, and the texture is made anew. For the
    // same picture object the pixels are uploaded once, so later edits to them do not show.
    if (entry.picture.lock() != picture) {
        entry.picture = picture;
        entry.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                              SDL_TEXTUREACCESS_STATIC, picture->width,
                                              picture->height));
        if (!entry.texture) {
            return;
        }
        // RGBA32 is R, G, B, A in memory order whatever the machine: the picture's own layout.
        SDL_UpdateTexture(entry.texture.get(), nullptr, picture->rgba.data(), picture->width * 4);
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
    }
    // Null here means that creating the texture failed in an earlier frame; it is not tried again
    // for this picture.
    if (!entry.texture) {
        return;
    }
    settle_clear();
    Vec2 centre = to_pixels(p.position);
    SDL_FRect dst{centre.x - w / 2.0F, centre.y - h / 2.0F, w, h};
    SDL_SetTextureColorMod(entry.texture.get(), byte(color.r), byte(color.g), byte(color.b));
    SDL_SetTextureAlphaMod(entry.texture.get(), byte(color.a));
    SDL_RenderCopyExF(renderer_, entry.texture.get(), nullptr, &dst, -p.rotation, nullptr,
                      SDL_FLIP_NONE);
}

// Returns the cached texture of a shape at a size and colour, rasterising it on first use, or null
// when SDL cannot create it. The cache owns the texture, and callers set its alpha themselves.
SDL_Texture* WidgetPainter::shape_texture(const std::string& sprite, int w, int h, Color color) {
    // A key looks like "disc|40x40|ff0000". Alpha is not part of it, so a fading shape goes on
    // using one texture.
    std::string key = sprite + '|' + std::to_string(w) + 'x' + std::to_string(h) + '|' + hex(color);
    if (auto it = textures_.find(key); it != textures_.end()) {
        return it->second.get();
    }
    auto spec_it = specs_.find(sprite);
    if (spec_it == specs_.end()) {
        spec_it = specs_.emplace(sprite, parse_sprite(sprite)).first;
    }
    Color opaque = color;
    opaque.a = 1.0F;
    Pixels pixels = rasterize(spec_it->second, w, h, opaque);
    // ARGB is the layout of the offscreen surface: copies need no conversion.
    std::vector<Uint32> argb(static_cast<std::size_t>(w * h));
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* q = &pixels.rgba[i * 4];
        // Packs the bytes R, G, B, A into one ARGB value: 255, 128, 0, 255 becomes 0xFFFF8000.
        argb[i] = static_cast<Uint32>(q[3]) << 24 | static_cast<Uint32>(q[0]) << 16 |
                  static_cast<Uint32>(q[1]) << 8 | static_cast<Uint32>(q[2]);
    }
    TexturePtr texture(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    // Nothing is stored on failure, so the next draw tries again.
    if (!texture) {
        return nullptr;
    }
    SDL_UpdateTexture(texture.get(), nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    if (pixels.opaque) {
        // Remembered by address for draw_sprite(), which copies these without blending;
        // trim_caches() has to forget them together with the textures.
        opaque_.insert(texture.get());
    }
    return (textures_[key] = std::move(texture)).get();
}

// Opens a face at a size, as SDL_ttf fonts are opened for one size each. A face that cannot be
// opened falls back to DejaVuSans, and the warning is given once for the painter.
TTF_Font* WidgetPainter::font(const std::string& face, int size) {
    auto key = std::make_pair(face, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second.get();
    }
    std::string path = font_dir_ + "/" + face + ".ttf";
    FontPtr f(TTF_OpenFont(path.c_str(), size));
    if (!f && face != "DejaVuSans") {
        path = font_dir_ + "/DejaVuSans.ttf";
        f.reset(TTF_OpenFont(path.c_str(), size));
    }
    if (!f && !font_warning_) {
        font_warning_ = true;
        engine::Log::warning("no font at " + path + " (" + TTF_GetError() +
                             "): labels are not drawn");
    }
    // A null font is stored as well, so a missing file is not looked for again in every frame.
    return (fonts_[key] = std::move(f)).get();
}

// Returns the label in white with its size in w and h, or null on failure. w and h may be left
// untouched then, so callers give them a value first.
SDL_Texture* WidgetPainter::text_texture(const std::string& face, int size, const std::string& text,
                                         int& w, int& h) {
    std::string key = face + '|' + std::to_string(size) + '|' + text;
    if (auto it = texts_.find(key); it != texts_.end()) {
        w = it->second.w;
        h = it->second.h;
        return it->second.texture.get();
    }
    TTF_Font* f = font(face, size);
    if (!f) {
        return nullptr;
    }
    SurfacePtr surface(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) {
        return nullptr;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    w = surface->w;
    h = surface->h;
    if (!texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    TextTexture& entry = texts_[key];
    entry = {std::move(texture), w, h};
    return entry.texture.get();
}

void WidgetPainter::trim_caches() {
    std::erase_if(pictures_, [](const auto& e) { return e.second.picture.expired(); });
    // Sizes change when the window is resized and labels change as the game goes: a cache grown
    // past its bound starts again.
    if (textures_.size() > 1500) {
        // opaque_ holds bare addresses of these textures. Left behind, one could match a new
        // texture at the same address, and a see-through shape would be copied without blending.
        opaque_.clear();
        textures_.clear();
    }
    if (texts_.size() > 600) {
        texts_.clear();
    }
}

// Moves trails and particles on by dt seconds, in canvas units so that a resize does not disturb
// them. States are first marked dead, revived when the walk meets their component, and dropped at
// the end if it did not.
void WidgetPainter::tick(double dt) {
    clock_ += dt;
    for (auto& [key, state] : particles_) {
        state.alive = false;
    }
    for (auto& [key, state] : trails_) {
        state.alive = false;
    }
    auto uniform = [this](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    };
    walk([&](GameObject& o, const Placement& p) {
        if (auto* trail = o.get_component<engine::TrailRenderer>()) {
            TrailState& t = trails_[trail];
            t.alive = true;
            // A new point needs half a canvas unit of movement, so an object at rest does not pile
            // up points in one place.
            if (t.points.empty() || distance(t.points.back().first, p.position) > 0.5F) {
                t.points.emplace_back(p.position, clock_);
            }
            std::erase_if(t.points, [&](const auto& q) { return clock_ - q.second > trail->time; });
        }
        auto* ps = o.get_component<engine::ParticleSystem>();
        if (!ps) {
            return;
        }
        ParticleState& s = particles_[ps];
        s.alive = true;
        float area_w = p.size.x * std::abs(p.scale.x);
        float area_h = p.size.y * std::abs(p.scale.y);
        bool wide = area_w > 300.0F || area_h > 300.0F;
        auto emit = [&](int count, float speed) {
            // Holds at most 400 particles per system; what a burst would add beyond that is
            // dropped.
            for (int i = 0; i < count && s.particles.size() < 400; ++i) {
                Particle q;
                float a = uniform(0.0F, 2.0F * std::numbers::pi_v<float>);
                float v = uniform(speed * 0.3F, speed);
                q.position = p.position;
                // Over a large area the particles start scattered across it, and not from its
                // centre.
                if (wide) {
                    q.position = q.position + Vec2{uniform(-area_w / 2, area_w / 2),
                                                   uniform(-area_h / 2, area_h / 2)};
                }
                q.velocity = {std::cos(a) * v, std::sin(a) * v};
                q.life = uniform(0.5F, 1.1F);
                q.size = uniform(10.0F, 28.0F) * (wide ? 1.6F : 1.0F);
                s.particles.push_back(q);
            }
        };
        // Compares the play counter with the last one seen, so a play that began and ended between
        // two ticks still gives a burst. Several plays since the last tick give one burst
        // together.
        if (ps->plays() > s.seen_plays) {
            emit(wide ? 60 : 24, 260.0F);
            s.seen_plays = ps->plays();
        }
        if (ps->is_playing() && ps->loop) {
            // Carries the fraction of a particle over to the next tick. At 60 ticks per second and
            // 18 particles per second each tick adds 0.3; the fourth reaches 1.2, emits one and
            // keeps 0.2.
            s.emit_debt += static_cast<float>(dt) * (wide ? 40.0F : 18.0F);
            int n = static_cast<int>(s.emit_debt);
            s.emit_debt -= static_cast<float>(n);
            emit(n, 120.0F);
        }
    });
    for (auto& [key, s] : particles_) {
        for (Particle& q : s.particles) {
            q.age += static_cast<float>(dt);
            q.position = q.position + q.velocity * static_cast<float>(dt);
            // The slowdown is per call and not per second, so it assumes one tick a frame: after
            // 60 ticks about 16% of the speed is left.
            q.velocity = q.velocity * 0.97F;
        }
        std::erase_if(s.particles, [](const Particle& q) { return q.age >= q.life; });
    }
    // Components the walk did not reach lose their state at once, particles in flight included, so
    // no key is left pointing to a destroyed component.
    std::erase_if(particles_, [](const auto& e) { return !e.second.alive; });
    std::erase_if(trails_, [](const auto& e) { return !e.second.alive; });
}

// Uses the scale and origin of the last fit(), so a press is matched against the layout as it was
// last drawn.
GameObject* WidgetPainter::hit(float px, float py) {
    return engine::hit_test(to_canvas(px, py));
}

} // namespace sdl
