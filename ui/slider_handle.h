#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Image;
class Slider;
} // namespace engine

namespace ui {

// Shows a slider's value: the fill of its track grows to the value and the handle sits at it.
// It sits on the slider's object; the fill and the handle are objects of the builder's.
class slider_handle : public engine::Component {
public:
    engine::Image* fill = nullptr;
    engine::GameObject* handle = nullptr;

    void update() override;
    // Where the value lies between the slider's ends, 0 .. 1.
    static float share(const engine::Slider& slider);
};

} // namespace ui
