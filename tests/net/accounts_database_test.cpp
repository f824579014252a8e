// Accounts and the JSON database through the game's clients, against the real server.

#include "platform/engine/AtomicFile.h"
#include "platform/engine/DeviceId.h"
#include "platform/services/AuthRefusal.h"
#include "tests/net/ClientFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Result;
using services::AuthUser;
using services::DataSnapshot;

// Each helper turns one callback call into a returned value through await, so a test reads as a
// plain sequence: the server's answer has arrived, or the test has thrown, before the next
// statement runs.
class AccountsAndDatabase : public testing_support::ClientFixture {
protected:
    Result<AuthUser> sign_up(net::NetAuth& auth, const std::string& email,
                             const std::string& password) {
        // The result type is spelled out because it can't be deduced from a generic lambda; it
        // also fixes what `done` accepts.
        return await<Result<AuthUser>>(
            [&](auto done) { auth.create_user_with_email(email, password, done); });
    }
    Result<AuthUser> sign_in(net::NetAuth& auth, const std::string& email,
                             const std::string& password) {
        return await<Result<AuthUser>>(
            [&](auto done) { auth.sign_in_with_email(email, password, done); });
    }
    Result<AuthUser> anonymous(net::NetAuth& auth) {
        return await<Result<AuthUser>>([&](auto done) { auth.sign_in_anonymously(done); });
    }
    Result<void> write(net::NetDatabase& db, const std::string& path, const std::string& json) {
        return await<Result<void>>([&](auto done) { db.set_raw_json(path, json, done); });
    }
    Result<void> remove(net::NetDatabase& db, const std::string& path) {
        return await<Result<void>>([&](auto done) { db.remove(path, done); });
    }
    Result<DataSnapshot> read(net::NetDatabase& db, const std::string& path) {
        return await<Result<DataSnapshot>>([&](auto done) { db.get(path, done); });
    }
};

TEST_F(AccountsAndDatabase, EmailSignUpSignInAndSignOut) {
    auto session = this->session();
    net::NetAuth auth(context(), session);

    // Five characters is one short of the minimum, and the next sign-up uses exactly six, so the
    // two calls test both sides of the limit.
    auto refused = sign_up(auth, "player@example.com", "12345");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "weak-password: Password should be at least 6 characters");
    EXPECT_FALSE(auth.current_user());

    auto created = sign_up(auth, "player@example.com", "123456");
    ASSERT_TRUE(created) << created.error();
    EXPECT_FALSE(created->anonymous);
    EXPECT_EQ(auth.current_user()->user_id, created->user_id);

    EXPECT_TRUE(await<Result<void>>([&](auto done) { auth.sign_out(done); }));
    EXPECT_FALSE(auth.current_user());
    // The refusals from here on are compared by the reason that AuthRefusal reads out of the error
    // text, so the wording may change as long as the reason can still be read from it.
    auto wrong = sign_in(auth, "player@example.com", "1234567");
    ASSERT_FALSE(wrong);
    EXPECT_EQ(services::AuthRefusal::read(wrong.error()).reason,
              services::AuthRefusal::Reason::wrong_credentials);
    using Reason = services::AuthRefusal::Reason;
    EXPECT_EQ(services::AuthRefusal::read(sign_up(auth, "not an address", "123456").error()).reason,
              Reason::invalid_email);
    EXPECT_EQ(
        services::AuthRefusal::read(sign_up(auth, "player@example.com", "123456").error()).reason,
        Reason::email_in_use);
    // The same id as at sign-up shows that the refused second sign-up neither replaced the account
    // nor changed its password.
    auto again = sign_in(auth, "player@example.com", "123456");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->user_id, created->user_id);

    // A new run of the game on this device is still signed in.
    net::NetAuth next_run(context(), this->session());
    ASSERT_TRUE(next_run.current_user());
    EXPECT_EQ(next_run.current_user()->user_id, created->user_id);

    auto stored = engine::read_file(device.path() / "session.json");
    EXPECT_EQ(stored->find("123456"), std::string::npos); // the password never reaches the disk
}

// A sign-in whose file cannot be removed would come back at the next start: the sign-out says
// it failed, and the server has ended the token all the same.
TEST_F(AccountsAndDatabase, ASignOutThatCannotRemoveTheSessionFileFails) {
    auto session = this->session();
    net::NetAuth auth(context(), session);
    ASSERT_TRUE(sign_up(auth, "player@example.com", "123456"));
    // Copied before the sign-out, because the test needs the old token afterwards to ask the
    // server whether it still works.
    const std::string token = session->token();
    // Something that cannot be removed where the session file is.
    const auto file = device.path() / "session.json";
    // The child folder matters: std::filesystem::remove deletes an empty directory without
    // complaint but fails on one that has contents.
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "in-the-way");

    auto signed_out = await<Result<void>>([&](auto done) { auth.sign_out(done); });
    ASSERT_FALSE(signed_out);
    EXPECT_NE(signed_out.error().find("could not be removed"), std::string::npos)
        << signed_out.error();
    // The old token is put by hand into a second session, with no file behind it, to act as a
    // client that kept the token after the sign-out.
    auto db_session = std::make_shared<net::AuthSession>(std::filesystem::path{});
    ASSERT_TRUE(db_session->set(AuthUser{"someone", "", "", false}, token));
    net::NetDatabase db(context(), db_session);
    auto after = read(db, "users/someone");
    ASSERT_FALSE(after);
    // The word "expired" tells a refused token apart from a refused path or a failed connection.
    EXPECT_NE(after.error().find("expired"), std::string::npos) << after.error();
}

