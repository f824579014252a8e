// Moving a node's SQLite database onto PostgreSQL: the players' data comes over whole, a
// target that holds anything is left alone, and a copy that fails part way leaves nothing.
#include "server/ads/AdService.h"
#include "server/store/DatabaseCopy.h"
#include "server/store/PostgresDb.h"
#include "server/store/Schema.h"
#include "server/store/SqliteDb.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/TestServer.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing_support::post;
using testing_support::TempDir;
using testing_support::TestServer;

// The schema's tables: accounts (3), game services (4), analytics (2), ads (3), push and social
// (3), online matches and the lives of rewarded videos (2), the rooms saved at a stop (1).
constexpr std::size_t every_table = 18;

// Reads the version number SQLite keeps in the file header. A database that was never migrated
// reports 0, so a 0 after a refused copy shows the target was not migrated.
int user_version(server::Database& db) {
    auto stmt = db.prepare("PRAGMA user_version");
    stmt.step();
    return static_cast<int>(stmt.integer(0));
}

// Passes only on a StorageError and hands back its text for the caller to search. A copy that goes
// through is recorded as a failure and gives an empty string, so a search for the expected words
// fails as well. An exception of another type is not caught here and fails the test itself.
std::string expect_refused(const fs::path& from, server::Database& to) {
    try {
        server::copy_database(from, to);
    } catch (const server::StorageError& e) {
        return e.what();
    }
    ADD_FAILURE() << "copied " << from;
    return {};
}

// A file that is not this server's database, or of another version, is refused before the
// target is touched at all (not even migrated).
TEST(DatabaseCopy, RefusesAFileThatIsNotThisServersDatabase) {
    TempDir dir;
    // Makes a real SQLite file that differs from a usable source in its tables and its version.
    // The connection closes when the lambda returns, before the copy opens the path.
    auto with_version = [&](const char* name, int version) {
        server::SqliteDb db(dir.path() / name);
        db.exec("CREATE TABLE other(a TEXT)");
        db.exec("PRAGMA user_version = " + std::to_string(version));
        return dir.path() / name;
    };
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement.
    std::ofstream(dir.path() / "notes.db") << "these are not the players you are looking for";
    struct Case {
        fs::path from;
        const char* says;
    } cases[] = {
        {dir.path() / "missing.db", "cannot open"},
        {dir.path() / "notes.db", "not a database"},
        {with_version("old.db", server::schema_version() - 1), "schema version"},
        {with_version("newer.db", server::schema_version() + 1), "schema version"},
    };
    // One target serves all four cases, and being SQLite it needs no PostgreSQL cluster, so this
    // test runs in either pass.
    server::SqliteDb target(dir.path() / "target.db");
    for (const auto& c : cases) {
        EXPECT_NE(expect_refused(c.from, target).find(c.says), std::string::npos) << c.from;
        EXPECT_EQ(user_version(target), 0) << c.from;
    }
    // Opening a path with SQLite can create the file; a mistyped source must not leave an empty
    // database behind.
    EXPECT_FALSE(fs::exists(dir.path() / "missing.db"));
}

// Gives each test a PostgreSQL database of its own to copy into and a running SQLite node to copy
// from. The node starts without the sample data: a test calls seed() first, which also fills
// token_ and node_ for later checks.
class CopyToPostgres : public testing::Test {
protected:
    void SetUp() override {
        // Skipping here returns before the members are set and the test body does not run, but
        // TearDown still does.
        if (!testing_support::testing_on_postgres()) {
            GTEST_SKIP() << "runs in the PostgreSQL pass (QUORVEL_TEST_DB=postgresql)";
        }
        cluster_ = testing_support::PostgresCluster::shared();
        target_ = cluster_->fresh_database();
        source_ = std::make_unique<TestServer>([](auto& options) { options.database_url.clear(); });
    }
    void TearDown() override {
        // The pointer is null when SetUp skipped. The connections and nodes a test opened on the
        // target are its locals, so they are gone before the database is dropped.
        if (cluster_) {
            cluster_->drop(target_);
        }
    }

