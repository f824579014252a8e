/*
 * Makes the launch host only from the accepted singleton instance, so a duplicate launcher adds no
 * second host.
 */
#include "startup/QuorvelLauncher.h"

namespace startup {

void QuorvelLauncher::on_enable() {
    if (is_instance()) {
        MainDataLoader.instantiate(nullptr);
    }
}

void QuorvelLauncher::DestroyIt() {
    engine::GameObject::destroy(&game_object());
}

} // namespace startup
