/*
 * Fills the registry's notification slot for the life of one session object and clears it at the
 * end. On the desktop the engine must exist first, as its main-thread queue carries the backend's
 * warnings.
 */
#include "apps/quorvel/NotificationWiring.h"

#include "platform/desktop/DesktopNotifications.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/headless/HeadlessNotifications.h"
#include "platform/services/Services.h"

#include <memory>

namespace app {

NotificationSession::NotificationSession(bool on_desktop) {
    if (!on_desktop) {
        services::Services::set_local_notifications(
            std::make_shared<headless::HeadlessNotifications>());
        return;
    }
    // The backend tells from its own thread; the log is the main thread's.
    std::weak_ptr<engine::MainThreadQueue> queue = engine::Engine::current().main_queue();
    services::Services::set_local_notifications(
        std::make_shared<desktop::DesktopNotifications>("Quorvel", [queue](const std::string& why) {
            // The queue is held weakly, so a warning that comes after it has gone is dropped; the
            // text is copied because the posted task runs later.
            if (auto q = queue.lock()) {
                q->post([why] { engine::Log::warning(why); });
            }
        }));
}

NotificationSession::~NotificationSession() {
    services::Services::set_local_notifications(nullptr);
}

} // namespace app