    // A node on SQLite with an account, its record, a token, game services, analytics, a push
    // instance, an activation and two advertisements.
    void seed() {
        auto made = post(source_->port(), "/v1/auth/signup",
                         {{"email", "ann@example.com"}, {"password", "secret1"}});
        ASSERT_EQ(made.status, 200);
        token_ = made.body["token"];
        node_ = "Production/users/" + made.body["user_id"].get<std::string>();
        ASSERT_EQ(post(source_->port(), "/v1/db/set", {{"path", node_}, {"value", record_}}, token_)
                      .status,
                  200);
        // The player signs in apart from the account and gets a separate token, which the score
        // below must use instead of token_.
        auto player = post(source_->port(), "/v1/games/signin",
                           {{"device_secret", "secret-of-ann-device"}, {"display_name", "Ann"}});
        ASSERT_EQ(player.status, 200);
        ASSERT_EQ(post(source_->port(), "/v1/games/leaderboards/submit",
                       {{"id", "Multiplayer"}, {"score", 12}}, player.body["token"])
                      .status,
                  200);
        ASSERT_EQ(post(source_->port(), "/v1/analytics/events", events(), token_).status, 200);
        ASSERT_EQ(post(source_->port(), "/v1/push/register", Json::object(), token_).status, 200);
        ASSERT_EQ(post(source_->port(), "/v1/social/activate", {{"device", "abc123"}}).status, 200);
        // The advertisements go straight into the file through a second connection while the node
        // is running, not through a request.
        server::SqliteDb file(source_file());
        for (const char* title : {"Nine boards", "Eleven by eleven"}) {
            server::AdService::add(
                file, *server::HouseAd::from_json({{"format", "interstitial"}, {"title", title}}),
                0);
        }
    }

    // In these brace lists a group of pairs that each start with a string becomes an object and
    // any other group an array, so the extra level of braces is what makes "events" a list of two
    // objects.
    static Json events() {
        return {{"events",
                 {{{"service", "analytics"}, {"kind", "event"}, {"name", "multiboard3"}},
                  {{"service", "game_analytics"},
                   {"kind", "progression"},
                   {"name", "level_4"},
                   {"status", "Complete"}}}}};
    }

    // Asks source_ for its folder, so the node may be stopped before a copy but source_ must not
    // be reset.
    fs::path source_file() const { return source_->dir() / "server.db"; }

    std::unique_ptr<TestServer> source_; // on SQLite whatever the pass
    testing_support::PostgresCluster* cluster_ = nullptr;
    std::string target_;
    std::string token_;
    std::string node_;
    Json record_ = {{"profile", {{"name", "Ann"}, {"wins", 3}}}, {"boards", {3, 5, 11}}};
};

// A table name cannot be bound as a parameter, so it is joined into the SQL; pass only names from
// the code or from the copy's own report.
std::int64_t count(server::Database& db, const std::string& table) {
    auto stmt = db.prepare("SELECT COUNT(*) FROM " + table);
    stmt.step();
    return stmt.integer(0);
}

// Without the ORDER BY the two databases could return the same rows in different orders and the
// strings would differ.
std::string hashes(server::Database& db) {
    std::string out;
    for (auto stmt = db.prepare("SELECT hash FROM tokens ORDER BY hash"); stmt.step();) {
        out += stmt.text(0) + "|";
    }
    return out;
}

TEST_F(CopyToPostgres, ANodeOnTheCopyServesTheSamePlayersAndNumbersNewRowsAfresh) {
    seed();
    // Once the node is stopped, no request can change the file between the copy and the counts
    // compared below.
    source_->stop();
    server::PostgresDb target(target_);
    auto copied = server::copy_database(source_file(), target);

    server::SqliteDb file(source_file());
    // The loop sees only the tables the report names, so a table left out of it would show up here
    // alone.
    ASSERT_EQ(copied.size(), every_table);
    for (const auto& table : copied) {
        EXPECT_EQ(table.rows, count(file, table.table)) << table.table;
        EXPECT_EQ(count(target, table.table), table.rows) << table.table;
    }
    EXPECT_EQ(count(target, "house_ads"), 2);
    EXPECT_EQ(hashes(target), hashes(file)); // bytes stay bytes

    TestServer node([&](auto& options) { options.database_url = target_; });
    // Signing in with the old password works only if the account and its password hash both came
    // over intact.
    auto signed_in = post(node.port(), "/v1/auth/signin",
                          {{"email", "ann@example.com"}, {"password", "secret1"}});
    ASSERT_EQ(signed_in.status, 200);
    EXPECT_EQ("Production/users/" + signed_in.body["user_id"].get<std::string>(), node_);
    // The token the old node gave out still opens the record.
    auto read = post(node.port(), "/v1/db/get", {{"path", node_}}, token_);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body["value"], record_);

    auto more =
        post(node.port(), "/v1/analytics/events",
             {{"events", {{{"service", "analytics"}, {"kind", "event"}, {"name", "x"}}}}}, token_);
    EXPECT_EQ(more.status, 200) << more.body.dump();
    auto ad = server::HouseAd::from_json({{"format", "interstitial"}, {"title", "Next"}});
    // The copied advertisements hold 1 and 2, so the next must get 3; numbering that started again
    // at 1 would clash with them.
    EXPECT_EQ(server::AdService::add(target, *ad, 0), 3);
}

