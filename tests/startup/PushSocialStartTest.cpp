// The start-up components of the push-messaging and social services, on services that the test
// drives by hand.

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/Services.h"
#include "platform/services/Social.h"
#include "services/FacebookInitManager.h"
#include "services/FirebaseInstanceToken.h"
#include "startup/InitialiazeFirebase.h"
#include "startup/Messages.h"

#include <gtest/gtest.h>

namespace {

// Keeps the message handlers by id so that a test can deliver a message itself and see whether a
// listener was removed. Token handlers are dropped, and a token request is answered before
// get_token() returns.
struct FakePush : services::PushMessaging {
    std::map<int, MessageReceived> listeners;
    int next = 1;
    // A text that is easy to recognise, so that a test can search the log for it.
    engine::Result<std::string> answer = std::string("secret-instance-token");
    int add_listener(TokenReceived, MessageReceived on_message) override {
        listeners[next] = std::move(on_message);
        return next++;
    }
    void remove_listener(int id) override { listeners.erase(id); }
    void get_token(TokenAnswer done) override { done(answer); }
};

// Answers init() at once and counts the calls. The test chooses beforehand whether the service is
// already running and whether starting it succeeds.
struct FakeSocial : services::Social {
    bool initialized = false;
    bool init_succeeds = true;
    int inits = 0, activations = 0;
    Visibility visibility;
    bool is_initialized() const override { return initialized; }
    void init(InitComplete on_init, Visibility on_visibility) override {
        ++inits;
        visibility = std::move(on_visibility);
        // Set before the callback runs, so that a callback asking is_initialized() sees the
        // outcome.
        initialized = init_succeeds;
        on_init();
    }
    void activate_app() override { ++activations; }
};

class PushSocialStart : public ::testing::Test {
protected:
    PushSocialStart() {
        engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log += line + "\n"; });
        engine::SceneManager::register_scene("Empty", [] {});
        engine::SceneManager::load_scene("Empty");
        services::Services::set_push(push);
        services::Services::set_social(social);
    }
    // Services and time scale are process-wide. The fakes are taken out and the scale goes back to
    // 1, so a test that stopped time does not stop it for the next one.
    ~PushSocialStart() override {
        services::Services::set_push(nullptr);
        services::Services::set_social(nullptr);
        engine::Time::set_time_scale(1.0);
    }
    void frame() { engine_.step_frame(1.0 / 60.0); }

    engine::Engine engine_{engine::EngineOptions{{}, 1}};
    std::shared_ptr<FakePush> push = std::make_shared<FakePush>();
    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
    std::string log;
};

TEST_F(PushSocialStart, MessagesRegistersOnceTheCloudSuiteIsUsableAndOnlyLogsWhatArrives) {
    auto* messages = engine::GameObject::create("Messages");
    messages->add_component<startup::Messages>();
    // Gives the component a frame to start; even then it must not register before the event below.
    frame();
    EXPECT_TRUE(push->listeners.empty()); // the suite has not said it is usable
    // Raised by hand in place of the real suite start. The listener has to be there as soon as
    // raise() returns, as no frame follows.
    startup::InitialiazeFirebase::Instance()->OnFirebaseInitialiazed.raise();
    ASSERT_EQ(push->listeners.size(), 1u);
    push->listeners.begin()->second({7, "Hello", "text"});
    EXPECT_NE(log.find("Push message received: Hello"), std::string::npos) << log;
    engine::GameObject::destroy(messages);
    // The listener is looked for only after a further frame, which leaves time for the destruction
    // to take effect.
    frame();
    EXPECT_TRUE(push->listeners.empty());
}

TEST_F(PushSocialStart, TheInstanceTokensReceiptIsLoggedWithoutItsValue) {
    auto& token =
        engine::GameObject::create("Token")->add_component<game_services::FirebaseInstanceToken>();
    // The fake answers inside this call, so the log can be checked without running a frame.
    token.GetToken();
    EXPECT_NE(log.find("Instance token received"), std::string::npos);
    EXPECT_EQ(log.find("secret-instance-token"), std::string::npos);
    // Cleared so that the failed request can be held to an entirely empty log.
    log.clear();
    push->answer = engine::Error{"cancelled"};
    token.GetToken(); // a failed request is ignored
    EXPECT_EQ(log, "");
}

TEST_F(PushSocialStart, TheSocialServiceStartsOnceAndItsScreensStopTheGamesTime) {
    struct Case {
        bool initialized, init_succeeds;
        int inits, activations;
        bool failure_logged;
    };
    // The three cases are already running, started now and failed to start. In the last, init() is
    // called once, the app is not activated and the failure is logged: 1, 0, true.
    for (const Case& c : {Case{true, true, 0, 1, false}, Case{false, true, 1, 1, false},
                          Case{false, false, 1, 0, true}}) {
        *social = FakeSocial{};
        social->initialized = c.initialized;
        social->init_succeeds = c.init_succeeds;
        log.clear();
        engine::GameObject::create("Social")->add_component<game_services::FacebookInitManager>();
        frame();
        EXPECT_EQ(social->inits, c.inits);
        EXPECT_EQ(social->activations, c.activations);
        EXPECT_EQ(log.find("Failed to Initialize the Facebook SDK") != std::string::npos,
                  c.failure_logged);
    }
    // Left by the last case: the fake keeps this callback even when the start fails. Calling an
    // empty function would throw, so the test stops here if there is none.
    ASSERT_TRUE(social->visibility);
    // False means that the game is hidden behind a screen of the service, so its time has to stand
    // still until true arrives.
    social->visibility(false);
    EXPECT_EQ(engine::Time::time_scale(), 0.0);
    social->visibility(true);
    EXPECT_EQ(engine::Time::time_scale(), 1.0);
}

} // namespace
