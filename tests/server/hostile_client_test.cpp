// Clients the project did not write: requests shaped to crash the server, exhaust its CPU,
// memory or file descriptors, guess passwords, farm accounts or fill the disk. Each gets a clear
// refusal or a closed connection, and the server keeps answering everyone else meanwhile.

#include "server/ServerLog.h"
#include "server/accounts/Secrets.h"
#include "server/store/SqliteDb.h"
#include "tests/server/support/PostgresCluster.h"
#include "tests/server/support/TestServer.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using testing_support::call;
using testing_support::post;
using testing_support::TestServer;
using tcp = boost::asio::ip::tcp;

constexpr std::int64_t minute = 60 * 1000;

// Sends `head` and then `piece` up to `repeat` times, stopping where the server stops reading,
// and returns what it answered before closing.
std::string attack(unsigned short port, const std::string& head, const std::string& piece = {},
                   int repeat = 0) {
    boost::asio::io_context io;
    tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    boost::system::error_code ec;
    boost::asio::write(socket, boost::asio::buffer(head), ec);
    for (int i = 0; i < repeat && !ec; ++i) {
        boost::asio::write(socket, boost::asio::buffer(piece), ec);
    }
    socket.shutdown(tcp::socket::shutdown_send, ec);
    std::string answer;
    char chunk[4096];
    while (true) {
        auto n = socket.read_some(boost::asio::buffer(chunk), ec);
        answer.append(chunk, n);
        if (ec) {
            return answer;
        }
    }
}

std::string status_line(const std::string& answer) {
    return answer.substr(0, answer.find("\r\n"));
}

std::string object_of(std::size_t keys) {
    std::string text = "{";
    for (std::size_t i = 0; i < keys; ++i) {
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    }
    return text + "}";
}

std::string many_keys(std::size_t count) {
    return R"({"path": "users/x", "value": )" + object_of(count) + "}";
}

const std::string chunked_head = "POST /v1/health HTTP/1.1\r\nHost: x\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n";

bool healthy(unsigned short port) {
    auto reply = call(port, "GET", "/v1/health");
    return reply.status == 200 && reply.body.value("ok", false);
}

TEST(HostileRequests, EachIsRefusedClearlyAndTheServerStaysUp) {
    TestServer srv;
    const std::string big_trailer =
        chunked_head + "0\r\nX: " + std::string(65534, 'a') + "\r\n\r\n";
    const struct {
        const char* what;
        std::string head, piece;
        int repeat;
        const char* status;
        bool closes;
    } cases[] = {
        {"a trailer field too large to store", big_trailer, "", 0, "413", true},
        {"trailers without end", chunked_head + "0\r\n", "X-Filler: aaaaaaaaaaaaaaaa\r\n", 200000,
         "413", true},
        {"a header section without end", "GET /v1/health HTTP/1.1\r\n", "X: aaaaaaaaaaaaaaaa\r\n",
         200000, "413", true},
        {"chunk framing far beyond the body", chunked_head,
         "1;" + std::string(4000, 'e') + "\r\na\r\n", 2000, "413", true},
        {"an object of 90,000 keys",
         "POST /v1/db/set HTTP/1.1\r\nHost: x\r\nContent-Length: " +
             std::to_string(many_keys(90000).size()) + "\r\n\r\n" + many_keys(90000),
         "", 0, "400", false},
        {"a bad chunk size", chunked_head + "zz\r\n", "", 0, "400", true},
    };
    for (const auto& c : cases) {
        auto answer = attack(srv.port(), c.head, c.piece, c.repeat);
        EXPECT_NE(status_line(answer).find(c.status), std::string::npos)
            << c.what << ": " << answer.substr(0, 200);
        // Framing that cannot be trusted ends the connection; a refused body does not.
        EXPECT_EQ(answer.find("Connection: close") != std::string::npos, c.closes) << c.what;
        EXPECT_TRUE(healthy(srv.port())) << "after " << c.what;
    }
    // Just under the bounds is still served.
    auto small_trailer = attack(
        srv.port(), "POST /v1/config/fetch HTTP/1.1\r\nHost: x\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n11\r\n{\"client_id\":\"c\"}\r\n0\r\nX: " +
                        std::string(8000, 'a') + "\r\n\r\n");
    EXPECT_NE(status_line(small_trailer).find("200"), std::string::npos) << small_trailer;
}

