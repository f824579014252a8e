/*
 * Opens the two sign-in popups when the remote step raises its shared event. The step has to be
 * initialized before the remote one, which can raise the event inside its own Init().
 */
#include "startup/LogInConfigLoadObject.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Panel.h"
#include "startup/RemoteConfigLoadObject.h"

#include <string>

namespace startup {

namespace {

// The popup of that name below `parent`, or nothing (said in the log).
void show(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* popup = parent ? parent->find(name) : nullptr;
    // The parent may itself be the popup, which the search for a child of that name did not
    // return.
    if (!popup && parent && parent->name() == name) {
        popup = parent;
    }
    if (!popup) {
        engine::Log::warning("no popup \"" + name + "\" to show");
        return;
    }
    engine::show_panel(popup);
}

} // namespace

void LogInConfigLoadObject::Init() {
    LoadObject::Init();
    // Dropping the old subscription first keeps a repeated Init() from running Load() twice for
    // one event.
    RemoteConfigLoadObject::finishRemoteLoading.remove(token_);
    token_ = RemoteConfigLoadObject::finishRemoteLoading.add([this] { Load(); });
}

void LogInConfigLoadObject::on_disable() {
    RemoteConfigLoadObject::finishRemoteLoading.remove(token_);
    token_ = 0;
}

void LogInConfigLoadObject::Load() {
    show(LogInParent, "LogInParentUIElement");
    show(EmailLoginParent, "EmailSingInPrefab");
}

} // namespace startup
