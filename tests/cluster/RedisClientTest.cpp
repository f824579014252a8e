#include "server/cluster/RedisClient.h"

#include "RedisServer.h"

#include <gtest/gtest.h>

using cluster::RedisClient;
using cluster::RedisUrl;

namespace {

TEST(RedisUrl, ParsesTheFormsOperatorsWrite) {
    struct Case {
        const char* text;
        const char* host;
        int port;
        const char* user;
        const char* password;
        int db;
    };
    const Case cases[] = {
        {"redis://127.0.0.1", "127.0.0.1", 6379, "", "", 0},
        {"redis://cache.internal:7000/3", "cache.internal", 7000, "", "", 3},
        {"redis://:s3cr@t@10.0.0.5:6380", "10.0.0.5", 6380, "", "s3cr@t", 0},
        {"redis://app:pw@[::1]:6379/1", "::1", 6379, "app", "pw", 1},
    };
    for (const auto& c : cases) {
        auto url = RedisUrl::parse(c.text);
        ASSERT_TRUE(url) << c.text << ": " << url.error();
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->user, c.user) << c.text;
        EXPECT_EQ(url->password, c.password) << c.text;
        EXPECT_EQ(url->db, c.db) << c.text;
    }
}

TEST(RedisUrl, RefusesBadAddressesWithoutRepeatingThem) {
    for (const char* text : {"", "http://h:1", "redis://", "redis://:pw@", "redis://h:0",
                             "redis://h:65536", "redis://h:12x", "redis://h/99", "redis://[::1"}) {
        auto url = RedisUrl::parse(text);
        EXPECT_FALSE(url) << text;
    }
    auto url = RedisUrl::parse("redis://:hunter2@h:notaport");
    ASSERT_FALSE(url);
    EXPECT_EQ(url.error().find("hunter2"), std::string::npos);
}

TEST(RedisUrl, RedactedAddressNeverShowsThePassword) {
    auto url = RedisUrl::parse("redis://app:hunter2@cache:7000/2");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->redacted(), "redis://***@cache:7000/2");
}

TEST(RedisClient, UnreachableRedisIsAClearErrorWithoutThePassword) {
    // Port 1 on loopback: nothing listens there.
    auto url = RedisUrl::parse("redis://:hunter2@127.0.0.1:1");
    ASSERT_TRUE(url);
    auto client = RedisClient::connect(*url, std::chrono::milliseconds(300));
    ASSERT_FALSE(client);
    EXPECT_NE(client.error().find("cannot reach Redis at redis://***@127.0.0.1:1"),
              std::string::npos)
        << client.error();
    EXPECT_EQ(client.error().find("hunter2"), std::string::npos);
}

class RedisClientLive : public ::testing::Test {
protected:
    void SetUp() override {
        if (!cluster::testing::RedisServer::available()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/setup.sh installs it)";
        }
        server_ = std::make_unique<cluster::testing::RedisServer>();
        ASSERT_TRUE(server_->running());
        auto client = RedisClient::connect(*RedisUrl::parse(server_->url()));
        ASSERT_TRUE(client) << client.error();
        client_ = std::move(client.value());
    }

    std::unique_ptr<cluster::testing::RedisServer> server_;
    std::unique_ptr<RedisClient> client_;
};

TEST_F(RedisClientLive, ArgumentsTravelAsDataNeverAsCommands) {
    // A value shaped like a second command in the wire protocol stays one value.
    const std::string hostile = "x\r\n*1\r\n$8\r\nFLUSHALL\r\n";
    ASSERT_TRUE(client_->command({"SET", "canary", "alive"}));
    ASSERT_TRUE(client_->command({"SET", "k", hostile}));
    auto got = client_->command({"GET", "k"});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, hostile);
    EXPECT_EQ(client_->command({"GET", "canary"})->text, "alive");
    EXPECT_TRUE(client_->command({"GET", "missing"})->nil());
}

TEST_F(RedisClientLive, RefusedCommandIsAnError) {
    ASSERT_TRUE(client_->command({"SET", "k", "text"}));
    auto reply = client_->command({"INCR", "k"});
    ASSERT_FALSE(reply);
    EXPECT_NE(reply.error().find("Redis refused"), std::string::npos);
}

TEST_F(RedisClientLive, LostRedisFailsEachCommandCleanly) {
    server_->kill();
    for (int i = 0; i < 2; ++i) {
        auto reply = client_->command({"PING"});
        ASSERT_FALSE(reply);
        EXPECT_NE(reply.error().find("Redis"), std::string::npos) << reply.error();
    }
}

} // namespace
