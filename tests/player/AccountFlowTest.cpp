#include "match/GameConstants.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/InputField.h"
#include "platform/net/AuthSession.h"
#include "platform/net/ClientContext.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetDatabase.h"
#include "platform/net/NetGameServices.h"
#include "platform/net/NetReachability.h"
#include "platform/services/Services.h"
#include "player/CloudNode.h"
#include "player/FirebaseController.h"
#include "player/FirebaseDatabaseManager.h"
#include "player/LocalSaveLoadManager.h"
#include "player/MainGameParametrData.h"
#include "player/PlayerData.h"
#include "player/PlayerManager.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/StepUntil.h"
#include "ui/EmailSignInPrefab.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace player {
namespace {

using testing_support::TempDir;
using testing_support::TestServer;

// The authentication service with a trap: when a sign-up or sign-in has been answered, the
// server goes down before the game sees the answer, so that everything the game does next
// (the second half of the flow) finds no server, as when the game is killed at that moment.
class ServerStopsAfterAnswer final : public services::Auth {
public:
    ServerStopsAfterAnswer(std::shared_ptr<services::Auth> real, TestServer& server)
        : real_(std::move(real)), server_(server) {}

    void sign_in_anonymously(UserCallback done) override {
        real_->sign_in_anonymously(std::move(done));
    }
    void create_user_with_email(const std::string& email, const std::string& password,
                                UserCallback done) override {
        real_->create_user_with_email(email, password, trap(std::move(done)));
    }
    void sign_in_with_email(const std::string& email, const std::string& password,
                            UserCallback done) override {
        real_->sign_in_with_email(email, password, trap(std::move(done)));
    }
    void sign_in_with_credential(const std::string& code, UserCallback done) override {
        real_->sign_in_with_credential(code, std::move(done));
    }
    void sign_out(DoneCallback done) override { real_->sign_out(std::move(done)); }
    std::optional<services::AuthUser> current_user() const override {
        return real_->current_user();
    }

private:
    UserCallback trap(UserCallback done) {
        return [this, done = std::move(done)](engine::Result<services::AuthUser> user) {
            server_.stop();
            done(std::move(user));
        };
    }
    std::shared_ptr<services::Auth> real_;
    TestServer& server_;
};

// Devices (each a data folder) running the game's start-up and account flows against one real
// server. A "run" is a process of the game: a fresh engine and live record over the folder.
class AccountFlowTest : public ::testing::Test {
protected:
    AccountFlowTest() {
        MainGameParametrData::register_build_asset();
        match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT = "Production";
    }
    ~AccountFlowTest() override { end_run(); }

    struct Device {
        TempDir folder;
    };

    // Starts a run of the game on `device` and waits for the record to be settled.
    void start_run(Device& device, bool trap_account_answers = false) {
        end_run();
        PlayerData::reset();
        log.clear();
        engine::EngineOptions o;
        o.data_dir = device.folder.path();
        o.seed = 1;
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        http_ = std::make_shared<net::HttpClient>(net::ServerAddress::parse(server.url()).value(),
                                                  std::chrono::seconds(5));
        auto context = net::ClientContext::for_current_engine(http_, device.folder.path());
        auto session = std::make_shared<net::AuthSession>(device.folder.path() / "session.json");
        std::shared_ptr<services::Auth> auth = std::make_shared<net::NetAuth>(context, session);
        if (trap_account_answers) {
            auth = std::make_shared<ServerStopsAfterAnswer>(auth, server);
        }
        services::Services::set_auth(auth);
        services::Services::set_database(std::make_shared<net::NetDatabase>(context, session));
        services::Services::set_reachability(std::make_shared<net::NetReachability>(context));
        created_ = 0;
        token_ = PlayerManager::playerCreated.add([this] { ++created_; });
        engine::GameObject::create("PlayerManager")->add_component<PlayerManager>();
        engine::GameObject::create("FirebaseDatabaseManager")
            ->add_component<FirebaseDatabaseManager>();
        ASSERT_TRUE(run_until([this] { return created_ > 0; })) << "start-up never settled";
    }

