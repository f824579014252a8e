#pragma once

#include "platform/engine/Component.h"

namespace ui {

// The computer-thinking indicator (tagged "aithink"): its sound plays half a second after it
// shows, when effects are on; in two-person matches it is kept out of sight.
class multimover : public engine::Component {
public:
    void on_enable() override;
    void update() override;

private:
    engine::Routine sound_later();
};

} // namespace ui
