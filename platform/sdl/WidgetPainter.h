#pragma once

#include "platform/engine/Picture.h"
#include "platform/engine/Placement.h"
#include "platform/engine/Vec2.h"
#include "platform/sdl/SdlOwned.h"
#include "platform/sdl/ShapeRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class TrailRenderer;
} // namespace engine

namespace sdl {

using engine::Placement;
using engine::placement_of;

// Draws the engine's widget tree: images as procedural shapes, labels, lines, trails and
// particles. The reference canvas is fitted into the output, centred, keeping its
// proportions. Shapes and labels are rasterised once per size and kept as textures.
class WidgetPainter {
public:
    WidgetPainter(SDL_Renderer* renderer, std::string font_dir);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    // Lays out and draws the whole scene into an output of this many pixels.
    void draw(int width, int height);
    // Lays out the scene and sums up everything a draw into this output would read: shown
    // objects with their placements (clips included), images, labels, lines, and moving
    // particles and trails. Equal sums mean equal pictures, so a frame can be left undrawn.
    std::size_t scene_signature(int width, int height);
    // Moves particles and trails on by one frame.
    void tick(double dt);
    // The topmost pressable widget under a pixel of the last drawn output.
    engine::GameObject* hit(float px, float py);

    engine::Vec2 to_pixels(engine::Vec2 canvas) const;
    engine::Vec2 to_canvas(float px, float py) const;
    float pixels_per_unit() const { return scale_; }
    std::size_t cached_textures() const { return textures_.size(); }

private:
    struct Particle {
        engine::Vec2 position;
        engine::Vec2 velocity;
        float age = 0.0F;
        float life = 1.0F;
        float size = 16.0F;
    };
    struct ParticleState {
        std::vector<Particle> particles;
        int seen_plays = 0;
        float emit_debt = 0.0F;
        bool alive = false;
    };
    struct TrailState {
        std::vector<std::pair<engine::Vec2, double>> points;
        bool alive = false;
    };

    using Visitor = std::function<void(engine::GameObject&, const Placement&)>;
    void walk(const Visitor& visit);
    // Draws a board (an object laying out a grid) from a picture of it made when it last
    // changed; false when it is moving and must be drawn piece by piece.
    bool draw_cached_layer(engine::GameObject& o, const Placement& p);
    std::size_t layer_signature(engine::GameObject& o, const Placement& p);
    void draw_subtree(engine::GameObject& o, const Placement& p);
    void fit(int width, int height);

    SDL_Texture* shape_texture(const std::string& sprite, int w, int h, engine::Color color);
    SDL_Texture* text_texture(const std::string& face, int size, const std::string& text, int& w,
                              int& h);
    TTF_Font* font(const std::string& face, int size);
    void draw_object(engine::GameObject& o, const Placement& p);
    void draw_sprite(const std::string& sprite, engine::Color color, const Placement& p,
                     float fill = 1.0F);
    void draw_picture(const engine::PicturePtr& picture, engine::Color color, const Placement& p);
    void draw_line(const std::vector<engine::Vec2>& canvas_points, float width_px,
                   engine::Color color);
    void draw_dot(engine::Vec2 canvas, float size_px, engine::Color color);
    void trim_caches();

    SDL_Renderer* renderer_;
    std::string font_dir_;
    float scale_ = 0.5F;
    float origin_x_ = 0.0F;
    float origin_y_ = 0.0F;
    double clock_ = 0.0;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_set<SDL_Texture*> opaque_;
    std::unordered_map<std::string, SpriteSpec> specs_;
    // Textures of the pictures shown (player portraits), made once per picture; an entry whose
    // picture is gone is dropped at the end of the frame.
    struct PictureTexture {
        std::weak_ptr<const engine::Picture> picture;
        TexturePtr texture;
    };
    std::unordered_map<const engine::Picture*, PictureTexture> pictures_;
    struct TextTexture {
        TexturePtr texture;
        int w = 0;
        int h = 0;
    };
    std::unordered_map<std::string, TextTexture> texts_;
    // A face and size that failed to open is kept as null, so it is tried once.
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    bool font_warning_ = false;
    std::map<const engine::ParticleSystem*, ParticleState> particles_;
    std::map<const engine::TrailRenderer*, TrailState> trails_;
    std::minstd_rand rng_{12345};
    struct Layer {
        TexturePtr texture;
        int w = 0;
        int h = 0;
        std::size_t signature = 0;
        bool used = false;
        // Pixels in from each corner that may let what is behind show; -1 for the whole layer.
        int corner = -1;
    };
    // A layer whose root picture is opaque is copied without blending but at its corners,
    // which is much cheaper than blending every pixel.
    void copy_layer(const Layer& layer, const SDL_FRect& dst);
    std::map<const engine::GameObject*, Layer> layers_;
    bool drawing_ = false;
    // The output is cleared before the first thing drawn, unless that covers all of it.
    void settle_clear();
    bool clear_pending_ = false;
    engine::Color clear_color_;
    int out_w_ = 0;
    int out_h_ = 0;
};

} // namespace sdl
