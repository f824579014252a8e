/*
 * Checks how analytics events are kept on disk, sent in order and held back while they can't be
 * delivered. The first tests drive the queue alone on temporary folders and reopen it to see what
 * a later run of the game would find. The outage tests sign in once in their fixture, keep the
 * token, and hand it to each analytics client through a callback. Those about events pump until a
 * counter such as queued() or failed_sends() shows how far sending has come, and then read the
 * server's events table.
 */
#include "platform/engine/Engine.h"
#include "platform/net/AnalyticsQueue.h"
#include "platform/net/AuthSession.h"
#include "platform/net/NetAnalytics.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetReachability.h"
#include "server/store/SqliteDb.h"
#include "tests/net/ClientFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testing_support::TempDir;

// Reads the file by opening another queue on the folder. The queue that wrote it must be destroyed
// first, because two live queues on one folder use different files; the callers therefore close
// theirs in an inner block.
std::vector<std::string> queued_on_disk(const TempDir& folder) {
    net::AnalyticsQueue reread(folder.path());
    return reread.front(1000);
}

class AnalyticsQueueTest : public ::testing::Test {
protected:
    // The queue is given no log, so an engine has to be running for its warnings to be seen. The
    // comparison adds 1 for a warning and 0 for any other level.
    AnalyticsQueueTest() {
        engine_.log().add_sink([this](engine::LogLevel level, const std::string&) {
            warnings += level == engine::LogLevel::Warning;
        });
    }
    engine::Engine engine_{engine::EngineOptions{{}, 1}};
    TempDir folder;
    int warnings = 0;
};