TEST(HostileRequests, BodiesOfManyKeysAreRefusedBeforeTheyAreBuilt) {
    TestServer srv;
    auto token = post(srv.port(), "/v1/auth/anonymous", Json::object()).body["token"];
    // 21 objects of 1,000 keys each: within each object's bound, past the document's.
    std::string objects = R"({"path": "x", "value": [)";
    for (int i = 0; i < 21; ++i) {
        objects += (i ? "," : "") + object_of(1000);
    }
    objects += "]}";
    std::string array = R"({"ids": [0)";
    for (int i = 0; i < 100000; ++i) {
        array += ",0";
    }
    array += "]}";
    for (const auto& [what, body] : std::vector<std::pair<const char*, std::string>>{
             {"an object of 1,001 keys", many_keys(1001)},
             {"21,000 keys in one document", objects},
             {"an array of 100,001 elements", array},
             {"an unclosed object of 5,000 keys", many_keys(5000).substr(0, 40000)}}) {
        auto reply = call(srv.port(), "POST", "/v1/db/set", body, token);
        EXPECT_EQ(reply.status, 400) << what;
        EXPECT_EQ(reply.error_code(), "bad-request") << what;
    }
    EXPECT_EQ(call(srv.port(), "POST", "/v1/db/set", many_keys(1000), token).error_code(),
              "permission-denied"); // within the bounds: parsed, then judged by the rules
}

// Four clients send bodies of 90,000 keys as fast as they can; a fifth checks the health.
TEST(HostileRequests, FloodsOfCostlyBodiesLeaveOthersAnswered) {
    TestServer srv;
    auto body = many_keys(90000);
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::vector<std::thread> attackers;
    for (int i = 0; i < 4; ++i) {
        attackers.emplace_back([&] {
            while (!stop) {
                if (call(srv.port(), "POST", "/v1/db/set", body).status == 400) {
                    ++refused;
                }
            }
        });
    }
    int answered = 0;
    for (int i = 0; i < 50; ++i) {
        answered += healthy(srv.port()) ? 1 : 0;
    }
    stop = true;
    for (auto& attacker : attackers) {
        attacker.join();
    }
    EXPECT_EQ(answered, 50);
    EXPECT_GT(refused.load(), 0);
}