    // The process dies: no orderly quit, nothing saved on the way out.
    void end_run() {
        if (!engine_) {
            return;
        }
        PlayerManager::playerCreated.remove(token_);
        services::Services::detach_cloud();
        engine_.reset();
        http_.reset();
        PlayerData::reset();
    }

    bool run_until(const std::function<bool()>& done) {
        return quorvel_test::step_until(*engine_, done, std::chrono::seconds(10),
                                        std::chrono::milliseconds(1));
    }
    // Lets every request still on its way be answered, and the game handle the answers.
    void settle() {
        run_until([this] { return http_->in_flight() == 0; });
        engine_->step_frame(1.0 / 60.0);
    }

    ui::EmailSignInPrefab& email_panel(const std::string& email, const std::string& password) {
        engine::GameObject* root = engine::GameObject::create("EmailSingInPrefab");
        auto field = [root](const char* name, const std::string& text) {
            auto* f = &engine::GameObject::create(name, root)->add_component<engine::InputField>();
            f->set_text(text);
            return f;
        };
        auto& panel = root->add_component<ui::EmailSignInPrefab>();
        panel.EmailInput = field("EmailInput", email);
        panel.PasswordInput = field("PasswordInput", password);
        return panel;
    }

    bool logged(const std::string& line) const {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    bool logged_prefix(const std::string& start) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    TestServer server;
    std::vector<std::string> log;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<net::HttpClient> http_;
    int created_ = 0;
    int token_ = 0;
};

// The server goes down the moment it has created the e-mail account: the new record cannot
// be stored and the device cannot be re-linked. Nothing is lost, and the next start finishes
// the sign-up: the device's record is published under the new account.
TEST_F(AccountFlowTest, ASignUpCutOffAfterTheAccountExistsIsFinishedAtTheNextStart) {
    Device phone;
    start_run(phone, true);
    settle();
    PlayerData::PlayerName = "Ann";
    PlayerData::Wins = 7;
    const std::string guest = PlayerData::UserID.value_or("");
    ASSERT_FALSE(guest.empty());

    email_panel("ann@example.com", "long-enough").CreateNewUser();
    ASSERT_TRUE(run_until([this] { return logged_prefix("Firebase Email user created"); }));
    settle();
    EXPECT_TRUE(logged_prefix("The new account's record is not in the cloud yet"));

    server.restart();
    start_run(phone);
    settle();
    EXPECT_EQ(PlayerData::PlayerName, "Ann");
    EXPECT_EQ(PlayerData::Wins, 7);
    EXPECT_EQ(PlayerData::UserEmailAdress, "ann@example.com");
    EXPECT_NE(PlayerData::UserID.value_or(guest), guest);
    EXPECT_EQ(created_, 1);

    // The start after that finds the account's cloud record and the device linked to it.
    start_run(phone);
    EXPECT_TRUE(logged("Account Restored"));
    EXPECT_FALSE(logged_prefix("Device link names"));
    EXPECT_EQ(PlayerData::PlayerName, "Ann");
}

// A second device signs in, and the server goes down before the account's record could be
// read: the device keeps its own record as it was. The next start completes the sign-in.
TEST_F(AccountFlowTest, ASignInCutOffBeforeTheRecordArrivedKeepsTheDevicesRecord) {
    Device phone;
    start_run(phone);
    PlayerData::PlayerName = "Ann";
    email_panel("ann@example.com", "long-enough").CreateNewUser();
    ASSERT_TRUE(run_until([this] { return logged_prefix("Firebase Email user created"); }));
    settle(); // the record stored under the new account
    settle(); // and the device linked to it
    ASSERT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("Link account", 0) == 0; }),
              2);
    // The guest account's record was removed while the game was still signed in to it.
    EXPECT_FALSE(logged_prefix("The record of the previous account"));

    Device tablet;
    start_run(tablet, true);
    settle();
    PlayerData::PlayerName = "Tab";
    email_panel("ann@example.com", "long-enough").LogIn();
    ASSERT_TRUE(
        run_until([this] { return logged_prefix("The account's record cannot be loaded"); }));
    EXPECT_EQ(PlayerData::PlayerName, "Tab");

    server.restart();
    start_run(tablet);
    settle();
    EXPECT_EQ(PlayerData::PlayerName, "Ann");
    EXPECT_EQ(PlayerData::UserEmailAdress, "ann@example.com");
}