TEST_F(AnalyticsQueueTest, KeepsTheNewestWithinItsBoundsWithOneWarning) {
    // The first limit counts events and the second bytes; each case makes one tight and leaves the
    // other at 1000, out of reach. Under 26 bytes three events take 24, and a fourth would bring
    // them to 32.
    struct Case {
        const char* bound;
        net::AnalyticsQueue::Limits limits;
    };
    // Each event below is 8 bytes with its newline: 3 events or 24 bytes hold the same three.
    for (const Case& c : {Case{"events", {3, 1000}}, Case{"bytes", {1000, 26}}}) {
        SCOPED_TRACE(c.bound);
        TempDir dir;
        // Both cases share the fixture's counter, so it starts again from zero for each.
        warnings = 0;
        {
            net::AnalyticsQueue queue(dir.path(), c.limits);
            for (int i = 0; i < 6; ++i) {
                queue.push("{\"n\":" + std::to_string(i) + "}");
            }
            EXPECT_EQ(queue.size(), 3u);
            // Events 0, 1 and 2 are pushed out by 3, 4 and 5, yet the three losses give a single
            // warning.
            EXPECT_EQ(warnings, 1);
        }
        EXPECT_EQ(queued_on_disk(dir),
                  (std::vector<std::string>{R"({"n":3})", R"({"n":4})", R"({"n":5})"}));
    }
    // This event is 19 characters long, so it can't fit into 10 bytes even when the queue is
    // empty, and it is not taken at all.
    net::AnalyticsQueue queue(folder.path(), {10, 10});
    queue.push(R"({"much too long":1})");
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(AnalyticsQueueTest, ATornLastLineIsDroppedAndAppendsStartOnAFreshLine) {
    // The last line stops in the middle, without a newline, as an interrupted write would leave
    // it. The stream is a temporary, so the file is closed before the queue opens it.
    std::ofstream(folder.path() / "analytics-queue.jsonl") << "{\"n\":1}\n{\"n\":2}\n{\"n\":";
    {
        net::AnalyticsQueue queue(folder.path());
        EXPECT_EQ(queue.size(), 2u);
        // Appended straight after the torn text, this would give the broken line {"n":{"n":3} and
        // the new event would be lost too.
        queue.push(R"({"n":3})");
    }
    EXPECT_EQ(queued_on_disk(folder),
              (std::vector<std::string>{R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "analytics-queue.jsonl").c_str(), &info), 0);
    // The mask drops the file-type bits. Only the owner may read and write; a plain stream under a
    // usual umask would have left the file readable by others, so the queue has to set the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600);

    net::AnalyticsQueue queue(folder.path());
    queue.pop(2);
    EXPECT_EQ(queue.front(10), std::vector<std::string>{R"({"n":3})"});
    // Popping the last event removes the file instead of leaving an empty one behind.
    queue.pop(1);
    EXPECT_FALSE(std::filesystem::exists(queue.file()));
}

TEST_F(AnalyticsQueueTest, TwoQueuesOnOneFolderClaimFilesOfTheirOwn) {
    net::AnalyticsQueue first(folder.path());
    net::AnalyticsQueue second(folder.path());
    EXPECT_NE(first.file(), second.file());
    second.push(R"({"n":1})");
    EXPECT_EQ(first.size(), 0u);
}

// Made before the server, so that every start of the server can take the first one's port.
struct FirstPort {
    std::shared_ptr<unsigned short> port_ = std::make_shared<unsigned short>(0);
};

// The real server and a device that loses it for a while; the server comes back on its port.
class AnalyticsOutage : private FirstPort, public testing_support::ClientFixture {
protected:
    // The lambda holds its own share of the port. It is 0 at the first start, which lets the
    // system choose a free one; the choice is then stored for later starts to read. FirstPort has
    // to stay ahead of ClientFixture in the base list, or port_ would not exist yet when it is
    // copied here.
    AnalyticsOutage() : ClientFixture([port = port_](auto& options) { options.port = *port; }) {
        *port_ = server.port();
        auto session = this->session();
        net::NetAuth auth(context(), session);
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor
        // doesn't allow that.
        EXPECT_TRUE(await<engine::Result<services::AuthUser>>(
            [&](auto done) { auth.sign_in_anonymously(done); }));
        token = session->token();
    }

    std::unique_ptr<net::NetAnalytics> analytics(std::function<std::string()> source) {
        return std::make_unique<net::NetAnalytics>(
            context(), std::move(source),
            net::NetAnalytics::Options{{}, std::chrono::milliseconds(20)});
    }
    // The names of the stored events, in the order they were stored.
    std::vector<std::string> stored() {
        auto opened = server.open_db();
        auto& db = *opened;
        // Locals are destroyed in reverse order: the statement first, then the lock, then the
        // opened database that `db` refers to. Keep the declarations in this order.
        auto lock = db.lock();
        auto rows = db.prepare("SELECT name FROM events ORDER BY id");
        std::vector<std::string> names;
        while (rows.step()) {
            names.push_back(rows.text(0));
        }
        return names;
    }

    std::string token;
};

TEST_F(AnalyticsOutage, EventsMadeWhileTheServerIsDownArriveOnceInOrderAcrossAGameRestart) {
    server.stop();
    auto first_run = analytics([this] { return token; });
    first_run->design_event("a");
    first_run->progression_event(services::ProgressionStatus::Start, "b");
    // A failed send shows that the client has tried the server and still holds its events.
    EXPECT_TRUE(pump_until([&] { return first_run->failed_sends() >= 1; }));
    first_run.reset(); // the game quits during the outage

    auto second_run = analytics([this] { return token; });
    // Both events of the first run are read back from the device folder before the second run adds
    // its own.
    EXPECT_EQ(second_run->queued(), 2u);
    second_run->log_event("c");
    EXPECT_TRUE(pump_until([&] { return second_run->failed_sends() >= 1; }));

    server.restart();
    EXPECT_TRUE(pump_until([&] { return second_run->queued() == 0; }));
    second_run->log_event("d");
    EXPECT_TRUE(pump_until([&] { return second_run->queued() == 0; }));
    // The exact list also rules out duplicates left by the failed attempts.
    EXPECT_EQ(stored(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Each run is a session of its own, both on one device.
    auto opened = server.open_db();
    auto& db = *opened;
    auto lock = db.lock();
    // The first run made a and b, the second c and d: one device, two sessions and four event ids.
    auto runs = db.prepare("SELECT COUNT(DISTINCT device), COUNT(DISTINCT session), "
                           "COUNT(DISTINCT event_id) FROM events WHERE device != ''");
    ASSERT_TRUE(runs.step());
    EXPECT_EQ(runs.integer(0), 1);
    EXPECT_EQ(runs.integer(1), 2);
    EXPECT_EQ(runs.integer(2), 4);
}

TEST_F(AnalyticsOutage, EventsWaitForASignInAndOnlyTheMalformedOneIsDropped) {
    std::string current;
    int asked = 0;
    auto client = analytics([&] {
        ++asked;
        return current;
    });
    client->design_event("before sign-in");
    client->error_event(services::ErrorSeverity::Info, std::string(2000, 'x')); // too long
    client->design_event("after it");
    // Each time the client looks for a token and finds none, it holds what it has: after it
    // has looked again past the three events, nothing has gone.
    const int queued_by = asked;
    EXPECT_TRUE(pump_until([&] { return asked >= queued_by + 2; }));
    EXPECT_EQ(client->queued(), 3u);
    EXPECT_TRUE(stored().empty());

    // The source captures `current` by reference and is asked again on each look, so setting it is
    // enough to start the sending.
    current = token;
    EXPECT_TRUE(pump_until([&] { return client->queued() == 0; }));
    // The over-long event was queued like the others and went only once sending began; it did not
    // hold back the one behind it.
    EXPECT_EQ(stored(), (std::vector<std::string>{"before sign-in", "after it"}));
}

// The game's log says when the server went and when it came back, once for each change.
TEST_F(AnalyticsOutage, ReachabilitySaysWhenTheServerGoesAndComesBack) {
    engine::Engine engine;
    std::vector<std::string> said;
    engine.log().add_sink([&](engine::LogLevel, const std::string& text) { said.push_back(text); });
    net::NetReachability reachability(context(), std::chrono::milliseconds(20));
    EXPECT_TRUE(reachability.reachable());
    server.stop();
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }));
    EXPECT_FALSE(reachability.reachable());
    server.restart();
    ASSERT_TRUE(pump_until([&] { return said.size() >= 2; }));
    EXPECT_TRUE(reachability.reachable());
    // Exactly two lines, however many checks ran while the state stayed the same.
    EXPECT_EQ(said, (std::vector<std::string>{net::NetReachability::lost_line,
                                              net::NetReachability::back_line}));
}

TEST_F(AnalyticsOutage, OnlyTheSecondServicesEventsCarryTheMatchsErrorRate) {
    auto client = analytics([this] { return token; });
    client->set_dimension("ai_mistake_percent", 30);
    client->set_dimension("status", 1); // an event's own field is never replaced
    client->progression_event(services::ProgressionStatus::Fail, "level_4");
    client->log_event("first_service");
    EXPECT_TRUE(pump_until([&] { return client->queued() == 0; }));

    server::SqliteDb db(server.dir() / "server.db");
    auto lock = db.lock();
    // json_extract gives NULL for a member that is absent, which is how the last check tells that
    // the first service's event carries no error rate.
    auto rows = db.prepare("SELECT name, json_extract(detail, '$.ai_mistake_percent'), "
                           "json_extract(detail, '$.status') FROM events ORDER BY id");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.text(0), "level_4");
    EXPECT_EQ(rows.integer(1), 30);
    EXPECT_EQ(rows.text(2), "Fail");
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.text(0), "first_service");
    EXPECT_TRUE(rows.is_null(1));
}

} // namespace
