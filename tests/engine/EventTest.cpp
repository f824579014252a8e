#include "platform/engine/Event.h"

#include <gtest/gtest.h>
#include <string>

// A listener that removes another one during a raise must stop it from being called, and one
// added during a raise waits for the next raise.
TEST(EventTest, ListenersChangingDuringARaise) {
    engine::Event event;
    std::string calls;
    int second = 0;
    event.add([&] {
        calls += "a";
        event.remove(second);
        event.add([&] { calls += "c"; });
    });
    second = event.add([&] { calls += "b"; });
    event.raise();
    EXPECT_EQ(calls, "a");
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, "ac");
}

TEST(EventTest, RemovedListenerIsNotCalled) {
    engine::Event event;
    int calls = 0;
    int token = event.add([&] { ++calls; });
    event.raise();
    event.remove(token);
    event.remove(token); // removing twice is harmless
    event.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.listener_count(), 0U);
}
