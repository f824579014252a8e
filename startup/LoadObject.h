#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"

namespace startup {

// One step of the launch host's load list: it makes an instance of its own template. Kinds of
// step add their own work to Init.
class LoadObject : public engine::Component {
public:
    bool isDebug = false;
    engine::Prefab prefab;

    virtual void Init();
};

} // namespace startup