// Connections that send nothing hold a descriptor each until their deadline; one address may
// hold only so many, and a connection that closes (or is taken over by an upgrade) makes room.
TEST(HostileRequests, IdleConnectionsPerAddressAreBounded) {
    TestServer srv([](auto& options) { options.http.max_connections_per_address = 3; });
    boost::asio::io_context io;
    std::vector<tcp::socket> idle;
    for (int i = 0; i < 3; ++i) {
        idle.emplace_back(io).connect({boost::asio::ip::make_address("127.0.0.1"), srv.port()});
    }
    tcp::socket over(io);
    over.connect({boost::asio::ip::make_address("127.0.0.1"), srv.port()});
    timeval wait{2, 0}; // well inside the server's request deadline
    ::setsockopt(over.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte;
    EXPECT_EQ(::recv(over.native_handle(), &byte, 1, 0), 0)
        << "the fourth connection is closed at once";

    // Once the server has seen one of them close, the next connection is served.
    idle.front().close();
    bool served = false;
    for (int attempt = 0; attempt < 100 && !served; ++attempt) {
        try {
            served = healthy(srv.port());
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_TRUE(served);
}

TEST(HostileRequests, OnlyTheChunkedCodingFramesABodyAndTrailersCarryNoAuthority) {
    TestServer srv;
    const std::string smuggled = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    for (const std::string coding :
         {"bogus", "gzip", "chunked, gzip", "gzip, chunked", "chunked, chunked",
          "chunked\r\n"
          "Transfer-Encoding: gzip"}) {
        // A body whose end the server would have to guess is never read as the next request.
        auto answer = attack(srv.port(),
                             "POST /v1/health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + coding +
                                 "\r\n\r\n" + smuggled);
        EXPECT_EQ(status_line(answer), "HTTP/1.1 400 Bad Request") << coding << ": " << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << coding;
        EXPECT_EQ(answer.find("\"ok\""), std::string::npos) << coding << ": " << answer;
    }
    auto upper =
        attack(srv.port(), "POST /v1/config/fetch HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
                           "Chunked\r\n\r\n11\r\n{\"client_id\":\"c\"}\r\n0\r\n\r\n");
    EXPECT_EQ(status_line(upper), "HTTP/1.1 200 OK") << upper;

    // A bearer token only in the trailer signs no one in; the header's still does.
    const std::string token = post(srv.port(), "/v1/auth/anonymous", Json::object()).body["token"];
    auto in_trailer =
        attack(srv.port(), "GET /v1/auth/me HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
                           "chunked\r\n\r\n0\r\nAuthorization: Bearer " +
                               token + "\r\n\r\n");
    EXPECT_EQ(status_line(in_trailer), "HTTP/1.1 401 Unauthorized") << in_trailer;
    auto in_header =
        attack(srv.port(), "GET /v1/auth/me HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                               "\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "0\r\nAuthorization: Bearer other\r\n\r\n");
    EXPECT_EQ(status_line(in_header), "HTTP/1.1 200 OK") << in_header;
}

TEST(HostileRequests, TheAuthSchemeIsReadWithoutLetterCase) {
    TestServer srv;
    auto token = post(srv.port(), "/v1/auth/anonymous", Json::object()).body["token"];
    for (const std::string scheme : {"Bearer ", "bearer ", "BEARER ", "Bearer   "}) {
        auto answer =
            attack(srv.port(), "GET /v1/auth/me HTTP/1.1\r\nHost: x\r\nAuthorization: " + scheme +
                                   token.get<std::string>() + "\r\nConnection: close\r\n\r\n");
        EXPECT_NE(status_line(answer).find("200"), std::string::npos) << scheme << answer;
    }
    auto other = attack(srv.port(), "GET /v1/auth/me HTTP/1.1\r\nHost: x\r\nAuthorization: Basic " +
                                        token.get<std::string>() + "\r\nConnection: close\r\n\r\n");
    EXPECT_NE(status_line(other).find("401"), std::string::npos) << other;
}

TEST(AbuseLimits, PasswordGuessingIsThrottledPerAccountAndPerAddress) {
    TestServer srv([](auto& options) {
        options.limits.failed_sign_ins_per_address = {15, 15 * minute};
    });
    auto sign_in = [&](const std::string& email, const std::string& password) {
        return post(srv.port(), "/v1/auth/signin", {{"email", email}, {"password", password}});
    };
    ASSERT_EQ(post(srv.port(), "/v1/auth/signup",
                   {{"email", "ann@example.com"}, {"password", "right-one"}})
                  .status,
              200);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(sign_in("ann@example.com", "guess" + std::to_string(i)).status, 401);
    }
    // Even the right password is refused now, or guessing would simply go on.
    auto refused = sign_in("ann@example.com", "right-one");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.error_code(), "throttled");
    EXPECT_EQ(refused.body["error"]["throttled_until"], srv.now_ms() + 15 * minute);

    // The address has 5 failures left, whatever accounts it tries.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sign_in("user" + std::to_string(i) + "@example.com", "guess").status, 401);
    }
    EXPECT_EQ(sign_in("someone@example.com", "guess").status, 429);

    srv.advance_clock(15 * minute);
    EXPECT_EQ(sign_in("ann@example.com", "right-one").status, 200);
}

TEST(AbuseLimits, AccountsAndAnalyticsArePacedPerAddress) {
    TestServer srv([](auto& options) {
        options.limits.accounts_per_address = {3, 60 * minute};
        options.limits.analytics_per_address = {2, minute};
    });
    std::string token;
    for (int i = 0; i < 3; ++i) {
        auto created = post(srv.port(), "/v1/auth/anonymous", Json::object());
        ASSERT_EQ(created.status, 200);
        token = created.body["token"];
    }
    auto farmed = post(srv.port(), "/v1/auth/anonymous", Json::object());
    EXPECT_EQ(farmed.status, 429);
    EXPECT_EQ(farmed.body["error"]["throttled_until"], srv.now_ms() + 60 * minute);
    EXPECT_EQ(
        post(srv.port(), "/v1/auth/signup", {{"email", "b@example.com"}, {"password", "secret1"}})
            .status,
        429);

    Json events{{"events", {{{"service", "analytics"}, {"kind", "event"}, {"name", "x"}}}}};
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", events).status, 401);
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", events, token).status, 200);
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", events, token).status, 200);
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", events, token).status, 429);
    srv.advance_clock(60 * minute);
    EXPECT_EQ(post(srv.port(), "/v1/auth/anonymous", Json::object()).status, 200);
    EXPECT_EQ(post(srv.port(), "/v1/analytics/events", events, token).status, 200);
}

