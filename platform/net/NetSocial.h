#pragma once

#include "platform/net/ClientContext.h"
#include "platform/services/Social.h"

#include <functional>
#include <memory>
#include <string>

namespace net {

// The backend server's social service. Starting it reads the app's settings from the server
// (`GET /v1/social/app`); it is initialised once they arrive, and stays uninitialised when the
// server cannot be reached. An activation is recorded with the device's analytics id (never
// its secret id) and, when there is one, the caller's token. The service draws no screens of
// its own on this platform, so it never covers the game and its visibility callback is kept
// unused.
class NetSocial final : public services::Social {
public:
    using TokenSource = std::function<std::string()>;

    NetSocial(ClientContext context, TokenSource token, std::string device);

    bool is_initialized() const override { return state_->initialized; }
    void init(InitComplete on_init, Visibility on_visibility) override;
    void activate_app() override;

private:
    struct State {
        bool initialized = false; // main thread only
    };

    ClientContext context_;
    TokenSource token_;
    std::string device_;
    Visibility on_visibility_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace net
