#include "player/FirebaseDatabaseManager.h"

#include "platform/engine/Log.h"
#include "startup/CloudSuite.h"

namespace player {

using engine::Log;
using startup::CloudSuite;

void FirebaseDatabaseManager::start() {
    if (!is_instance() || started_) {
        return;
    }
    started_ = true;
    if (!CloudSuite::database) {
        handleUserOffline.raise();
        Log::info("Firebase Database is not enable. Try to load or create local save. Error: "
                  "no database service is attached");
        return;
    }
    databaseReference = services::DatabaseRef(*CloudSuite::database, "");
    if (CloudSuite::online()) {
        Log::info("Database Enable");
        databaseEnable.raise();
    } else {
        Log::info("Handle Offline");
        handleUserOffline.raise();
    }
}

} // namespace player
