/*
 * At start, schedules a single delayed pass that activates the listed objects; an empty list, or
 * one holding only nulls and active objects, schedules nothing.
 */
#include "ui/EnableUI.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <algorithm>

namespace ui {

void EnableUI::start() {
    bool all_active = std::all_of(objectsToEnable.begin(), objectsToEnable.end(),
                                  [](engine::GameObject* o) { return !o || o->active_self(); });
    if (all_active) {
        return;
    }
    // The callback keeps its own copy of the list, so later edits to objectsToEnable do not change
    // what it activates.
    auto targets = objectsToEnable;
    engine::Engine::current().schedule(&game_object(), 0.5, [targets] {
        for (engine::GameObject* o : targets) {
            if (o && !o->is_destroyed()) {
                o->set_active(true);
            }
        }
    });
}

} // namespace ui
