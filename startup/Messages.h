#pragma once

#include "platform/engine/Component.h"
#include "platform/services/PushMessaging.h"

#include <string>

namespace startup {

// Registers with the push-messaging service once the cloud suite is usable. The game reacts to
// no push message: a message is logged ("Push message received: " and its title) and changes
// nothing; the token is not logged. Kept for the whole run, so messages arrive in every scene.
class Messages : public engine::Component {
public:
    void awake() override;
    void start() override;
    void on_destroy() override;

    void Init();
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const services::PushMessage& message);

private:
    int ready_token_ = 0;
    int listener_ = 0;
    services::PushMessaging* service_ = nullptr;
};

} // namespace startup
