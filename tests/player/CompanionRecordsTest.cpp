/*
 * Checks the small records and the time text stored beside the player's save: what they write,
 * what they read back and what they reject. A missing key is accepted, a value of the wrong type
 * is not.
 */
#include "player/DevicesData.h"
#include "player/TimeText.h"
#include "player/UserData.h"

#include <gtest/gtest.h>

namespace player {
namespace {

TEST(DevicesDataTest, RoundTripAndBadText) {
    EXPECT_EQ(DevicesData{"u-42"}.to_json(), R"({"userID":"u-42"})");
    auto link = DevicesData::from_json(R"({"userID":"u-42","other":1})");
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(link->userID, "u-42");
    EXPECT_EQ(DevicesData::from_json("{}")->userID, "");
    EXPECT_FALSE(DevicesData::from_json(R"({"userID":5})").ok());
    EXPECT_FALSE(DevicesData::from_json("not json").ok());
}

TEST(UserDataTest, FiveKeysInOrderAndMissingKeysKeepTheirStart) {
    UserData counters{1500, 3, 10, 4, 2};
    EXPECT_EQ(counters.to_json(), R"({"RankPoints":1500,"Lives":3,"Wins":10,"Loses":4,"Draws":2})");
    EXPECT_EQ(UserData::from_json(counters.to_json()).value(), counters);
    // Only Wins is present, and that is enough to succeed. In the next check the text "3" is not
    // converted to a number.
    EXPECT_EQ(UserData::from_json(R"({"Wins":2})")->Wins, 2);
    EXPECT_FALSE(UserData::from_json(R"({"Lives":"3"})").ok());
}

TEST(TimeTextTest, PatternIsMonthDayYearAnd24HourClock) {
    using namespace std::chrono;
    const Instant when = sys_days{2026y / March / 4} + 17h + 5min + 9s;
    EXPECT_EQ(time_text(when), "03/04/2026 17:05:09");
    EXPECT_EQ(parse_time_text("03/04/2026 17:05:09"), when);
    EXPECT_EQ(parse_time_text(time_text_now()).has_value(), true);
}

TEST(TimeTextTest, TextOffThePatternHasNoTime) {
    // Month 13 shows that the month comes first, February 30 passes a plain range check but is no
    // date, and the trailing Z shows that the whole text must match.
    for (const char* bad : {"", "3/4/2026 17:05:09", "03/04/2026 5:05:09 PM", "13/01/2026 00:00:00",
                            "02/30/2026 00:00:00", "03/04/2026 24:00:00", "03-04-2026 17:05:09",
                            "03/04/2026 17:05:09Z"}) {
        EXPECT_FALSE(parse_time_text(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace player
