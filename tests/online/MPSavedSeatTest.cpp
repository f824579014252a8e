/*
 * Checks the two parts that let a player return to a match: the seat saved as JSON, and the timing
 * of reconnect tries. The seat tests start from one sample, write it out and read it back whole or
 * with a single thing damaged. The timing tests need no engine or clock: they pass time to step(),
 * which says when a try is due, and report each failure through failed(), which says whether to go
 * on.
 */
#include "online/MPSavedSeat.h"

#include "online/ReconnectBackoff.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using online::MPSavedSeat;
using online::ReconnectBackoff;

// A seat with varied contents: quotes and a non-ASCII letter in a name, and a boolean, a fraction
// and a negative number as arguments. Calls pushed straight into the list bypass whatever Add does
// to them.
MPSavedSeat a_seat() {
    MPSavedSeat seat;
    seat.ticket = {"17", 2, "0123456789abcdef0123456789abcdef", "127.0.0.1:4000"};
    seat.mode = 1;
    seat.rating = 1013;
    seat.lives = 3;
    seat.calls.push_back({"SetPlayersRPC", {1, {std::int32_t{2}, std::int32_t{1}}}});
    // The players' pictures are left out.
    EXPECT_TRUE(seat.Add(
        "SetMPPlayerData",
        {2, {std::int32_t{2}, std::string("Zoë \"Z\""), 1013, std::string("iVBORw0KGgo")}}));
    seat.calls.push_back({"Other", {1, {true, 0.5F, std::int32_t{-7}}}});
    return seat;
}

TEST(MPSavedSeat, KeepsEverythingThroughItsFile) {
    const MPSavedSeat seat = a_seat();
    auto read = MPSavedSeat::from_json(seat.to_json());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->ticket, seat.ticket);
    EXPECT_EQ(read->mode, 1);
    EXPECT_EQ(read->rating, 1013);
    EXPECT_EQ(read->lives, 3);
    ASSERT_EQ(read->calls.size(), seat.calls.size());
    // The picture's text is emptied but its argument stays in place, so the call still has four
    // arguments and the others keep their positions.
    EXPECT_EQ(std::get<std::string>(read->calls[1].call.args[3]), "");
    for (std::size_t i = 0; i < seat.calls.size(); ++i) {
        EXPECT_EQ(read->calls[i].name, seat.calls[i].name);
        EXPECT_EQ(read->calls[i].call.sender, seat.calls[i].call.sender);
        EXPECT_EQ(read->calls[i].call.args, seat.calls[i].call.args);
    }
}

TEST(MPSavedSeat, KeepsNoMoreCallsThanAWholeMatchCouldMake) {
    MPSavedSeat seat;
    for (std::size_t i = 0; i < MPSavedSeat::max_calls; ++i) {
        ASSERT_TRUE(seat.Add("SetTurn", {1, {std::int32_t{2}}}));
    }
    // The call past the limit is turned down and the stored ones stay. A seat filled exactly to
    // the limit must still be readable, so reader and writer have to agree on that bound.
    EXPECT_FALSE(seat.Add("SetTurn", {1, {std::int32_t{2}}}));
    EXPECT_EQ(seat.calls.size(), MPSavedSeat::max_calls);
    EXPECT_TRUE(MPSavedSeat::from_json(seat.to_json()));
}

// A file damaged on the disk or written by hand is refused whole, saying why.
TEST(MPSavedSeat, RefusesWhatIsNotASeat) {
    const std::string ok = a_seat().to_json();
    // Replaces the first match. If the text isn't found, replace() throws std::out_of_range, so a
    // change in how to_json writes its fields stops the test instead of leaving a case undamaged.
    auto with = [&ok](const std::string& from, const std::string& to) {
        std::string s = ok;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    std::string many = R"({"room":"1","actor":1,"token":"t","node":"h:1","mode":0,"rating":0,)"
                       R"("lives":0,"calls":[)";
    // The bound is inclusive, which gives max_calls + 1 entries, one too many. The first entry
    // gets no comma, so the text stays valid JSON and the count is what gets it refused.
    for (std::size_t i = 0; i <= MPSavedSeat::max_calls; ++i) {
        many += std::string(i ? "," : "") + R"({"name":"n","from":1,"args":[]})";
    }
    many += "]}";
    // Apart from the empty, cut and non-object texts, these are readable JSON with one thing
    // wrong. The actor 4294967296 is 2^32, one more than 32 bits can hold, and must be refused
    // rather than wrapped to 0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "empty"},
        {ok.substr(0, ok.size() / 2), "cut in half"},
        {"[1,2]", "not an object"},
        {with(R"("token":)", R"("tokens":)"), "no token"},
        {with(R"("actor":2)", R"("actor":"2")"), "actor a text"},
        {with(R"("actor":2)", R"("actor":4294967296)"), "actor past 32 bits"},
        {with(R"("rating":1013)", R"("rating":1.5)"), "rating not whole"},
        {with(R"("room":"17")", R"("room":")" + std::string(300, 'r') + "\""), "long room"},
        {with(R"("calls":[)", R"("calls":[7,)"), "a call not an object"},
        {with(R"("args":[true)", R"("args":[[true])"), "a nested parameter"},
        {with(R"("from":1)", R"("from":null)"), "no sender"},
        {many, "too many calls"},
    };
    for (const auto& [text, why] : cases) {
        EXPECT_FALSE(MPSavedSeat::from_json(text)) << why;
    }
}

// At once, then 0.25, 0.5, 1, 2, 2, ... s after each failure, until 10 s after the drop.
TEST(ReconnectBackoff, TriesAtAGrowingPauseUntilTheGraceIsOver) {
    ReconnectBackoff backoff;
    backoff.start();
    std::vector<double> tries;
    const double frame = 1.0 / 60.0;
    // Twenty seconds of frames is twice the grace period; the cap keeps the loop finite if
    // expired() never turns true.
    for (int i = 0; i < 20 * 60 && !backoff.expired(); ++i) {
        if (backoff.step(frame)) {
            tries.push_back(backoff.elapsed());
            // While a try is open, step() gives no second one; failed() has to close it before the
            // next pause can lead to another.
            EXPECT_FALSE(backoff.step(0.0)) << "one try at a time";
            if (!backoff.failed()) {
                break;
            }
        }
    }
    const std::vector<double> expected = {0.0, 0.25, 0.75, 1.75, 3.75, 5.75, 7.75, 9.75};
    ASSERT_EQ(tries.size(), expected.size());
    // elapsed() is read after a step has added its frame, so the first try is expected at 1/60 s
    // and not at 0. The tolerance widens by a frame per try because the rounding up to whole
    // frames accumulates.
    for (std::size_t i = 0; i < tries.size(); ++i) {
        // Each try comes on the first frame at or past its time.
        EXPECT_NEAR(tries[i], expected[i] + frame, static_cast<double>(i + 1) * frame)
            << "try " << i;
    }
    EXPECT_TRUE(backoff.over());
    EXPECT_TRUE(backoff.expired());
}

// A try still under way when the grace ends may yet succeed; its failure is the last.
TEST(ReconnectBackoff, ATryUnderWayAtTheEndIsTheLast) {
    ReconnectBackoff backoff;
    backoff.start();
    ASSERT_TRUE(backoff.step(0.01));
    // This step jumps far past the 10 s of grace with the first try still open. That try holds off
    // expiry until failed() is called, which then answers false because no time is left for
    // another.
    EXPECT_FALSE(backoff.step(20.0));
    EXPECT_FALSE(backoff.expired());
    EXPECT_FALSE(backoff.failed());
    EXPECT_TRUE(backoff.expired());
}

} // namespace