TEST(AbuseLimits, EachAccountsStorageIsBoundedAndStaysReadable) {
    TestServer srv([](auto& options) { options.limits.quota_nodes = 5; });
    auto signed_in = post(srv.port(), "/v1/auth/anonymous", Json::object());
    std::string token = signed_in.body["token"];
    std::string node = "Production/users/" + signed_in.body["user_id"].get<std::string>();
    auto set = [&](const std::string& path, const Json& value) {
        return post(srv.port(), "/v1/db/set", {{"path", path}, {"value", value}}, token);
    };
    const std::string mib(1000 * 1000, 'x');
    EXPECT_EQ(set(node + "/a", mib).status, 200);
    EXPECT_EQ(set(node + "/b", mib).status, 200);
    auto over = set(node + "/c", mib);
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.error_code(), "quota-exceeded");
    auto read = post(srv.port(), "/v1/db/get", {{"path", node}}, token);
    ASSERT_EQ(read.status, 200); // what the account keeps can always be read back whole
    EXPECT_FALSE(read.body["value"].contains("c"));

    EXPECT_EQ(set(node + "/a", nullptr).status, 200); // room again
    for (const char* small : {"c", "d", "e", "f"}) {
        EXPECT_EQ(set(node + "/" + small, 1).status, 200) << small;
    }
    EXPECT_EQ(set(node + "/g", 1).error_code(), "quota-exceeded"); // the sixth node

    // Many small writes into one document cannot grow it past what a body may hold.
    std::string doc = node + "/b";
    EXPECT_EQ(set(doc, Json::object()).status, 200);
    EXPECT_EQ(set(doc, Json::parse(many_keys(1000))["value"]).status, 200);
    auto grown = set(doc + "/one-more", 1);
    EXPECT_EQ(grown.status, 413);
    EXPECT_EQ(grown.error_code(), "too-large");
}

TEST(AbuseLimits, ScoresOutsideSigned64BitAreRefused) {
    TestServer srv;
    auto player = post(srv.port(), "/v1/games/signin", {{"device_secret", "0123456789abcdef0123"}});
    std::string token = player.body["token"];
    const struct {
        const char* score;
        int status;
    } cases[] = {{"9223372036854775807", 200},  {"-9223372036854775808", 200},
                 {"9223372036854775808", 400},  {"18446744073709551615", 400},
                 {"-9223372036854775809", 400}, {"1e3", 400}};
    for (const auto& c : cases) {
        auto reply = call(srv.port(), "POST", "/v1/games/leaderboards/submit",
                          std::string(R"({"id": "M", "score": )") + c.score + "}", token);
        EXPECT_EQ(reply.status, c.status) << c.score;
    }
    auto best = post(srv.port(), "/v1/games/leaderboards/scores", {{"id", "M"}}, token);
    EXPECT_EQ(best.body["scores"][0]["score"], INT64_MAX);
}

// Each password hash holds a worker thread for tens of milliseconds; a flood of sign-ins may
// take only the slots the hasher has, and the one beyond them is turned away at once.
TEST(AbuseLimits, PasswordHashingLeavesAWorkerFree) {
    server::PasswordHasher hasher(1, 8192, 2);
    auto first = hasher.try_reserve();
    auto second = hasher.try_reserve();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(hasher.try_reserve());
    second.reset();
    EXPECT_TRUE(hasher.try_reserve());
}

// A game-services player is made by any new device secret and signs in without a password, so
// what one address can create and one player can keep is bounded too.
TEST(AbuseLimits, WhatOnePlayerKeepsIsBounded) {
    TestServer srv([](auto& options) { options.limits.accounts_per_address = {2, 60 * minute}; });
    auto sign_in = [&](const std::string& secret) {
        return post(srv.port(), "/v1/games/signin", {{"device_secret", secret}});
    };
    const std::string secret = "0123456789abcdef-one";
    auto first = sign_in(secret);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(sign_in("0123456789abcdef-two").status, 200);
    EXPECT_EQ(sign_in("0123456789abcdef-three").status, 429);

    std::string token;
    for (int i = 0; i < 25; ++i) {
        token = sign_in(secret).body["token"]; // the same player: not a new one
    }
    EXPECT_EQ(call(srv.port(), "GET", "/v1/games/achievements", {}, first.body["token"]).status,
              401); // the oldest of its tokens made way
    EXPECT_EQ(call(srv.port(), "GET", "/v1/games/achievements", {}, token).status, 200);

    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(post(srv.port(), "/v1/games/auth-code", Json::object(), token).status, 200);
    }
    EXPECT_EQ(post(srv.port(), "/v1/games/auth-code", Json::object(), token).error_code(),
              "quota-exceeded");
    srv.advance_clock(5 * minute);
    EXPECT_EQ(post(srv.port(), "/v1/games/auth-code", Json::object(), token).status, 200);

    for (int i = 0; i < 1000; ++i) {
        auto id = "a" + std::to_string(i);
        ASSERT_EQ(post(srv.port(), "/v1/games/achievements/unlock", {{"id", id}}, token).status,
                  200);
        ASSERT_EQ(
            post(srv.port(), "/v1/games/leaderboards/submit", {{"id", id}, {"score", i}}, token)
                .status,
            200);
    }
    EXPECT_EQ(
        post(srv.port(), "/v1/games/achievements/unlock", {{"id", "new"}}, token).error_code(),
        "quota-exceeded");
    EXPECT_EQ(
        post(srv.port(), "/v1/games/leaderboards/submit", {{"id", "new"}, {"score", 1}}, token)
            .error_code(),
        "quota-exceeded");
    // What the player already has stays usable.
    EXPECT_EQ(post(srv.port(), "/v1/games/achievements/unlock", {{"id", "a7"}}, token).status, 200);
    EXPECT_EQ(
        post(srv.port(), "/v1/games/leaderboards/submit", {{"id", "a7"}, {"score", 99}}, token)
            .status,
        200);
}

