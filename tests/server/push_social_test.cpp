// The push-messaging channel and the social service, called as any client would.

#include "server/accounts/Secrets.h"
#include "server/operator/OperatorToken.h"
#include "server/store/SqliteDb.h"
#include "tests/server/support/TestServer.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using testing_support::post;
using testing_support::TestServer;

// Both the test servers and the send helper use this text, so a default send is accepted. The
// wrong-token case appends one character to it.
const std::string operator_token = "push-operator-token-0123456789";

// The parsed token is dereferenced unchecked, so operator_token must stay a text that from_text
// accepts.
TestServer with_operator() {
    return TestServer([](server::ServerOptions& options) {
        options.operator_token = *server::OperatorToken::from_text(operator_token);
    });
}

// A reply object without a token yields "", which then goes out as no bearer at all: registering
// with it is answered 401, so the failure surfaces in instance_of.
std::string anonymous_token(TestServer& srv) {
    return post(srv.port(), "/v1/auth/anonymous", Json::object()).body.value("token", "");
}

// Each call registers a further instance, even for the same caller; RefusalsAndBounds relies on
// that to push a caller's first instance out. The status check doesn't stop the test, but it
// prints the server's answer.
std::string instance_of(TestServer& srv, const std::string& token) {
    auto reply = post(srv.port(), "/v1/push/register", Json::object(), token);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return reply.body.value("instance_token", "");
}

// Only the body comes back, so a refused send goes unnoticed unless the caller reads a field from
// it. The text is derived from the title: "hello" carries "text of hello".
Json send(TestServer& srv, const std::string& instance, const std::string& title,
          const std::string& presented = operator_token) {
    return post(srv.port(), "/v1/push/send",
                {{"operator_token", presented},
                 {"instance_token", instance},
                 {"title", title},
                 {"body", "text of " + title}})
        .body;
}

TEST(PushChannel, AnOperatorsMessageReachesItsInstanceUntilAcknowledged) {
    auto srv = with_operator();
    auto instance = instance_of(srv, anonymous_token(srv));
    auto other = instance_of(srv, anonymous_token(srv));
    // The id is kept because it doubles as the acknowledgement: passing it as `after` says that
    // everything up to it has arrived.
    auto first = send(srv, instance, "hello")["id"].get<std::int64_t>();
    send(srv, instance, "again");

    auto receive = [&](const std::string& token, std::int64_t after) {
        return post(srv.port(), "/v1/push/receive", {{"instance_token", token}, {"after", after}})
            .body["messages"];
    };
    // Starting from 0 acknowledges nothing, so both messages come back, oldest first.
    auto waiting = receive(instance, 0);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0]["title"], "hello");
    EXPECT_EQ(waiting[0]["body"], "text of hello");
    EXPECT_TRUE(receive(other, 0).empty()); // an instance sees only its own
    // Until acknowledged a message is answered again (an answer lost on the way loses nothing).
    EXPECT_EQ(receive(instance, 0).size(), 2u);
    // Acknowledging "hello" leaves only "again".
    EXPECT_EQ(receive(instance, first).size(), 1u);
    // This counts on the second message having the next id, first + 1, so nothing else may be sent
    // between the two.
    EXPECT_TRUE(receive(instance, first + 1).empty());

    // The server keeps only the hash of an instance token.
    srv.stop();
    auto opened = srv.open_db();
    auto& db = *opened;
    // The key is bound as a blob for both lookups, so the hash and the plain token are compared
    // with the column in the same way.
    auto count = [&](const std::string& key) {
        auto stored = db.prepare("SELECT COUNT(*) FROM push_instances WHERE token_hash = ?");
        stored.bind_blob(1, key);
        stored.step();
        return stored.integer(0);
    };
    EXPECT_EQ(count(server::Secrets::hash(instance)), 1);
    EXPECT_EQ(count(instance), 0);
}

