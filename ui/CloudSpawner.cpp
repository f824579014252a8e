/*
 * Creates one cloud at the start and then another whenever a countdown runs out, giving each its
 * template, height, mirroring and size before attaching the Cloud component that moves it.
 */
#include "ui/CloudSpawner.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "ui/Cloud.h"
#include "ui/decor_random.h"

namespace ui {

void CloudSpawner::start() {
    origin_ = game_object().rect().position;
    first_interval_ = cloudAppearingFreq;
    countdown_ = cloudAppearingFreq;
    spawn();
}

void CloudSpawner::update() {
    countdown_ -= engine::Time::delta_time();
    if (countdown_ < 0.0F) {
        spawn();
        // The countdown is just below zero here, so with a first interval of 10 the next wait lies
        // between almost nothing and 10 s.
        countdown_ = decor_random().range(countdown_, first_interval_);
    }
}

engine::GameObject* CloudSpawner::spawn() {
    if (cloudsToSpawn.empty()) {
        return nullptr;
    }
    const engine::Prefab& t = cloudsToSpawn[static_cast<std::size_t>(
        decor_random().range(0, static_cast<int>(cloudsToSpawn.size())))];
    engine::GameObject* cloud = t.instantiate(&game_object());
    auto& r = cloud->rect();
    // The clouds sit 100 units behind the spawner; depth does not show in a 2D canvas.
    r.position = {0.0F, decor_random().range(-startingYPos, startingYPos) * units};
    if (decor_random().range(0, 2) == 1) {
        r.scale.x = -r.scale.x; // mirrored about the vertical axis
    }
    engine::Vec2 bg = background ? background->rect().scale : engine::Vec2{0.0F, 0.0F};
    float k = percentSizeOfCloud;
    if (engine::SceneManager::active_scene().name() == "3x3") {
        k *= 0.5F;
    }
    // Multiplying keeps the mirrored sign of x. With k = 0.7 and a background scale of 0.5 the
    // factor is 0.35, or 0.175 in the "3x3" scene.
    r.scale = {k * r.scale.x * (1.0F - bg.x), k * r.scale.y * (1.0F - bg.y)};
    auto& c = cloud->add_component<Cloud>();
    c.min_speed = cloudSpeed;
    c.max_speed = cloudSpeed + 1.0F;
    c.background_scale_x = bg.x;
    c.units = units;
    return cloud;
}

} // namespace ui
