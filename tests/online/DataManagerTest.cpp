#include "online/DataManager.h"

#include "online/LocalUserDataCopy.h"
#include "platform/engine/Engine.h"
#include "platform/net/AuthSession.h"
#include "platform/net/ClientContext.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetDatabase.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "server/ads/AdService.h"
#include "server/ads/HouseAd.h"
#include "server/matches/MatchLedger.h"
#include "server/tree/JsonTree.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/StepUntil.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace online {
namespace {

using player::PlayerData;
using player::UserData;
using testing_support::TempDir;
using testing_support::TestServer;

// One device (a data folder) signed in to one account on the real server. A "run" is a
// process of the game: a fresh engine, live record and online record over the folder.
class DataManagerTest : public ::testing::Test {
protected:
    DataManagerTest() {
        start_run();
        auto auth = services::Services::auth();
        std::optional<engine::Result<services::AuthUser>> signed_in;
        auth->sign_in_anonymously([&](engine::Result<services::AuthUser> u) { signed_in = u; });
        EXPECT_TRUE(run_until([&] { return signed_in.has_value(); }));
        user = signed_in && *signed_in ? (*signed_in)->user_id : "";
    }
    ~DataManagerTest() override { end_run(); }

    void start_run() {
        end_run();
        log.clear();
        engine::EngineOptions o;
        o.data_dir = device.path();
        engine_ = std::make_unique<engine::Engine>(o);
        engine_->log().add_sink(
            [this](engine::LogLevel, const std::string& line) { log.push_back(line); });
        http_ = std::make_shared<net::HttpClient>(net::ServerAddress::parse(server.url()).value(),
                                                  std::chrono::seconds(2));
        auto context = net::ClientContext::for_current_engine(http_, device.path());
        auto session = std::make_shared<net::AuthSession>(device.path() / "session.json");
        services::Services::set_auth(std::make_shared<net::NetAuth>(context, session));
        services::Services::set_database(std::make_shared<net::NetDatabase>(context, session));
    }
    void end_run() {
        if (!engine_) {
            return;
        }
        services::Services::detach_cloud();
        engine_.reset();
        http_.reset();
        PlayerData::reset();
    }

    bool run_until(const std::function<bool()>& done) {
        return quorvel_test::step_until(*engine_, done, std::chrono::seconds(10),
                                        std::chrono::milliseconds(1));
    }
    void settle() {
        run_until([this] { return http_->in_flight() == 0; });
        engine_->step_frame(1.0 / 60.0);
    }

