// The JSON tree's path checks, access rules and storage, below the HTTP layer.

#include "platform/engine/AtomicFile.h"
#include "server/http/ApiError.h"
#include "server/store/Schema.h"
#include "server/store/SqliteDb.h"
#include "server/tree/AccessRules.h"
#include "server/tree/JsonTree.h"
#include "server/tree/TreePath.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using server::AccessRules;
using server::TreePath;

// problem() describes what is wrong with a path and returns an empty text for a good one, so its
// emptiness is compared with `valid`. parse() reports a bad path by throwing ApiError instead.
TEST(TreePath, RefusesPathsThatCouldAddressAParentOrEscape) {
    struct Case {
        std::string path;
        bool valid;
    };
    // The refused paths cover empty segments (a slash at the start, at the end or doubled), dot
    // segments, characters such as a space, a percent sign or a non-ASCII letter, and paths too
    // long or too deep. Refusing the percent sign means that an encoded slash cannot pass as part
    // of a name.
    const Case cases[] = {
        {"Production/users/abc123", true},
        {"users/u-1_2.x:y@z", true},
        {"", false},
        {"/Production", false},
        {"Production/", false},
        {"Production//users", false},
        {"Production/users/..", false},
        {"Production/./users", false},
        {"Production/users/a b", false},
        {"Production/users/a%2F", false},
        {"Production/users/\xC3\xA9", false},
        {std::string(600, 'a'), false},
        {"a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q", false}, // 17 deep
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TreePath::problem(c.path).empty(), c.valid) << c.path;
    }
    EXPECT_THROW(TreePath::parse("a/../b"), server::ApiError);
}

// Reading and writing are checked separately for each case, because a device link may be readable
// by a caller who may not change it. A missing uid stands for a caller who is not signed in.
TEST(AccessRules, BuiltInRulesGiveEachUserOnlyItsOwnRecords) {
    auto rules = AccessRules::parse(AccessRules::built_in_text());
    ASSERT_TRUE(rules) << rules.error();
    Json link_alice{{"userID", "alice"}};
    Json link_bob{{"userID", "bob"}};
    Json record{{"PlayerName", "x"}};
    // The id has 32 characters, while the last case in the table uses 31 and is refused, so the
    // two sit on either side of the length limit.
    const std::string device = "Debug/devices/0123456789abcdef0123456789abcdef";
    struct Case {
        std::string path;
        std::optional<std::string> uid;
        const Json* new_value; // nullptr: removal
        // nullptr here means that nothing is stored at the path yet.
        const Json* stored;
        bool read, write;
    };
    // For device links the value decides: alice may put her own id over bob's link, but may not
    // write a link naming bob. Removal is allowed to her whoever the stored link names, and even
    // when there is none.
    const Case cases[] = {
        {"Production/users/alice", "alice", &record, nullptr, true, true},
        {"Production/users/alice/PlayerName", "alice", &record, nullptr, true, true},
        {"Production/users/alice", "bob", &record, nullptr, false, false},
        {"Production/users/alice", std::nullopt, &record, nullptr, false, false},
        {"Production/users", "alice", &record, nullptr, false, false},
        {"Production", "alice", &record, nullptr, false, false},
        {"Elsewhere/users/alice", "alice", &record, nullptr, false, false},
        {"users/alice", "alice", &record, nullptr, true, true},
        {"users/bob", "alice", &record, nullptr, false, false},
        // A device link is keyed by the device's secret id: whoever writes there is the device,
        // which links itself to the account signed in on it (over an older link) or drops it.
        {device, std::nullopt, &link_alice, nullptr, true, false},
        {device + "/userID", std::nullopt, &link_alice, nullptr, true, false},
        {device, "alice", &link_alice, &link_bob, true, true},
        {device, "alice", &link_bob, nullptr, true, false},
        {device + "/userID", "alice", &link_alice, nullptr, true, false},
        {device, "alice", nullptr, &link_alice, true, true},
        {device, "alice", nullptr, &link_bob, true, true},
        {device, "alice", nullptr, nullptr, true, true},
        // An id short enough to guess reaches nothing.
        {"Debug/devices/dev1", "alice", &link_alice, nullptr, false, false},
        {"Debug/devices/" + std::string(31, 'a'), "alice", &link_alice, nullptr, false, false},
    };
    for (const auto& c : cases) {
        auto path = TreePath::parse(c.path);
        EXPECT_EQ(rules->may_read(path, c.uid), c.read) << c.path;
        EXPECT_EQ(rules->may_write(path, c.uid, {c.new_value, c.stored}), c.write)
            << c.path << " as " << c.uid.value_or("nobody");
    }
}

