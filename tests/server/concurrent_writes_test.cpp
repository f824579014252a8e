// Writers side by side: several nodes on one database, each with several connections, writing
// the same rows and rows of their own at once. Nothing may be lost or counted twice.
#include "server/matches/MatchLedger.h"
#include "server/store/DatabaseLocation.h"
#include "server/tree/JsonTree.h"
#include "tests/server/support/TestServer.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using rooms::MatchEnd;
using rooms::MatchResult;
using testing_support::post;
using testing_support::TestServer;

// Starts threads against servers that share a database, joins them, then compares what is stored
// with totals fixed beforehand by the loops. Keys and sign-in codes go over HTTP to two servers,
// the second pointed at the first one's database by a tweak. Matches go straight into ledgers on
// two database objects, while the games' own writes to the same records go over HTTP. Threads
// report through atomic counters, and the records are read only after the joins, so the last
// checks see settled data.
constexpr int writers = 8;
// Keys are numbered 0 to 11 and each holds its own number, so a read tells a lost write from a
// misplaced one.
constexpr int writes_each = 12;

// A second node on the first one's database (the same file, or the same PostgreSQL database).
TestServer::Tweak beside(const TestServer& first) {
    // The first server is captured by reference and must still exist when the tweak runs. The
    // tests declare it first, which also destroys it last.
    return [&first](server::ServerOptions& options) {
        options.threads = 4;
        if (server::is_postgres_url(first.database())) {
            options.database_url = first.database();
        } else {
            options.database = first.database();
        }
    };
}

// Token and path stay together because each write below sends a path with the token of the account
// that owns it.
struct Account {
    std::string token, path;
};

// Signs in anonymously, then asks the same node for the user id behind the token, from which the
// record's path is built.
Account sign_in(unsigned short port) {
    auto token = post(port, "/v1/auth/anonymous", Json::object()).body["token"].get<std::string>();
    auto me = testing_support::call(port, "GET", "/v1/auth/me", {}, token);
    return {token, "Production/users/" + me.body["user_id"].get<std::string>()};
}

