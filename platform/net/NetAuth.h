/*
 * Lets the game sign accounts in and out over HTTP, with results arriving through callbacks, while
 * the shared session holds who is signed in and answers current_user without a request.
 */
#pragma once

#include "platform/net/AuthSession.h"
#include "platform/net/ClientContext.h"
#include "platform/services/Auth.h"

#include <functional>
#include <memory>

namespace net {

// The authentication service over the backend server.
class NetAuth final : public services::Auth {
public:
    NetAuth(ClientContext context, std::shared_ptr<AuthSession> session);

    void sign_in_anonymously(UserCallback done) override;
    void create_user_with_email(const std::string& email, const std::string& password,
                                UserCallback done) override;
    void sign_in_with_email(const std::string& email, const std::string& password,
                            UserCallback done) override;
    void sign_in_with_credential(const std::string& auth_code, UserCallback done) override;
    void sign_out(DoneCallback done = {}) override;
    std::optional<services::AuthUser> current_user() const override { return session_->user(); }

    // Called (on the network's thread) each time an account has signed in.
    std::function<void()> on_signed_in;

private:
    // The path the public sign-ins share: posts body to target, keeps the session from the answer
    // and passes the user or the error to done.
    void sign_in(const std::string& target, const nlohmann::ordered_json& body, UserCallback done);

    ClientContext context_;
    // Shared because reply callbacks keep it too, so an answer can still be stored after this
    // object has gone.
    std::shared_ptr<AuthSession> session_;
};

} // namespace net