TEST(PushChannel, RefusalsAndBounds) {
    auto srv = with_operator();
    auto token = anonymous_token(srv);
    auto instance = instance_of(srv, token);
    struct Case {
        const char* what;
        std::string target;
        Json body;
        std::string bearer;
        int status;
    };
    // Each send case spoils a single field of an otherwise valid request, so the status can be put
    // down to that field: 403 for the operator token, 401 for the instance, 400 for the size.
    const std::vector<Case> cases{
        {"an instance for no one", "/v1/push/register", Json::object(), "", 401},
        {"an unknown instance collects", "/v1/push/receive", {{"instance_token", "nope"}}, "", 401},
        {"a wrong operator token",
         "/v1/push/send",
         {{"operator_token", operator_token + "x"},
          {"instance_token", instance},
          {"title", "t"},
          {"body", "b"}},
         "",
         403},
        {"to an unknown instance",
         "/v1/push/send",
         {{"operator_token", operator_token},
          {"instance_token", "nope"},
          {"title", "t"},
          {"body", "b"}},
         "",
         401},
        {"a body too long",
         "/v1/push/send",
         {{"operator_token", operator_token},
          {"instance_token", instance},
          {"title", "t"},
          {"body", std::string(5000, 'b')}},
         "",
         400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(post(srv.port(), c.target, c.body, c.bearer).status, c.status) << c.what;
    }

    // Waiting messages: the newest 100 are kept; an answer carries 20 at most.
    for (int i = 0; i < 105; ++i) {
        send(srv, instance, "m" + std::to_string(i));
    }
    // With no `after` given, the answer starts at the oldest message still kept.
    auto first = post(srv.port(), "/v1/push/receive", {{"instance_token", instance}}).body;
    ASSERT_EQ(first["messages"].size(), 20u);
    // 105 were sent and 100 kept, so m0 to m4 are gone and m5 comes first.
    EXPECT_EQ(first["messages"][0]["title"], "m5");
    // Instances: a caller's sixth drops its first, which then collects nothing.
    for (int i = 0; i < 5; ++i) {
        // The instance made at the top is the first, so five more make six and drop it.
        instance_of(srv, token);
    }
    EXPECT_EQ(post(srv.port(), "/v1/push/receive", {{"instance_token", instance}}).status, 401);

    // Collections (and sends) are paced per network address.
    TestServer paced([](server::ServerOptions& options) {
        // A server of its own keeps the tight limit away from the checks above. Two collections
        // pass and the third is answered 429.
        options.limits.push_receive_per_address = {2, 60'000};
    });
    auto paced_instance = instance_of(paced, anonymous_token(paced));
    for (int status : {200, 200, 429}) {
        EXPECT_EQ(
            post(paced.port(), "/v1/push/receive", {{"instance_token", paced_instance}}).status,
            status);
    }

    // With no operator token set, nobody sends.
    TestServer plain;
    // Registering still works without an operator token; only sending is answered 404, even with a
    // token another server would accept.
    auto plain_instance = instance_of(plain, anonymous_token(plain));
    EXPECT_EQ(post(plain.port(), "/v1/push/send",
                   {{"operator_token", operator_token},
                    {"instance_token", plain_instance},
                    {"title", "t"},
                    {"body", "b"}})
                  .status,
              404);
}

TEST(SocialService, RecordsActivationsWithTheirCaller) {
    TestServer srv;
    EXPECT_EQ(testing_support::call(srv.port(), "GET", "/v1/social/app").status, 200);
    auto token = anonymous_token(srv);
    EXPECT_EQ(post(srv.port(), "/v1/social/activate", {{"device", "abc123"}}).status, 200);
    EXPECT_EQ(post(srv.port(), "/v1/social/activate",
                   {{"device", "abc123"}, {"app_version", "1.4.2"}}, token)
                  .status,
              200);
    // In order: no device, a space in it, an empty one, one of 65 characters, and an app version
    // with a semicolon.
    for (const Json& bad : {Json::object(), Json{{"device", "a b"}}, Json{{"device", ""}},
                            Json{{"device", std::string(65, 'd')}},
                            Json{{"device", "abc"}, {"app_version", "1;DROP"}}}) {
        EXPECT_EQ(post(srv.port(), "/v1/social/activate", bad).status, 400) << bad.dump();
    }
    srv.stop();
    auto opened = srv.open_db();
    auto& db = *opened;
    // The subject differs from run to run, so the query reduces it to whether one was recorded.
    auto rows =
        db.prepare("SELECT device, subject != '', app_version FROM social_activations ORDER BY id");
    std::vector<std::string> seen;
    while (rows.step()) {
        seen.push_back(rows.text(0) + " " + std::to_string(rows.integer(1)) + " " + rows.text(2));
    }
    // The anonymous call has no subject and no version, hence the trailing space in "abc123 0 ".
    // Two rows exactly also show that a repeated device isn't merged and that the refused requests
    // stored nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"abc123 0 ", "abc123 1 1.4.2"}));
}

} // namespace
