#pragma once

#include "tests/server/support/TestServer.h"

#include <string>

namespace testing_support {

// The operator token of the servers the dashboard tests start.
inline const std::string operator_token = "operator-token-for-tests-0123456789";

// A test server with the operator token whose store holds a small, known day of play, sent
// the way the game sends it (events, achievement unlocks, players' records):
//   matches: 3x3 against the computer three times (twice from the menu, once played again),
//            6x6 between two players once, a 9x9 online room looked for once, the nine-board
//            mode once;
//   levels:  level 1 started 3 times, won twice and lost once; level 2 started and lost once;
//            the computer played level games at error rates 50 (three) and 30 (one);
//   ads:     (the house network) two interstitials asked for and served, one shown and
//            followed; a rewarded video served, shown and rewarded; a banner asked for, none
//            in the inventory (and the game's own ad analytics events, which that figure leaves
//            to the network's records);
//   achievements: "first_win" by two players, "ten_wins" by one;
//   ratings: one player at 1010 online (950 in the player record), one at 1125 in the player
//            record only, one at 1325 online only, one without a rating;
//   players: two devices (three launches) on the seeded day, one device the day before.
struct DashboardSeed {
    DashboardSeed();
    TestServer server;
    std::string player_token; // an account's, for refusals
};

} // namespace testing_support