    DataManager& manager() { return *DataManager::Instance(); }
    // The account's sign-in is told to the online record, as start-up does.
    void sign_in_told() {
        manager().GetUserData(user, "");
        settle();
    }
    // Waits until the server's record was taken, or could not be read.
    bool stored() {
        return run_until([this] {
            auto copy = LocalUserDataCopy::load(user);
            return (copy && copy->in_cloud) || logged_prefix("Online record not stored") ||
                   logged_prefix("Couldn't get data from firebase!");
        });
    }
    std::optional<UserData> cloud_record() {
        std::optional<engine::Result<services::DataSnapshot>> read;
        services::Services::database()->get(
            "users/" + user, [&](engine::Result<services::DataSnapshot> r) { read = r; });
        run_until([&] { return read.has_value(); });
        if (!read || !*read || !(*read)->exists()) {
            return std::nullopt;
        }
        auto record = UserData::from_json((*read)->raw_json());
        return record ? std::optional<UserData>(*record) : std::nullopt;
    }
    // Counts a match on the server, as its relay does.
    bool count_on_server(const rooms::MatchResult& result) {
        auto db = server.open_db();
        return server::MatchLedger(*db, [] { return std::int64_t{0}; }).record(result);
    }
    std::string dump() const {
        std::string all;
        for (const auto& l : log) {
            all += l + "\n";
        }
        return all;
    }
    bool logged_prefix(const std::string& start) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    TestServer server;
    TempDir device;
    std::string user;
    std::vector<std::string> log;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<net::HttpClient> http_;
};

TEST_F(DataManagerTest, ANewOnlinePlayerStartsAt1000And5LivesKeptInTheCloud) {
    ASSERT_FALSE(user.empty());
    sign_in_told();
    ASSERT_TRUE(stored());
    EXPECT_TRUE(logged_prefix("Create new save data"));
    const UserData fresh{1000, 5, 0, 0, 0};
    EXPECT_EQ(manager().LocalUserData, fresh);
    EXPECT_TRUE(manager().loaded());
    EXPECT_EQ(PlayerData::RankPoints, 1000);
    EXPECT_EQ(PlayerData::Lives, 5);
    EXPECT_EQ(cloud_record(), fresh);

    // The next start finds the record and does not start the player over; the lives this
    // device holds give way to the server's.
    start_run();
    PlayerData::Lives = 2;
    sign_in_told();
    EXPECT_TRUE(logged_prefix("Save Exist"));
    EXPECT_FALSE(logged_prefix("Create new save data"));
    EXPECT_EQ(manager().LocalUserData, fresh);
    EXPECT_EQ(PlayerData::Lives, 5);
}

// Each result is counted once in both records, and the rating that enters the next match is
// the one just earned, on this run and on the next.
// The server counts each match (its relay decided it); the game counts it too, at once, and
// then reads the server's record back, which stands.
TEST_F(DataManagerTest, TheServersRecordStandsOverTheResultTheDeviceCounted) {
    sign_in_told();
    ASSERT_TRUE(stored());
    ASSERT_TRUE(count_on_server({"m-1", 3, rooms::MatchEnd::Line, user, "uid-other"}));
    manager().RecordWin(1025); // what the peer worked out: the same
    ASSERT_TRUE(stored());
    const UserData won{1025, 5, 1, 0, 0};
    EXPECT_TRUE(
        run_until([&] { return logged_prefix("Save Exist") && manager().LocalUserData == won; }));
    EXPECT_EQ(manager().LocalUserData, won);
    EXPECT_EQ(cloud_record(), won);

    // A result the server never counted (a modified game, or peers that disagree) is not sent
    // and gives way to the server's record.
    manager().RecordWin(1070);
    ASSERT_TRUE(stored());
    // Read again for a while (the server may still be counting the match), then taken.
    EXPECT_TRUE(run_until([&] { return manager().LocalUserData == won; }));
    EXPECT_EQ(PlayerData::RankPoints, 1025);
    EXPECT_EQ(PlayerData::Wins, 1);
    EXPECT_EQ(cloud_record(), won);
}

TEST_F(DataManagerTest, ARatingCountedOnlyOnTheDeviceGivesWayToTheServersAtTheNextRead) {
    sign_in_told();
    ASSERT_TRUE(stored());
    server.stop();
    manager().RecordWin(1025);
    ASSERT_TRUE(stored());
    EXPECT_TRUE(logged_prefix("Couldn't get data from firebase!"));

    start_run();
    sign_in_told();
    EXPECT_TRUE(logged_prefix("Couldn't get data from firebase!"));
    EXPECT_EQ(manager().LocalUserData.RankPoints, 1025) << "the device's copy until it can ask";
    EXPECT_TRUE(manager().loaded());

    server.restart();
    start_run();
    sign_in_told();
    EXPECT_TRUE(logged_prefix("Save Exist")) << dump();
    EXPECT_EQ(manager().LocalUserData.RankPoints, 1000);
    EXPECT_EQ(PlayerData::RankPoints, 1000);
    EXPECT_EQ(cloud_record(), (UserData{1000, 5, 0, 0, 0}));
}

// A player with no lives counts down to the server's refill: from the time the server stored
// with the last loss, by the server's clock (here twelve days away from this machine's), and
// the lives come back when the server says so, not when the device does.
TEST_F(DataManagerTest, TheRefillCountdownIsTheServersWhateverTheDevicesClock) {
    sign_in_told();
    ASSERT_TRUE(stored());
    {
        auto db = server.open_db();
        server::MatchLedger ledger(*db, [this] { return server.now_ms(); });
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(ledger.record(
                {"m-" + std::to_string(i), 3, rooms::MatchEnd::Line, "uid-other", user}));
        }
    }
    server.advance_clock(200'000);
    PlayerData::Lives = 5; // what this device thought
    sign_in_told();
    EXPECT_EQ(PlayerData::Lives, 0);
    auto left = manager().SecondsToRefill();
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(*left, 400.0, 1.0);

    server.advance_clock(399'000);
    sign_in_told();
    EXPECT_EQ(PlayerData::Lives, 0) << "a second before the server's refill";
    server.advance_clock(1'000);
    sign_in_told();
    EXPECT_EQ(PlayerData::Lives, 5);
    EXPECT_FALSE(manager().SecondsToRefill().has_value());
}

// A video's life, asked of the real server with the receipt its ad network gave: given once the
// reward is recorded, and only once.
TEST_F(DataManagerTest, AVideosLifeIsTheServersAgainstTheRewardItRecorded) {
    sign_in_told();
    ASSERT_TRUE(stored());
    {
        auto db = server.open_db();
        auto ad = server::HouseAd::from_json({{"format", "rewarded"}, {"title", "Watch"}});
        ASSERT_TRUE(ad);
        server::AdService::add(*db, *ad, 0);
        server::MatchLedger ledger(*db, [this] { return server.now_ms(); });
        ASSERT_TRUE(ledger.record({"m-1", 3, rooms::MatchEnd::Line, "uid-other", user}));
    }
    const std::string device(32, 'e');
    auto served = testing_support::post(
        server.port(), "/v1/ads/request",
        {{"device", device}, {"format", "rewarded"}, {"ad_unit", "quorvel/test"}});
    const std::string receipt = served.body.value("serve_id", std::string{});
    auto event = [&](const char* kind) {
        return testing_support::post(server.port(), "/v1/ads/event",
                                     {{"device", device}, {"serve_id", receipt}, {"event", kind}})
            .status;
    };
    ASSERT_EQ(event("impression"), 200);
    ASSERT_EQ(event("reward"), 200);
    sign_in_told();
    ASSERT_EQ(PlayerData::Lives, 4);

    auto redeem = [&] {
        std::optional<bool> given;
        manager().RedeemVideoLife(receipt, [&](bool g) { given = g; });
        EXPECT_TRUE(run_until([&] { return given.has_value(); }));
        settle();
        return given.value_or(false);
    };
    EXPECT_TRUE(redeem());
    EXPECT_EQ(PlayerData::Lives, 5);
    EXPECT_EQ(cloud_record()->Lives, 5);
    EXPECT_FALSE(redeem()) << "a reward gives its life once";
    EXPECT_TRUE(logged_prefix("No life for the video: ")) << dump();
    EXPECT_EQ(PlayerData::Lives, 5);
}

// A cloud node that is not a record is not taken for one: the player keeps the rating of the
// player record rather than entering matches at 0.
TEST_F(DataManagerTest, AnUnreadableCloudRecordIsNotTaken) {
    {
        auto db = server.open_db();
        auto lock = db->lock();
        server::Transaction tx(*db);
        server::JsonTree(*db).write(server::TreePath::parse("users/" + user),
                                    nlohmann::ordered_json{{"RankPoints", "high"}});
        tx.commit();
    }
    PlayerData::RankPoints = 1130;
    PlayerData::Lives = 3;
    sign_in_told();
    EXPECT_TRUE(logged_prefix("Getting data failed. Error: "));
    EXPECT_EQ(manager().LocalUserData.RankPoints, 1130);
    EXPECT_EQ(manager().LocalUserData.Lives, 3);
}

TEST(LocalUserDataCopyTest, RoundTripsAndRefusesWhatIsNotACopy) {
    const LocalUserDataCopy copy{"abc", {1025, 4, 3, 2, 1}, true};
    auto back = LocalUserDataCopy::from_json(copy.to_json());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user_id, "abc");
    EXPECT_EQ(back->record, copy.record);
    EXPECT_TRUE(back->in_cloud);
    for (const char* bad : {"", "[]", "{}", R"({"user":"a","inCloud":true})",
                            R"({"user":1,"record":{},"inCloud":true})",
                            R"({"user":"a","record":{"Lives":"x"},"inCloud":true})",
                            R"({"user":"a","record":{},"inCloud":"yes"})"}) {
        EXPECT_FALSE(LocalUserDataCopy::from_json(bad)) << bad;
    }
}

} // namespace
} // namespace online