// The texts range from no JSON at all to a wrong top-level type, a rule without a path, a path
// with a dot segment, an unknown reader and a negative length. One bad entry is enough for parse()
// to refuse the whole file.
TEST(AccessRules, RefusesMalformedRulesFiles) {
    for (const char* text :
         {"", "[]", R"({"rules": {}})", R"({"rules": [{"read": "anyone"}]})",
          R"({"rules": [{"path": "a/../b"}]})", R"({"rules": [{"path": "a", "read": "everyone"}]})",
          R"({"rules": [], "variables": {"top": "Debug"}})",
          R"({"rules": [], "variables": {"device": {"min_length": -1}}})"}) {
        EXPECT_FALSE(AccessRules::parse(text)) << text;
    }
}

class JsonTreeTest : public ::testing::Test {
protected:
    // The tables must exist before the tree is used, so the schema is created here and each test
    // starts with an empty, migrated database.
    JsonTreeTest() : db(dir.path() / "tree.db"), tree(db) { server::migrate(db); }

    std::optional<Json> read(const std::string& path) { return tree.read(TreePath::parse(path)); }
    void write(const std::string& path, const Json& value) {
        tree.write(TreePath::parse(path), value);
    }

    // The order of these members matters: the folder must exist before the database file is opened
    // in it, and it is removed only after the tree and the database are gone.
    testing_support::TempDir dir;
    server::SqliteDb db;
    server::JsonTree tree;
};

// A document is stored at one path, but reads may go below it, to a single value, or above it,
// where several documents are put together.
TEST_F(JsonTreeTest, ReadsIntoAndAroundWholeDocuments) {
    Json record = Json::parse(R"({"z": 1, "a": {"b": [10, 20]}, "m": "x"})");
    write("P/users/u1", record);
    write("P/users/u2", Json{{"n", 2}});

    EXPECT_EQ(read("P/users/u1")->dump(), record.dump()); // key order kept
    // The last segment is an array index here: element 1 of [10, 20] is 20.
    EXPECT_EQ(*read("P/users/u1/a/b/1"), 20);
    EXPECT_FALSE(read("P/users/u1/a/c"));
    EXPECT_FALSE(read("P/users/u3"));
    // Reading the parent builds an object with one key for each document below it, named by the
    // last segment of its path.
    EXPECT_EQ(*read("P/users"), Json::parse(R"({"u1": {"z": 1, "a": {"b": [10, 20]}, "m": "x"},
                                                "u2": {"n": 2}})"));
}

// The steps build on each other, so the state left by one is what the next starts from.
TEST_F(JsonTreeTest, WritesBelowAboveAndRemovals) {
    write("P/devices/d1", Json{{"userID", "u1"}});
    write("P/devices/d1/userID", "u2"); // edits the stored document
    EXPECT_EQ(*read("P/devices/d1"), Json({{"userID", "u2"}}));

    write("P/devices/d1/extra/deep", 5); // creates objects on the way
    EXPECT_EQ(*read("P/devices/d1/extra"), Json({{"deep", 5}}));

    // The new value names only d9, so d1 must vanish although nothing removed it by name.
    write("P/devices", Json{{"d9", {{"userID", "u9"}}}}); // replaces everything below
    EXPECT_FALSE(read("P/devices/d1"));
    EXPECT_EQ(*read("P/devices/d9/userID"), "u9");

    tree.remove(TreePath::parse("P/devices/d9/userID"));
    EXPECT_FALSE(read("P/devices/d9/userID"));
    write("P/devices/d9", Json::object()); // an empty value removes
    // With d9 gone nothing is left below the parent, and a path with nothing below it reads as
    // absent rather than as an empty object.
    EXPECT_FALSE(read("P/devices"));
}

// migrate() returns the version that the database ends at, so a repeated call gives the same
// number.
TEST(Schema, MigratesOnceAndRefusesANewerDatabase) {
    testing_support::TempDir dir;
    server::SqliteDb db(dir.path() / "s.db");
    EXPECT_EQ(server::migrate(db), server::schema_version());
    EXPECT_EQ(server::migrate(db), server::schema_version()); // nothing left to run
    // Overwrites the version number kept in the SQLite file. The check holds as long as 99 is
    // above schema_version().
    db.exec("PRAGMA user_version = 99");
    EXPECT_THROW(server::migrate(db), server::StorageError);
}

} // namespace

namespace {

// Both texts are parsed before they are compared, so spacing and key order may differ, but a rule
// changed in one place must be changed in the other.
TEST(AccessRules, ShippedRulesFileIsTheBuiltInOne) {
    auto shipped =
        engine::read_file(std::filesystem::path(QUORVEL_SOURCE_DIR) / "server/rules.json");
    ASSERT_TRUE(shipped) << shipped.error();
    EXPECT_EQ(nlohmann::json::parse(*shipped), nlohmann::json::parse(AccessRules::built_in_text()));
}

} // namespace
