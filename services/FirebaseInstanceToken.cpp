/*
 * Requests the push token and logs that it came; without a push service the call does nothing, and
 * the callback captures no object, so it may arrive late.
 */
#include "services/FirebaseInstanceToken.h"

#include "platform/engine/Log.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Services.h"

namespace game_services {

void FirebaseInstanceToken::GetToken() {
    auto* push = services::Services::push();
    if (!push) {
        return;
    }
    push->get_token([](engine::Result<std::string> token) {
        if (token) {
            engine::Log::info("Instance token received");
        }
    });
}

} // namespace game_services