// A record the server will not take (past its size limit) is said in the log and kept on the
// device; the next save tries the cloud again.
TEST_F(AccountFlowTest, ARecordTheServerRefusesIsKeptOnTheDevice) {
    Device phone;
    start_run(phone);
    settle();
    PlayerData::PlayerName = std::string(1100 * 1024, 'n');
    PlayerManager::Instance()->SaveGameData();
    settle();
    EXPECT_TRUE(logged_prefix("Player record not stored in the cloud: "));
    auto* local = PlayerManager::Instance()->LocalSaveLoadManager;
    ASSERT_NE(local, nullptr);
    auto stored = local->GetLocalSave();
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find(std::string(1100 * 1024, 'n')), std::string::npos);
}

// A game-services credential signs the game in to the account of that games player, the same
// one every time, and the listeners hear which account it is.
TEST_F(AccountFlowTest, AGameServicesCredentialSignsInToTheSameAccountEveryTime) {
    Device phone;
    start_run(phone);
    auto games = std::make_shared<net::NetGameServices>(
        net::ClientContext::for_current_engine(http_, phone.folder.path()));
    services::Services::set_game_services(games);
    bool signed_in = false;
    games->sign_in([&](engine::Result<services::GamesPlayer> p) { signed_in = p.ok(); });
    ASSERT_TRUE(run_until([&] { return signed_in; }));
    std::vector<std::string> heard;
    int token = FirebaseController::OnFirebaseUserAuthorized.add(
        [&](const std::string& id, const std::string&) { heard.push_back(id); });
    for (int i = 0; i < 2; ++i) {
        FirebaseController::Instance()->AuthorizeWithGameServices();
        const std::size_t want = static_cast<std::size_t>(i) + 1;
        ASSERT_TRUE(run_until([&] { return heard.size() == want; }));
    }
    FirebaseController::OnFirebaseUserAuthorized.remove(token);
    services::Services::set_game_services(nullptr);
    EXPECT_EQ(heard[0], heard[1]);
    EXPECT_TRUE(logged_prefix("User signed in successfully: "));
}

// An open-beta build keeps the record and the device link under "OpenTest" only.
TEST_F(AccountFlowTest, TheBuildTypesNodeHoldsTheRecordAndTheLink) {
    match::GameConstants::FIREBASE_DATABASE_PLAYER_SAVE_PARENT = "OpenTest";
    Device phone;
    start_run(phone);
    settle();
    const std::string user = PlayerData::UserID.value_or("");
    const std::string device = engine::Application::device_unique_identifier();
    auto exists = [this](const std::string& path) {
        std::optional<bool> found;
        services::Services::database()->get(
            path, [&](engine::Result<services::DataSnapshot> r) { found = r && r->exists(); });
        EXPECT_TRUE(run_until([&] { return found.has_value(); }));
        return found.value_or(false);
    };
    EXPECT_TRUE(exists("OpenTest/users/" + user));
    EXPECT_TRUE(exists("OpenTest/devices/" + device));
    EXPECT_FALSE(exists("Production/users/" + user));
    EXPECT_FALSE(exists("Production/devices/" + device));
}

// No cloud path is made from an id that is empty or is not one plain segment.
TEST_F(AccountFlowTest, CloudPathsOnlyFromPlainIds) {
    Device phone;
    start_run(phone);
    struct Case {
        std::string id;
        bool addressed;
    };
    const Case cases[] = {
        {"", false},     {".", false},   {"..", false},        {"a/b", false},
        {"../x", false}, {"a b", false}, {"0f3a-_.:@Z", true}, {std::string(129, 'a'), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto node = cloud_node("users", c.id);
        EXPECT_EQ(node.has_value(), c.addressed);
        if (node) {
            EXPECT_EQ(node->path(), "Production/users/" + c.id);
        }
    }
}

} // namespace
} // namespace player