TEST_F(CopyToPostgres, ATargetThatHoldsDataIsRefusedAndLeftAsItWas) {
    seed();
    TestServer other([&](auto& options) { options.database_url = target_; });
    ASSERT_EQ(post(other.port(), "/v1/auth/signup",
                   {{"email", "bob@example.com"}, {"password", "secret2"}})
                  .status,
              200);
    server::PostgresDb target(target_);
    EXPECT_NE(expect_refused(source_file(), target).find("already holds data"), std::string::npos);
    // The one user is the target's own; had the source's account been merged in, there would be 2.
    EXPECT_EQ(count(target, "users"), 1);
    EXPECT_EQ(count(target, "house_ads"), 0);
    EXPECT_EQ(post(other.port(), "/v1/auth/signin",
                   {{"email", "bob@example.com"}, {"password", "secret2"}})
                  .status,
              200);
}

// A row the target cannot hold (SQLite keeps text in an integer column) stops the copy, and
// nothing of the tables before it stays; once the row is mended, the same target takes it.
TEST_F(CopyToPostgres, ARefusedRowLeavesTheTargetEmpty) {
    seed();
    {
        server::SqliteDb file(source_file());
        file.exec("INSERT INTO social_activations(time, device, subject, app_version) "
                  "VALUES('yesterday', 'd', '', '')");
    }
    server::PostgresDb target(target_);
    EXPECT_NE(expect_refused(source_file(), target).find("social_activations"), std::string::npos);
    for (const char* table : {"users", "tokens", "nodes", "house_ads", "social_activations"}) {
        EXPECT_EQ(count(target, table), 0) << table;
    }
    // The temporary connection closes with this statement, and the condition spares the activation
    // that seed() made.
    server::SqliteDb(source_file()).exec("DELETE FROM social_activations WHERE time = 'yesterday'");
    // The refused copy left its tables in place but empty, since they could be counted above; such
    // a target still counts as holding nothing.
    EXPECT_EQ(server::copy_database(source_file(), target).size(), every_table);
    EXPECT_EQ(count(target, "users"), 1);
}

// The target's connection drops part way (a restart, a failover): the copy fails and the
// target keeps nothing of it.
class DroppedPart : public server::Database {
public:
    // Neither the wrapped database nor what the callback captures is owned here, so both must
    // outlive this object.
    DroppedPart(server::Database& inner, std::function<void()> cut, int after)
        : inner_(inner), cut_(std::move(cut)), left_(after) {}
    server::Dialect dialect() const override { return inner_.dialect(); }
    void exec(std::string_view sql) override { inner_.exec(sql); }
    server::Statement prepare(std::string_view sql) override {
        // Counts prepared INSERT statements, not rows. With 4 the counter goes 3, 2, 1, 0, so the
        // cut comes just before the fourth is prepared; after that it is negative and the cut does
        // not repeat.
        if (sql.starts_with("INSERT") && --left_ == 0) {
            cut_();
        }
        // The call still goes to the real connection, so the error the copy meets is the driver's
        // own and not one made up here.
        return inner_.prepare(sql);
    }
    std::int64_t changes() const override { return inner_.changes(); }
    void begin(bool read_only) override { inner_.begin(read_only); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    void make_read_only() override { inner_.make_read_only(); }

private:
    server::Database& inner_;
    std::function<void()> cut_;
    int left_;
};

TEST_F(CopyToPostgres, ALostConnectionLeavesTheTargetEmpty) {
    seed();
    source_->stop();
    server::PostgresDb connection(target_);
    DroppedPart target(
        connection, [&] { cluster_->cut_connections(target_); }, 4);
    // The returned text is ignored: the test asks only that the loss surfaces as a StorageError,
    // whatever its wording.
    expect_refused(source_file(), target);
    // The first connection has been cut, so the tables are counted through a new one.
    server::PostgresDb check(target_);
    for (const char* table : {"users", "tokens", "nodes"}) {
        EXPECT_EQ(count(check, table), 0) << table;
    }
}

} // namespace
