#pragma once

#include "platform/services/Auth.h"
#include "ui/UIParent.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Button;
class InputField;
class Text;
} // namespace engine
namespace player {
class LocalSaveLoadManager;
}

namespace ui {

// The e-mail panel: turns the record into an e-mail account (sign-up), signs in to an
// existing one from this device (sign-in), or signs out. The password goes to the
// authentication service only; the record never holds it.
//
// Neither flow loses a record on the way: before a request the device's record is saved (the
// local file and the cloud); a sign-up drops the guest account's cloud record only once the
// device holds the record (and puts it back when the sign-up fails), and a sign-in replaces
// the device's copy only once the account's cloud copy has been read.
class EmailSignInPrefab : public UIParent {
public:
    engine::InputField* EmailInput = nullptr;
    engine::InputField* PasswordInput = nullptr;
    engine::Button* LogOutButton = nullptr;
    engine::Text* FeedbackLabel = nullptr;
    engine::Button* SignInButton = nullptr;
    engine::Button* LogInButton = nullptr;
    // Which account the device is on, refreshed whenever the record is announced.
    engine::Text* AccountLabel = nullptr;
    services::Auth* auth = nullptr;
    std::optional<services::AuthUser> LogInUser;
    player::LocalSaveLoadManager* LocalSaveLoadManager = nullptr;
    std::string deviceID;
    // Where sign-out starts the game over: the build's first scene.
    std::string first_scene;

    void CreateNewUser();
    void LogIn();
    void LogOut();
    void RestoreAccountFromFirebase();
    void ButtonsCheck(bool status);

    // What the player is told of a refused sign-up or sign-in (the service's failure text).
    static std::string refusal_message(const std::string& error);

    void on_enable() override;
    void start() override;
    void on_disable() override;

private:
    void keep_record_on_device(std::function<void(bool)> then);
    void request_sign_up(bool previous_removed);
    void request_sign_in();
    void signed_up(const services::AuthUser& user);
    void signed_in(const services::AuthUser& user);
    void sign_out_step(int step);
    void start_over();
    void refresh_account();
    void forget_password();
    void tell(const std::string& message);
    template <class F>
    auto guarded(F f);

    int created_token_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace ui
