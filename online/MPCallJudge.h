#pragma once

#include "platform/protocol/MatchReferee.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// A peer's own judge of the match's calls: every call, the peer's own and those it receives,
// goes through the match's rules (MatchReferee) on the sender the rooms service stamped, and
// the peer applies only what they allow. So a peer is safe from a forged call even behind a
// relay that keeps no rules.
//
// A peer applies its own calls at once, before the rooms service has put them in order against
// the other player's. When the two cross (a mark sent just as the master's turn timer gave the
// match away) the service orders the other player's call first and refuses ours; the peer
// learns of that only after the other's call arrives. So a received call that the rules refuse
// is judged once more as if the peer's own calls since the last received one came after it;
// when it passes that way, that is the order the service chose.
class MPCallJudge {
public:
    using Clock = rooms::MatchReferee::Clock;
    using Args = std::vector<services::RoomValue>;

    MPCallJudge(int board_size, int local_actor);

    // The room's members (ascending actor number) and master, whenever they change.
    void follow_room(const std::vector<int>& members, int master);

    // Nothing when the call is allowed (and it is then applied), else why it is refused.
    std::optional<std::string> judge(int sender, std::string_view name, const Args& args,
                                     Clock::time_point now = Clock::now());

    const rooms::MatchReferee& referee() const { return *referee_; }

private:
    struct Entry {
        Clock::time_point at;
        int sender = 0; // 0: a change of the room
        std::string name;
        Args args;
        std::vector<int> members;
        int master = 0;
    };

    void replay(rooms::MatchReferee& referee, const Entry& entry) const;

    int board_size_;
    int local_;
    std::unique_ptr<rooms::MatchReferee> referee_;
    std::vector<Entry> history_;
    // Where the peer's own calls since the last received call begin in the history.
    std::size_t own_tail_ = 0;
};

} // namespace online
