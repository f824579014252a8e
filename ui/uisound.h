#pragma once

#include "platform/engine/Component.h"

namespace ui {

// A panel's own sound: playbuttonsound() plays its audio source at once while it is active.
class uisound : public engine::Component {
public:
    void playbuttonsound();
};

} // namespace ui
