#pragma once

#include "platform/engine/Event.h"
#include "startup/LoadObject.h"

namespace startup {

// A load step that fetches the service flags (maintenance, new update, which sign-ins are open)
// and raises finishRemoteLoading once they are active.
class RemoteConfigLoadObject : public LoadObject {
public:
    static inline engine::Event finishRemoteLoading;

    void Init() override;
};

} // namespace startup
