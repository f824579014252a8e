/*
 * Waits for the cloud suite's ready event and then registers two static handlers with the push
 * service. Being static, they hold no pointer to this component.
 */
#include "startup/Messages.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Services.h"
#include "startup/InitialiazeFirebase.h"

namespace startup {

void Messages::awake() {
    engine::SceneManager::dont_destroy_on_load(&game_object());
}

void Messages::start() {
    ready_token_ = InitialiazeFirebase::Instance()->OnFirebaseInitialiazed.add([this] { Init(); });
}

void Messages::Init() {
    service_ = services::Services::push();
    // A listener number of 0 means not registered, so a second ready event does not add the
    // handlers twice.
    if (!service_ || listener_) {
        return;
    }
    listener_ = service_->add_listener(&Messages::OnTokenReceived, &Messages::OnMessageReceived);
}

void Messages::OnTokenReceived(const std::string&) {}

void Messages::OnMessageReceived(const services::PushMessage& message) {
    engine::Log::info("Push message received: " + message.title);
}

void Messages::on_destroy() {
    // The singleton may already be gone during shutdown, so its existence is checked before the
    // subscription is removed.
    if (InitialiazeFirebase::exists()) {
        InitialiazeFirebase::Instance()->OnFirebaseInitialiazed.remove(ready_token_);
    }
    // The registry may have let go of the service (the cloud closes before the game).
    if (listener_ && service_ && services::Services::push() == service_) {
        service_->remove_listener(listener_);
    }
}

} // namespace startup
