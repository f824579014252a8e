/*
 * Runs saved player records in JSON through PlayerSaveData::read and back out through to_json,
 * comparing the text or the fields in between. Both work on the static fields of PlayerData, so
 * the empty PlayerSaveData{} objects carry no state of their own. Those fields are shared by the
 * whole process, which is why the fixture resets them around each test.
 */
#include "player/PlayerSaveData.h"

#include "player/PlayerData.h"

#include <gtest/gtest.h>
#include <string>

namespace player {
namespace {

// GoogleTest builds a new fixture object for each test, so the reset in the constructor gives
// known starting values, and the one in the destructor keeps changed fields from reaching later
// tests.
class PlayerSaveDataTest : public ::testing::Test {
protected:
    PlayerSaveDataTest() { PlayerData::reset(); }
    ~PlayerSaveDataTest() override { PlayerData::reset(); }
};

// Compared as exact text, so key order, spacing and the difference between null and "" all count.
// The adjacent literals join without a gap.
const std::string fresh_record =
    R"({"PlayerName":null,"UserID":null,"UserEmailAdress":null,"UserEmailPassword":"",)"
    R"("LastTimeLogOut":null,"DeviceID":[],"LogTime":[],"RankPoints":0,"Lives":0,"Wins":0,)"
    R"("Loses":0,"Draws":0,"PlayerSessions":0,"AutoSaveTics":0})";

// The numbers differ from key to key, so two swapped fields would show. UserEmailPassword has to
// be empty here, because read discards a stored password and the text could not come back
// unchanged otherwise.
const std::string full_record =
    R"({"PlayerName":"Player4711","UserID":"","UserEmailAdress":"","UserEmailPassword":"",)"
    R"("LastTimeLogOut":"03/04/2026 17:05:09","DeviceID":["dev-a","dev-b"],)"
    R"("LogTime":["03/01/2026 08:00:00","03/04/2026 17:00:00"],"RankPoints":1200,"Lives":4,)"
    R"("Wins":7,"Loses":3,"Draws":1,"PlayerSessions":9,"AutoSaveTics":11})";

TEST_F(PlayerSaveDataTest, FreshRecordWritesNullsEmptyArraysAndZeros) {
    EXPECT_EQ(PlayerSaveData{}.to_json(), fresh_record);
}

TEST_F(PlayerSaveDataTest, WriteReadWriteGivesTheSameText) {
    ASSERT_TRUE(PlayerSaveData::read(full_record));
    EXPECT_EQ(PlayerSaveData{}.to_json(), full_record);
    PlayerData::reset();
    // After the reset, to_json gives the fresh record, so this checks that read accepts the nulls
    // and empty arrays that to_json itself writes. The full record must then load over them.
    ASSERT_TRUE(PlayerSaveData::read(PlayerSaveData{}.to_json()).ok());
    ASSERT_TRUE(PlayerSaveData::read(full_record));
    EXPECT_EQ(PlayerSaveData{}.to_json(), full_record);
}

TEST_F(PlayerSaveDataTest, KeysInAnyOrderStillWriteInTheRecordOrder) {
    // Only three keys are present. The other fields keep their reset values and are still written,
    // so the output is a complete record.
    ASSERT_TRUE(PlayerSaveData::read(R"({"AutoSaveTics":2,"PlayerName":"Ann","Wins":3})"));
    EXPECT_EQ(PlayerSaveData{}.to_json(),
              R"({"PlayerName":"Ann","UserID":null,"UserEmailAdress":null,"UserEmailPassword":"",)"
              R"("LastTimeLogOut":null,"DeviceID":[],"LogTime":[],"RankPoints":0,"Lives":0,)"
              R"("Wins":3,"Loses":0,"Draws":0,"PlayerSessions":0,"AutoSaveTics":2})");
}

TEST_F(PlayerSaveDataTest, ReadReplacesPresentKeysAndKeepsMissingOnes) {
    PlayerData::Lives = 5;
    PlayerData::PlayerName = "Old";
    PlayerData::DeviceID = {"old-device"};
    PlayerData::LogTime = {"01/01/2026 00:00:00"};
    // A key that is present replaces the field: null clears the name, [] empties the list, and
    // LogTime is swapped rather than appended to. Lives is absent and stays 5, and the unknown key
    // does not make the read fail.
    ASSERT_TRUE(PlayerSaveData::read(
        R"({"PlayerName":null,"DeviceID":[],"LogTime":["02/02/2026 10:00:00"],"Unknown":1})"));
    EXPECT_EQ(PlayerData::Lives, 5);
    EXPECT_FALSE(PlayerData::PlayerName.has_value());
    EXPECT_TRUE(PlayerData::DeviceID.empty());
    EXPECT_EQ(PlayerData::LogTime, std::vector<std::string>{"02/02/2026 10:00:00"});
}

TEST_F(PlayerSaveDataTest, RepeatedDeviceKeepsOneEntryInItsFirstPlace) {
    ASSERT_TRUE(PlayerSaveData::read(R"({"DeviceID":["b","a","b"]})"));
    // The second "b" is dropped and the order of first appearance is kept; sorting would give a,
    // b.
    EXPECT_EQ(PlayerData::DeviceID, (std::vector<std::string>{"b", "a"}));
}

TEST_F(PlayerSaveDataTest, StoredPasswordIsDiscarded) {
    ASSERT_TRUE(PlayerSaveData::read(R"({"UserEmailPassword":"hunter2","UserID":"u1"})"));
    EXPECT_EQ(PlayerData::UserEmailPassword, std::optional<std::string>(""));
    EXPECT_EQ(PlayerSaveData{}.to_json().find("hunter2"), std::string::npos);
}

TEST_F(PlayerSaveDataTest, EmptyTextIsNoRecordAndNoTextIsAnError) {
    PlayerData::Wins = 3;
    // An empty view is still a value and counts as success with nothing to load, while nullopt in
    // the last check means there was no text and is an error.
    EXPECT_TRUE(PlayerSaveData::read(std::string_view{}).ok());
    EXPECT_EQ(PlayerData::Wins, 3);
    EXPECT_FALSE(PlayerSaveData::read(std::nullopt).ok());
}

// A bad record fails with a reason and leaves every live field as it was, even those that
// come before the bad value in the text.
TEST_F(PlayerSaveDataTest, BadRecordsChangeNothing) {
    // Each pair holds a record and a fragment its error must contain. In most rows a valid
    // PlayerName comes before the bad value, so a reader that stored fields as it went would leave
    // "New" behind. 4294967296 is 2^32, which would become 0 if it were cut to 32 bits.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"PlayerName":"New","Lives":"many"})", "\"Lives\""},
        {R"({"PlayerName":"New","Wins":2.5})", "\"Wins\""},
        {R"({"PlayerName":"New","Draws":4294967296})", "\"Draws\""},
        {R"({"PlayerName":"New","DeviceID":"dev"})", "\"DeviceID\""},
        {R"({"PlayerName":"New","LogTime":[1]})", "\"LogTime\""},
        {R"({"PlayerName":"New","DeviceID":null})", "\"DeviceID\""},
        {R"({"PlayerName":7})", "\"PlayerName\""},
        {R"({"PlayerName":"New","Lives":3)", "not valid JSON"},
        {R"(["PlayerName"])", "not a JSON object"},
        {"null", "not a JSON object"},
    };
    for (const auto& [text, reason] : cases) {
        // Set up again for each row, so that a failure in one row cannot affect the next.
        PlayerData::reset();
        PlayerData::PlayerName = "Kept";
        PlayerData::Lives = 1;
        auto result = PlayerSaveData::read(std::string_view(text));
        ASSERT_FALSE(result.ok()) << text;
        EXPECT_NE(result.error().find(reason), std::string::npos) << result.error();
        EXPECT_EQ(PlayerData::PlayerName, std::optional<std::string>("Kept")) << text;
        EXPECT_EQ(PlayerData::Lives, 1) << text;
    }
}

TEST_F(PlayerSaveDataTest, TextThatIsNotUtf8IsStillWritten) {
    // The byte 0xFF cannot occur in UTF-8. The check covers only the text before it, leaving open
    // what is written in its place, but the result must be readable again.
    PlayerData::PlayerName = std::string("Bad\xff name");
    const std::string text = PlayerSaveData{}.to_json();
    EXPECT_NE(text.find("\"PlayerName\":\"Bad"), std::string::npos);
    EXPECT_TRUE(PlayerSaveData::read(text).ok());
}

} // namespace
} // namespace player
