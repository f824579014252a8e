#pragma once

#include "platform/net/AuthSession.h"
#include "platform/net/ClientContext.h"
#include "platform/net/NetAuth.h"
#include "platform/net/NetDatabase.h"
#include "tests/server/support/TestServer.h"
#include "tests/support/StepUntil.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace testing_support {

// A real server and a device: the device's data folder, a main-thread queue that the test
// pumps as the game's frame loop would, and clients built on them. Results arrive only while
// the queue is pumped, on the test's own thread.
class ClientFixture : public ::testing::Test {
protected:
    explicit ClientFixture(TestServer::Tweak tweak = {}) : server(std::move(tweak)) {}

    net::ClientContext context() {
        auto address = net::ServerAddress::parse(server.url());
        return {std::make_shared<net::HttpClient>(*address, patience), queue, device.path()};
    }
    std::shared_ptr<net::AuthSession> session() {
        return std::make_shared<net::AuthSession>(device.path() / "session.json");
    }

    // How long a request or a wait may take before the test fails. Generous on purpose: a
    // passing test never waits for it, and a loaded machine running the sanitizer build can
    // take several seconds over what is instant elsewhere.
    static constexpr std::chrono::seconds patience{30};

    // Pumps the main-thread queue until `done` holds or `patience` passes.
    bool pump_until(const std::function<bool()>& done) {
        return quorvel_test::pump_until(*queue, done, patience);
    }

    // Runs one call that reports through a callback and returns its result, checking that
    // the callback ran on this (the main) thread.
    template <class R>
    R await(const std::function<void(std::function<void(R)>)>& start) {
        std::optional<R> result;
        auto main_thread = std::this_thread::get_id();
        start([&](R value) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            result.emplace(std::move(value));
        });
        if (!pump_until([&] { return result.has_value(); })) {
            // Nothing to hand back: stop the test here instead of reading an empty result.
            throw std::runtime_error("no answer within the test's patience");
        }
        return std::move(*result);
    }

    TestServer server;
    TempDir device;
    std::shared_ptr<engine::MainThreadQueue> queue = std::make_shared<engine::MainThreadQueue>();
};

} // namespace testing_support
