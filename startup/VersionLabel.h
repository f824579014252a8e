#pragma once

#include "platform/engine/Component.h"

namespace startup {

// A label that shows the application's version text when its scene starts.
class VersionLabel : public engine::Component {
public:
    void start() override;
};

} // namespace startup
