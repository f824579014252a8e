#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace engine {
class Slider;
class Text;
} // namespace engine

namespace startup {

// The build's first scene: counts the application start, fixes the frame rate, shows the
// version and a loading bar while the start-up scene "InitScene" loads behind it.
class InitSceneManager : public engine::Component {
public:
    engine::Slider* loading_slider = nullptr; // 0 to 100
    engine::Text* version_txt = nullptr;

    void start() override;

private:
    engine::Routine loading();
};

} // namespace startup
