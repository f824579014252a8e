#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MonoSingleton.h"
#include "platform/services/Database.h"

#include <optional>

namespace player {

// The start of the cloud database: when the start-up scene starts, it takes the database's
// root node and tells the player manager whether to start online (databaseEnable) or from
// the device alone (handleUserOffline).
class FirebaseDatabaseManager : public engine::MonoSingleton<FirebaseDatabaseManager> {
public:
    static const char* singleton_name() { return "FirebaseDatabaseManager"; }

    static inline std::optional<services::DatabaseRef> databaseReference;
    static inline engine::Event databaseEnable;
    static inline engine::Event handleUserOffline;

    void start() override;

private:
    bool started_ = false;
};

} // namespace player
