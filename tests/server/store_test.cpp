// The storage layer itself: what the PostgreSQL backend changes in SQL and in what it shows,
// and, when this process tests on PostgreSQL, several server nodes sharing one database and a
// database that drops its connections mid-run.
#include "server/store/DatabaseLocation.h"
#include "server/store/PostgresDb.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using testing_support::post;
using testing_support::TestServer;

TEST(PostgresPlaceholders, NumberEachParameterAndLeaveQuotedTextAlone) {
    struct Case {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT 1", "SELECT 1"},
        {"a = ? AND b = ?", "a = $1 AND b = $2"},
        {"a = ?1 OR b = ?1 AND c < ?12", "a = $1 OR b = $1 AND c < $12"},
        {"x = '?' AND y = ?", "x = '?' AND y = $1"},
        {"x = 'it''s ?' AND y = ?", "x = 'it''s ?' AND y = $1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::PostgresDb::placeholders(c.sql), c.expected) << c.sql;
    }
}

TEST(DatabaseLocations, PasswordsAreMaskedAndOnlyUrlsMeanPostgres) {
    struct Case {
        const char* location;
        const char* shown;
        bool postgres;
    } cases[] = {
        {"/srv/quorvel/quorvel.db", "/srv/quorvel/quorvel.db", false},
        {"postgresql://quorvel@db:5432/q", "postgresql://quorvel@db:5432/q", true},
        {"postgresql://quorvel:s3cret@db:5432/q", "postgresql://quorvel:***@db:5432/q", true},
        {"postgres://u:p@h/q?sslmode=require", "postgres://u:***@h/q?sslmode=require", true},
        {"postgresql://h/q?user=u&password=s3cret&x=1", "postgresql://h/q?user=u&password=***&x=1",
         true},
        {"postgresql-data.db", "postgresql-data.db", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::masked_url(c.location), c.shown) << c.location;
        EXPECT_EQ(server::is_postgres_url(c.location), c.postgres) << c.location;
    }
}

class OnPostgres : public testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::testing_on_postgres()) {
            GTEST_SKIP() << "runs in the PostgreSQL pass (QUORVEL_TEST_DB=postgresql)";
        }
    }
};

// Two nodes on one database: an account made on one signs in on the other, and what one
// writes the other reads.
TEST_F(OnPostgres, AnAccountMadeOnOneNodeSignsInOnTheOther) {
    TestServer first;
    TestServer second([&](auto& options) { options.database_url = first.database(); });
    auto made = post(first.port(), "/v1/auth/signup",
                     {{"email", "both@example.com"}, {"password", "secret1"}});
    ASSERT_EQ(made.status, 200);
    auto signed_in = post(second.port(), "/v1/auth/signin",
                          {{"email", "both@example.com"}, {"password", "secret1"}});
    ASSERT_EQ(signed_in.status, 200);
    EXPECT_EQ(signed_in.body["user_id"], made.body["user_id"]);
    std::string node = "Production/users/" + made.body["user_id"].get<std::string>() + "/x";
    ASSERT_EQ(
        post(first.port(), "/v1/db/set", {{"path", node}, {"value", 7}}, made.body["token"]).status,
        200);
    auto read = post(second.port(), "/v1/db/get", {{"path", node}}, signed_in.body["token"]);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body["value"], 7);
}

// The services read a count and write what follows from it inside one transaction (quotas,
// limits, counters). Writers on separate connections, as on separate nodes, must still follow
// one another: no increment is lost.
// Writers on separate connections run side by side; of two that read and write the same row
// one fails with a conflict and, run again, counts on the other's result.
TEST_F(OnPostgres, WritingTransactionsOnSeparateConnectionsThatMeetAreRunAgainAndLoseNothing) {
    TestServer srv;
    auto setup = srv.open_db();
    setup->exec("CREATE TABLE counter(v BIGINT NOT NULL); INSERT INTO counter VALUES(0)");
    constexpr int rounds = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w) {
        writers.emplace_back([&] {
            auto db = srv.open_db();
            // A transaction that still meets others after every retry gives up as a whole (a
            // request would answer 503); it is tried again here until each writer has counted
            // its rounds, and nothing a given-up one did may remain.
            for (int committed = 0; committed < rounds;) {
                try {
                    server::retry_conflicts([&] {
                        server::Transaction tx(*db);
                        auto read = db->prepare("SELECT v FROM counter");
                        read.step();
                        auto next = read.integer(0) + 1;
                        read.reset();
                        db->prepare("UPDATE counter SET v = ?").bind(1, next).run();
                        tx.commit();
                    });
                    ++committed;
                } catch (const server::ConflictError&) {
                }
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    auto total = setup->prepare("SELECT v FROM counter");
    ASSERT_TRUE(total.step());
    EXPECT_EQ(total.integer(0), 3 * rounds);
}

// The database ends every connection (a restart, a failover): the requests that meet a dead
// connection fail with 503, the server stays up, and it reconnects for the next ones.
TEST_F(OnPostgres, ALostConnectionFailsItsRequestWith503AndTheServerReconnects) {
    TestServer srv;
    auto signed_in = post(srv.port(), "/v1/auth/anonymous", Json::object());
    ASSERT_EQ(signed_in.status, 200);
    std::string token = signed_in.body["token"];
    std::string node = "Production/users/" + signed_in.body["user_id"].get<std::string>();
    testing_support::PostgresCluster::shared()->cut_connections(srv.database());

    int unavailable = 0;
    int status = 0;
    for (int attempt = 0; attempt < 10 && status != 200; ++attempt) {
        auto reply = post(srv.port(), "/v1/db/set", {{"path", node + "/x"}, {"value", 1}}, token);
        status = reply.status;
        if (status == 503) {
            ++unavailable;
            EXPECT_EQ(reply.error_code(), "storage-unavailable");
        }
    }
    EXPECT_GE(unavailable, 1);
    ASSERT_EQ(status, 200);
    auto read = post(srv.port(), "/v1/db/get", {{"path", node + "/x"}}, token);
    for (int attempt = 0; attempt < 10 && read.status == 503; ++attempt) {
        read = post(srv.port(), "/v1/db/get", {{"path", node + "/x"}}, token);
    }
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body["value"], 1);
}

} // namespace
