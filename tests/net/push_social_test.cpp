// The push channel's and the social service's clients against the real server on loopback.

#include "platform/engine/Engine.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetPush.h"
#include "platform/net/NetSocial.h"
#include "server/operator/OperatorToken.h"
#include "server/store/SqliteDb.h"
#include "tests/net/ClientFixture.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
// The same text is given to the server in its options and sent with each push request, so the two
// can't drift apart. It must be a text that from_text accepts, because the result is dereferenced
// unchecked.
const std::string operator_token = "push-operator-token-0123456789";

// Gives each test a server that knows the operator token, an engine whose log lines gather in one
// string, and an anonymous account. Clients read the account's token through a callback that
// captures the fixture, so they must not outlive it.
class PushSocialClients : public testing_support::ClientFixture {
protected:
    PushSocialClients()
        : ClientFixture([](server::ServerOptions& options) {
              options.operator_token = *server::OperatorToken::from_text(operator_token);
          }) {
        // Added before the sign-in, so lines logged during it are captured as well.
        engine_.log().add_sink(
            [this](engine::LogLevel, const std::string& line) { logged += line + "\n"; });
        auto auth_session = session();
        net::NetAuth auth(context(), auth_session);
        EXPECT_TRUE(await<engine::Result<services::AuthUser>>(
            [&](auto done) { auth.sign_in_anonymously(done); }));
        // A copy: the session is local to the constructor, and a token it took later would not
        // show here.
        token = auth_session->token();
    }
    std::unique_ptr<net::NetPush> push() {
        return std::make_unique<net::NetPush>(
            context(), [this] { return token; },
            net::NetPush::Options{std::chrono::milliseconds(20)});
    }
    // Posts straight to the server, bypassing the client under test. The body is the same each
    // time, so tests tell messages apart by title.
    void send(const std::string& instance, const std::string& title) {
        auto reply = testing_support::post(server.port(), "/v1/push/send",
                                           {{"operator_token", operator_token},
                                            {"instance_token", instance},
                                            {"title", title},
                                            {"body", "b"}});
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
    }

    engine::Engine engine_{engine::EngineOptions{{}, 1}};
    std::string token;
    std::string logged;
};

TEST_F(PushSocialClients, MessagesReachTheListenersOnceAcrossARestartAndTheTokenIsNeverLogged) {
    std::string instance;
    std::vector<std::string> titles;
    auto first = push();
    first->add_listener([&](const std::string& t) { instance = t; },
                        [&](const services::PushMessage& m) { titles.push_back(m.title); });
    // The sends below need the instance as their address, so the test stops here if none arrives.
    ASSERT_TRUE(pump_until([&] { return !instance.empty(); }));
    send(instance, "one");
    send(instance, "two");
    ASSERT_TRUE(pump_until([&] { return titles.size() == 2; }));
    // Destroyed before "three" is sent, so only the second client can deliver it. Both append to
    // the same titles, where a repeat would show.
    first.reset();

    // The next run keeps the instance and receives only what came after.
    send(instance, "three");
    std::string again;
    auto second = push();
    second->add_listener([&](const std::string& t) { again = t; },
                         [&](const services::PushMessage& m) { titles.push_back(m.title); });
    ASSERT_TRUE(pump_until([&] { return titles.size() == 3; }));
    EXPECT_EQ(again, instance);
    // Later collections bring nothing twice: a message sent now arrives alone.
    send(instance, "four");
    // At least four, not exactly four: a repeated message still ends the wait, and the full
    // comparison below then shows it.
    ASSERT_TRUE(pump_until([&] { return titles.size() >= 4; }));
    EXPECT_EQ(titles, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(logged.find(instance), std::string::npos) << logged;
}

TEST_F(PushSocialClients, NoTokenBeforeASignInAndOneInstanceForAskersAtOnce) {
    net::NetPush signed_out(context(), [] { return std::string{}; });
    auto answer =
        await<engine::Result<std::string>>([&](auto done) { signed_out.get_token(done); });
    EXPECT_FALSE(answer);

    auto client = push();
    std::vector<std::string> answers;
    for (int i = 0; i < 2; ++i) {
        // Both requests are made before the engine is pumped. A failure is stored as an empty
        // string so the wait still ends; two failures would compare equal, hence the check for
        // empty first.
        client->get_token([&](engine::Result<std::string> t) { answers.push_back(t ? *t : ""); });
    }
    ASSERT_TRUE(pump_until([&] { return answers.size() == 2; }));
    EXPECT_FALSE(answers[0].empty());
    EXPECT_EQ(answers[0], answers[1]);
    auto opened = server.open_db();
    auto& db = *opened;
    auto lock = db.lock();
    auto instances = db.prepare("SELECT COUNT(*) FROM push_instances");
    instances.step();
    // Counts the whole table, so it also shows that the signed-out client registered nothing.
    EXPECT_EQ(instances.integer(0), 1);
}

TEST_F(PushSocialClients, TheSocialServiceStartsAndRecordsActivations) {
    net::NetSocial social(
        context(), [this] { return token; }, "device-1");
    EXPECT_FALSE(social.is_initialized());
    bool started = false;
    social.init([&] { started = true; }, [](bool) {});
    ASSERT_TRUE(pump_until([&] { return started; }));
    EXPECT_TRUE(social.is_initialized());
    social.activate_app();
    social.activate_app();
    // Opens the database anew on each poll and drops the lock on return, so it isn't held between
    // polls.
    auto activations = [&] {
        auto opened = server.open_db();
        auto& db = *opened;
        auto lock = db.lock();
        auto rows = db.prepare("SELECT COUNT(*) FROM social_activations WHERE device = 'device-1' "
                               "AND subject != ''");
        rows.step();
        return rows.integer(0);
    };
    EXPECT_TRUE(pump_until([&] { return activations() == 2; }));

    // A server that cannot be reached leaves the service uninitialised; it records nothing.
    server.stop();
    net::NetSocial unreachable(context(), {}, "device-2");
    // Still true from the first service; without the reset the wait below would pass at once.
    started = false;
    unreachable.init([&] { started = true; }, [](bool) {});
    // The start callback comes after a failed start too, so only is_initialized tells the outcome.
    ASSERT_TRUE(pump_until([&] { return started; }));
    EXPECT_FALSE(unreachable.is_initialized());
}

} // namespace
