/*
 * Keeps one account and its token in memory, mirrored in a JSON file. The constructor fills both
 * from the file; afterwards set and clear change the memory first and the file second, under the
 * mutex that the getters also take.
 */
#include "platform/net/AuthSession.h"

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

namespace net {

AuthSession::AuthSession(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty() || !std::filesystem::exists(file_)) {
        return;
    }
    auto text = engine::read_file(file_);
    // A failed read gives a null document, which the object check below turns into the same path
    // as bad JSON.
    auto doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    try {
        if (doc.is_discarded() || !doc.is_object()) {
            throw std::runtime_error("not a JSON object");
        }
        user_ = services::AuthUser{
            doc.at("user_id").get<std::string>(), doc.at("display_name").get<std::string>(),
            doc.at("email").get<std::string>(), doc.at("anonymous").get<bool>()};
        token_ = doc.at("token").get<std::string>();
    } catch (const std::exception& e) {
        // A missing token is found only after user_ is filled, so both are cleared to leave no
        // account without its token.
        user_.reset();
        token_.clear();
        engine::keep_aside(file_);
        engine::Log::warning("The sign-in session file was unreadable and was set aside; "
                             "signed out.");
    }
}

std::string AuthSession::token() const {
    std::lock_guard lock(mutex_);
    return token_;
}

std::optional<services::AuthUser> AuthSession::user() const {
    std::lock_guard lock(mutex_);
    return user_;
}

engine::Result<void> AuthSession::set(services::AuthUser user, std::string token) {
    std::lock_guard lock(mutex_);
    user_ = std::move(user);
    token_ = std::move(token);
    // The new session already holds in memory, even when the write returns an error.
    return save();
}

engine::Result<void> AuthSession::clear() {
    std::lock_guard lock(mutex_);
    user_.reset();
    token_.clear();
    std::error_code ec;
    // A file that is already gone makes remove return false with no error code, which counts as
    // success.
    if (!file_.empty() && !std::filesystem::remove(file_, ec) && ec) {
        return engine::Error{"cannot remove " + file_.string() + ": " + ec.message()};
    }
    return {};
}

// Takes no lock, because set calls it with the non-recursive mutex already held.
engine::Result<void> AuthSession::save() const {
    if (file_.empty() || !user_) {
        return {};
    }
    nlohmann::json doc{{"user_id", user_->user_id},
                       {"display_name", user_->display_name},
                       {"email", user_->email},
                       {"anonymous", user_->anonymous},
                       {"token", token_}};
    return engine::write_file_atomically(file_, doc.dump(2));
}

} // namespace net
