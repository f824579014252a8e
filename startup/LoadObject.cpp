/*
 * Makes an instance of the template unless it has neither a name nor a build function.
 */
#include "startup/LoadObject.h"

namespace startup {

void LoadObject::Init() {
    if (prefab.build || !prefab.name.empty()) {
        prefab.instantiate(nullptr);
    }
}

} // namespace startup