// Running out of file descriptors makes every accept fail at once; the server waits between
// tries, logs a line a second at most, and serves the waiting client once descriptors are back.
// GCC says __SANITIZE_ADDRESS__, clang __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ADDRESS_SANITIZER 1
#endif
#endif

TEST(AcceptFailures, AreBackedOffAndLoggedSparingly) {
#ifdef QUORVEL_ADDRESS_SANITIZER
    // The sanitizers' runtime checks memory through a pipe of its own; in a process with no free
    // descriptor that check fails and is reported as a bad object. The plain build runs this.
    GTEST_SKIP() << "needs a process whose every descriptor may be taken";
#endif
    TestServer srv;
    std::mutex mutex;
    std::vector<Json> failures;
    server::ServerLog::set_level(server::LogSeverity::Warning);
    server::ServerLog::set_sink([&](const std::string& line) {
        auto entry = Json::parse(line);
        if (entry["event"] == "accept-failed") {
            std::lock_guard lock(mutex);
            failures.push_back(entry);
        }
    });

    boost::asio::io_context io;
    tcp::socket waiting(io);
    waiting.open(tcp::v4()); // its descriptor is taken before they run out

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> hoard;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        hoard.push_back(fd);
    }
    waiting.connect({boost::asio::ip::make_address("127.0.0.1"), srv.port()});
    // Until a line counts failures it left out: the accepts failed for a second or more, and
    // were logged once for all of them.
    auto counted_several = [&] {
        std::lock_guard lock(mutex);
        return std::any_of(failures.begin(), failures.end(),
                           [](const Json& line) { return line["failures"].get<long>() >= 2; });
    };
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!counted_several() && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int fd : hoard) {
        ::close(fd);
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);

    std::string request = "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    boost::asio::write(waiting, boost::asio::buffer(request));
    std::string answer;
    boost::system::error_code ec;
    boost::asio::read(waiting, boost::asio::dynamic_buffer(answer), ec);
    EXPECT_NE(status_line(answer).find("200"), std::string::npos) << answer;

    server::ServerLog::set_sink({});
    server::ServerLog::set_level(server::LogSeverity::Off);
    ASSERT_TRUE(counted_several()) << "every failed accept logged a line of its own";
    std::lock_guard lock(mutex);
    long tries = 0;
    for (const auto& line : failures) {
        tries += line["failures"].get<long>();
    }
    EXPECT_LT(tries, 40) << "a spinning loop fails thousands of times in a second";
}

} // namespace

namespace {

unsigned mode_of(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The database holds accounts and records: its file and the journal files beside it are the
// owner's alone, and an older file left readable to others is tightened when opened.
TEST(StorageFiles, AreReadableByTheirOwnerOnly) {
    TestServer srv;
    if (testing_support::testing_on_postgres()) {
        GTEST_SKIP() << "PostgreSQL keeps no database file here";
    }
    ASSERT_EQ(post(srv.port(), "/v1/auth/anonymous", Json::object()).status, 200);
    EXPECT_EQ(mode_of(srv.dir() / "server.db"), 0600u);
    EXPECT_EQ(mode_of(srv.dir() / "server.db-wal"), 0600u);

    testing_support::TempDir dir;
    auto older = dir.path() / "older.db";
    ::close(::open(older.c_str(), O_CREAT | O_WRONLY, 0644));
    ::chmod(older.c_str(), 0644);
    server::SqliteDb db(older);
    EXPECT_EQ(mode_of(older), 0600u);
}

} // namespace