// Each writer sets keys of its own below one record they all share (every such write rewrites
// that record's one row) and of a record of its own, through both nodes in turn.
TEST(ConcurrentWrites, NodesWritingOneRecordAndTheirOwnAtOnceLoseNoKey) {
    TestServer a([](server::ServerOptions& options) { options.threads = 4; });
    TestServer b(beside(a));
    const std::array<unsigned short, 2> ports{a.port(), b.port()};
    const auto shared = sign_in(a.port());
    // Gives the shared record a key before the writers start, so that a rewrite which drops older
    // content shows up too.
    ASSERT_EQ(post(a.port(), "/v1/db/set", {{"path", shared.path}, {"value", {{"base", 1}}}},
                   shared.token)
                  .status,
              200);
    std::vector<Account> own;
    for (int w = 0; w < writers; ++w) {
        // Accounts alternate between the nodes, four on each. Every writer later uses both, so a
        // token issued by one node has to work on the other.
        own.push_back(sign_in(ports[w % 2]));
    }

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int n = 0; n < writes_each; ++n) {
                // The node flips at each step: writer 3 starts on the second (3 % 2 = 1) and takes
                // the first for n = 1. At equal n, even and odd writers are on opposite nodes.
                const auto port = ports[(w + n) % 2];
                // No two writers share a key (writer 3 has /w3n0 to /w3n11), so a missing key is a
                // lost write and not an overwritten one.
                const auto key = "/w" + std::to_string(w) + "n" + std::to_string(n);
                const std::array<const Account*, 2> accounts{&shared,
                                                             &own[static_cast<std::size_t>(w)]};
                for (const auto* account : accounts) {
                    auto reply =
                        post(port, "/v1/db/set", {{"path", account->path + key}, {"value", n}},
                             account->token);
                    // A fatal assertion would only leave this lambda, so the failure is counted
                    // and the test stops after the join.
                    if (reply.status != 200) {
                        ++failures;
                        ADD_FAILURE() << reply.status << " " << reply.body.dump();
                    }
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    ASSERT_EQ(failures, 0);

    auto read = [&](const Account& account, unsigned short port) {
        return post(port, "/v1/db/get", {{"path", account.path}}, account.token).body["value"];
    };
    // Read through the second node, although the account and its base key came in through the
    // first.
    const auto together = read(shared, b.port());
    // The base key and 8 * 12 written ones make 97.
    EXPECT_EQ(together.size(), 1U + writers * writes_each);
    EXPECT_EQ(together["base"], 1);
    for (int w = 0; w < writers; ++w) {
        const auto mine = read(own[static_cast<std::size_t>(w)], a.port());
        EXPECT_EQ(mine.size(), static_cast<std::size_t>(writes_each)) << mine.dump();
        for (int n = 0; n < writes_each; ++n) {
            const auto key = "w" + std::to_string(w) + "n" + std::to_string(n);
            EXPECT_EQ(together[key], n) << key;
            EXPECT_EQ(mine[key], n) << key;
        }
    }
}

// Four players, forty matches between them, each match reported by every connection of two
// nodes at once (as a confused or forged relay would), while each player's game writes its own
// online record: each match counted once, in both records, and none of the game's writes lost.
TEST(ConcurrentWrites, MatchesReportedByEveryConnectionOfTwoNodesCountOnceBesideTheGamesWrites) {
    TestServer server([](server::ServerOptions& options) { options.threads = 4; });
    std::vector<std::string> players;
    std::vector<std::string> tokens;
    for (int p = 0; p < 4; ++p) {
        auto signed_in = post(server.port(), "/v1/auth/anonymous", Json::object());
        players.push_back(signed_in.body["user_id"]);
        tokens.push_back(signed_in.body["token"]);
    }
    std::vector<MatchResult> matches;
    std::map<std::string, std::array<int, 3>> expected; // wins, loses, draws
    for (int m = 0; m < 40; ++m) {
        const auto& winner = players[static_cast<std::size_t>(m % 4)];
        // The loser sits 1, 2 or 3 places after the winner, changing every four matches, so nobody
        // plays themselves: match 0 is player 0 against 1, match 4 is 0 against 2, match 8 is 0
        // against 3.
        const auto& loser = players[static_cast<std::size_t>((m + 1 + (m / 4) % 3) % 4)];
        // Every fifth match is a draw, 8 of the 40. Each player ends with 8 wins, 8 loses and 4
        // draws.
        const auto end = m % 5 == 0 ? MatchEnd::Draw : MatchEnd::Line;
        matches.push_back({"m-" + std::to_string(m), 3, end, winner, loser});
        if (matches.back().draw()) {
            ++expected[winner][2];
            ++expected[loser][2];
        } else {
            ++expected[winner][0];
            ++expected[loser][1];
        }
    }

    std::vector<std::unique_ptr<server::Database>> nodes;
    nodes.push_back(server::open_server_database(server.database()));
    nodes.push_back(server::open_server_database(server.database()));
    std::atomic<int> counted{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Threads 0 and 2 share the first database object, 1 and 3 the second, each with its
            // own ledger. All ledgers get the same fixed time.
            server::MatchLedger ledger(*nodes[static_cast<std::size_t>(t % 2)],
                                       [] { return std::int64_t{1'800'000'000'000}; });
            for (std::size_t i = 0; i < matches.size(); ++i) {
                // Each connection takes the matches in an order of its own.
                const auto& match = matches[(i * 7 + static_cast<std::size_t>(t) * 3) % 40];
                try {
                    // True means that this report was the one that counted: 160 reports are made
                    // and 40 of them may raise the counter.
                    if (server::retry_conflicts([&] { return ledger.record(match); })) {
                        ++counted;
                    }
                } catch (const std::exception& e) {
                    // An exception that left the thread would end the whole process through
                    // std::terminate.
                    ++failures;
                    ADD_FAILURE() << match.match_id << ": " << e.what();
                }
            }
        });
    }
    for (std::size_t p = 0; p < players.size(); ++p) {
        threads.emplace_back([&, p] {
            for (int n = 0; n < writes_each; ++n) {
                // The notes lie in the same record as Wins, Loses and Draws, which the ledger
                // threads are changing meanwhile.
                const auto reply = post(
                    server.port(), "/v1/db/set",
                    {{"path", "users/" + players[p] + "/Note" + std::to_string(n)}, {"value", n}},
                    tokens[p]);
                if (reply.status != 200) {
                    ++failures;
                    ADD_FAILURE() << reply.status << " " << reply.body.dump();
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(counted, 40);

    auto db = server.open_db();
    auto lock = db->lock();
    server::JsonTree tree(*db);
    for (const auto& player : players) {
        const auto record = tree.read(server::TreePath::parse("users/" + player)).value();
        EXPECT_EQ(record["Wins"], expected[player][0]) << player;
        EXPECT_EQ(record["Loses"], expected[player][1]) << player;
        EXPECT_EQ(record["Draws"], expected[player][2]) << player;
        for (int n = 0; n < writes_each; ++n) {
            EXPECT_EQ(record["Note" + std::to_string(n)], n) << player << " " << record.dump();
        }
    }
}

} // namespace

// A one-time sign-in code brought by many requests at once, through both nodes, signs in once.
TEST(ConcurrentWrites, AOneTimeCodeBroughtByManyRequestsAtOnceSignsInOnce) {
    TestServer a([](server::ServerOptions& options) { options.threads = 4; });
    TestServer b(beside(a));
    const std::array<unsigned short, 2> ports{a.port(), b.port()};
    auto player = post(a.port(), "/v1/games/signin",
                       {{"device_secret", "secret-of-one-device"}, {"display_name", "Ann"}});
    ASSERT_EQ(player.status, 200) << player.body.dump();
    for (int round = 0; round < 4; ++round) {
        // Each round needs a fresh code, since the one before it is spent.
        auto code = post(a.port(), "/v1/games/auth-code", Json::object(), player.body["token"])
                        .body["auth_code"];
        std::atomic<int> signed_in{0};
        std::vector<std::thread> bringers;
        for (int w = 0; w < writers; ++w) {
            bringers.emplace_back([&, w] {
                // Four requests reach each node, so the single winner has to be settled across
                // both servers.
                auto reply = post(ports[w % 2], "/v1/auth/credential", {{"auth_code", code}});
                signed_in += reply.status == 200 ? 1 : 0;
            });
        }
        for (auto& t : bringers) {
            t.join();
        }
        EXPECT_EQ(signed_in.load(), 1) << "round " << round;
    }
}