TEST_F(AccountsAndDatabase, EachUserReachesOnlyItsOwnNodes) {
    // The auth and database clients share one session object. The database client is built before
    // anyone signs in, so it has to pick up the token from the session when a call is made.
    auto alice_session = session();
    net::NetAuth alice_auth(context(), alice_session);
    net::NetDatabase alice(context(), alice_session);
    auto alice_id = anonymous(alice_auth)->user_id;

    testing_support::TempDir other_device;
    // Bob needs a session file of his own; in the shared device folder his sign-in would overwrite
    // Alice's.
    auto bob_session = std::make_shared<net::AuthSession>(other_device.path() / "session.json");
    net::NetAuth bob_auth(context(), bob_session);
    net::NetDatabase bob(context(), bob_session);
    auto bob_id = anonymous(bob_auth)->user_id;

    auto alice_node = "Production/users/" + alice_id;
    ASSERT_TRUE(write(alice, alice_node, R"({"PlayerName": "Alice", "Level": 3})"));
    auto own = read(alice, alice_node);
    ASSERT_TRUE(own && own->exists());
    // The JSON comes back in compact form: the spaces after colons and commas are gone, while the
    // members keep the order in which they were written.
    EXPECT_EQ(own->raw_json(), R"({"PlayerName":"Alice","Level":3})");

    EXPECT_FALSE(read(bob, alice_node));
    EXPECT_FALSE(write(bob, alice_node, "{}"));
    EXPECT_FALSE(remove(bob, alice_node));
    EXPECT_FALSE(read(alice, "Production/users")); // the parent of every record
    // Two of these begin with Bob's own id, so a check of the prefix alone would let them through.
    // If the path were resolved, the first would climb out of Bob's node and land on Alice's.
    for (const std::string& forged :
         {bob_id + "/../" + alice_id, std::string(".."), bob_id + "/"}) {
        auto result = write(bob, "Production/users/" + forged, "{}");
        EXPECT_FALSE(result) << forged;
    }
    EXPECT_EQ(read(alice, alice_node)->raw_json(), R"({"PlayerName":"Alice","Level":3})");

    // A device link is keyed by the device's secret id and readable by whoever knows it; it
    // names the account signed in on the device, never another one.
    auto device = "Production/devices/" + engine::DeviceId::generate();
    ASSERT_TRUE(write(alice, device, "{\"userID\":\"" + alice_id + "\"}"));
    EXPECT_FALSE(write(bob, device, "{\"userID\":\"" + alice_id + "\"}"));
    net::NetDatabase signed_out(context(), session());
    signed_out.get("x", {}); // a call with no callback is fine
    // A path can go below the stored object: this one names a single member, so the value is the
    // bare id and not an object.
    auto link = read(bob, device + "/userID");
    ASSERT_TRUE(link && link->exists());
    EXPECT_EQ(*link->value, alice_id);
    // The same user and the same body were accepted under a generated id, so here it is the form
    // of the device id that is refused.
    EXPECT_FALSE(write(alice, "Production/devices/dev-1", "{\"userID\":\"" + alice_id + "\"}"));

    EXPECT_FALSE(write(alice, alice_node, "{not json"));
}

TEST_F(AccountsAndDatabase, DataOutlivesAServerRestart) {
    auto device_session = session();
    net::NetAuth auth(context(), device_session);
    auto user = sign_up(auth, "keep@example.com", "123456");
    ASSERT_TRUE(user);
    net::NetDatabase db(context(), device_session);
    ASSERT_TRUE(write(db, "users/" + user->user_id, R"({"rating": 1200})"));

    server.restart();

    // context() asks the server for its URL again, so this client follows it to its address after
    // the restart. No new sign-in happens before the read, so the token has to outlive the restart
    // as well.
    net::NetDatabase after(context(), device_session);
    auto kept = read(after, "users/" + user->user_id + "/rating");
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(*kept->value, 1200);
    net::NetAuth auth_after(context(), this->session());
    EXPECT_TRUE(sign_in(auth_after, "keep@example.com", "123456"));
}

TEST_F(AccountsAndDatabase, AnExpiredTokenSignsTheDeviceOut) {
    auto device_session = session();
    net::NetAuth auth(context(), device_session);
    net::NetDatabase db(context(), device_session);
    auto user = anonymous(auth);
    ASSERT_TRUE(user);
    ASSERT_TRUE(write(db, "users/" + user->user_id, "1"));

    // 31 days are 2,678,400,000 ms, more than a 32-bit int can hold, hence the LL on the first
    // factor.
    server.advance_clock(31LL * 24 * 3600 * 1000); // past the 30-day lifetime
    auto refused = read(db, "users/" + user->user_id);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the sign-in token is unknown or has expired");
    // The auth client made no call of its own: the refusal met by the database client ended the
    // sign-in in the session they share.
    EXPECT_FALSE(auth.current_user());
    EXPECT_TRUE(anonymous(auth)); // and the game can sign in again
}

TEST_F(AccountsAndDatabase, AnUnreachableServerIsAnErrorNotAHang) {
    // Taken while the server runs, so that the client holds a real address at which nothing
    // listens any more.
    auto ctx = context();
    server.stop();
    net::NetAuth auth(ctx, session());
    auto result = anonymous(auth);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("could not"), std::string::npos) << result.error();
    EXPECT_EQ(services::AuthRefusal::read(result.error()).reason,
              services::AuthRefusal::Reason::unreachable);
}

} // namespace
