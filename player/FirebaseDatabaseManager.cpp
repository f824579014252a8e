/*
 * Makes the start-up choice between online and offline once and announces it through one of two
 * static events; listeners must be attached before start() runs, since the choice is not announced
 * again.
 */
#include "player/FirebaseDatabaseManager.h"

#include "platform/engine/Log.h"
#include "platform/services/Services.h"

namespace player {

using engine::Log;

void FirebaseDatabaseManager::start() {
    if (!is_instance() || started_) {
        return;
    }
    started_ = true;
    if (!services::Services::database()) {
        handleUserOffline.raise();
        Log::info("Firebase Database is not enable. Try to load or create local save. Error: "
                  "no database service is attached");
        return;
    }
    // Set before the events below are raised, so their listeners can already use the root
    // reference, even offline.
    databaseReference = services::DatabaseRef(*services::Services::database(), "");
    if (services::Services::online()) {
        Log::info("Database Enable");
        databaseEnable.raise();
    } else {
        Log::info("Handle Offline");
        handleUserOffline.raise();
    }
}

} // namespace player
