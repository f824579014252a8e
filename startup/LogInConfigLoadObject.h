#pragma once

#include "startup/LoadObject.h"

namespace engine {
class GameObject;
}

namespace startup {

// A load step that opens the sign-in popups once the service flags are in.
class LogInConfigLoadObject : public LoadObject {
public:
    engine::GameObject* LogInParent = nullptr;
    engine::GameObject* EmailLoginParent = nullptr;

    void Init() override;
    void on_disable() override;
    // Shows "LogInParentUIElement" and "EmailSingInPrefab".
    void Load();

private:
    int token_ = 0;
};

} // namespace startup
