// What the account panel tells the player of a refused sign-up or sign-in, read from the
// failure text the e-mail client gives.
#include "platform/services/AuthRefusal.h"
#include "ui/EmailSignInPrefab.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

using services::AuthRefusal;

TEST(AccountRefusal, EachRefusalSaysItsOwnReason) {
    // 2027-01-03 10:30:05 UTC: a new try is taken from 10:31 on, the minute shown.
    const std::int64_t retry_at = 1798972205000;
    setenv("TZ", "UTC", 1);
    tzset();
    const struct {
        std::string error;
        std::string message;
    } cases[] = {
        {AuthRefusal::text("invalid-email", "badly formatted"), "This e-mail address is not valid"},
        {AuthRefusal::text("email-already-in-use", "taken"),
         "This e-mail address is already in use"},
        {AuthRefusal::text("weak-password", "short"),
         "Your password should have minimum 6 characters"},
        {AuthRefusal::text("invalid-credentials", "wrong"), "Wrong e-mail or password"},
        {AuthRefusal::text("throttled", "too many", retry_at),
         "Too many tries - try again at 10:31"},
        {AuthRefusal::text("unreachable", "could not connect"), "The server cannot be reached"},
        // A code the panel does not know, and a failure of the device itself.
        {AuthRefusal::text("bad-request", "odd"),
         "Something go wrong. Please check internet connection"},
        {"signed in, but the session could not be kept: disk full",
         "Something go wrong. Please check internet connection"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::EmailSignInPrefab::refusal_message(c.error), c.message) << c.error;
    }
    unsetenv("TZ");
    tzset();
}

TEST(AccountRefusal, TheRetryTimeIsReadOnlyFromAWholeNumber) {
    EXPECT_EQ(AuthRefusal::read("throttled@1234: x").retry_at_ms, 1234);
    EXPECT_EQ(AuthRefusal::read("throttled@12x4: x").retry_at_ms, 0);
    EXPECT_EQ(AuthRefusal::read("throttled@12x4: x").reason, AuthRefusal::Reason::too_many_tries);
    EXPECT_EQ(AuthRefusal::read("no code here").reason, AuthRefusal::Reason::other);
}

} // namespace
