#pragma once

#include "online/MPCallJudge.h"
#include "online/MPPlayer.h"
#include "platform/engine/LineRules.h"
#include "platform/protocol/MatchOutcome.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// How an online match ended, as this peer saw it: the same rules the server's relay decides
// by (`rooms::MatchOutcome`), so that honest peers and the server agree; where they do not,
// the server's record stands.
struct OnlineResult {
    rooms::MatchEnd end = rooms::MatchEnd::Line;
    int winner = 0; // actor numbers; 0 and 0 for a draw
    int loser = 0;

    bool draw() const { return end == rooms::MatchEnd::Draw; }
};

// The state and rules of one online match on one peer, apart from the network and the
// widgets: the two seats, the board (the judge's cells: the one board the peer keeps), whose
// turn it is, the turn timer and the result. The match controller feeds it the calls it
// receives and sends, and tells the views what changed.
class OnlineMatch {
public:
    using Args = std::vector<services::RoomValue>;
    using Clock = MPCallJudge::Clock;

    static constexpr float maxTurnTime = 10.0F;

    OnlineMatch(int side, int local_actor);

    // The room's members (ascending actor number, dropped ones kept) and master.
    void follow_room(const std::vector<int>& members, int master);
    // Nothing when the rules allow the call (and it is then taken), else why not.
    std::optional<std::string> judge(int sender, std::string_view name, const Args& args,
                                     Clock::time_point now = Clock::now());
    const rooms::MatchReferee& rules() const { return judge_.referee(); }

    // The seats, first seat (the circle, first to move) first; none before they are set.
    std::vector<MPPlayer> Players;
    void seat(services::RoomPlayer one, services::RoomPlayer two);
    MPPlayer* seat_of(int actor);
    const MPPlayer* seat_of(int actor) const;
    const MPPlayer* local_seat() const;
    const MPPlayer* guest_seat() const;
    int local_actor() const { return local_; }

    int side() const { return rules().board_size(); }
    int win_length() const { return rules().win_length(); }
    // The actor who marked the cell of `index` (column + row x side), 0 for an empty one.
    int cell(int index) const;
    // Whether a tap on `index` may send a mark: the local player's turn, the cell empty, the
    // match not over.
    bool may_mark(int index) const;
    // The first seat, in room order (ascending actor number), that holds a line.
    std::optional<int> line_holder() const;
    bool board_full() const { return rules().board_full(); }
    // The winner's line, for the win line; nothing when the match was not won by a line.
    std::optional<engine::line_rules::Line> winning_line() const;

    // The player to move; nothing before the start.
    std::optional<services::RoomPlayer> CurrentTurnPlayer;
    void pass_turn(services::RoomPlayer to);

    // The turn timer: the master's counts down and decides; the other peer's shows the
    // master's streamed time.
    float currentTurnTime = 0.0F;
    void restart_timer();
    // Runs the timer on from the time left (another peer counted the turn so far).
    void resume_timer() { timer_running_ = true; }
    void stop_timer() { timer_running_ = false; }
    bool timer_running() const { return timer_running_; }
    // Runs the timer by `seconds`; true once, when the turn has run out.
    bool run_timer(float seconds);

    void start() { started_ = true; }
    bool started() const { return started_; }
    bool ended() const { return result_.has_value(); }
    // "StartGame" ran and no result yet: leaving now loses the match.
    bool running() const { return started_ && !ended(); }
    // Ends the match with `result`; false, changing nothing, once it has ended.
    bool end(const OnlineResult& result);
    // Ends it without a result (the other player left before the start).
    void stop();
    bool stopped() const { return stopped_ || ended(); }
    const std::optional<OnlineResult>& result() const { return result_; }

    // Why the match the rules have seen ends with `name` from `sender` (a result call, or the
    // last mark), as the server would count it; nothing when that call decides nothing.
    std::optional<OnlineResult> outcome_of(int sender, std::string_view name, const Args& args,
                                           Clock::time_point now = Clock::now()) const;
    // How a running match ends when `actor` gives up its seat: it left, or its grace ran out.
    std::optional<OnlineResult> outcome_of_departure(int actor, bool dropped) const;

private:
    static OnlineResult from(const rooms::MatchOutcome& outcome);

    int local_;
    MPCallJudge judge_;
    bool timer_running_ = false;
    bool started_ = false;
    bool stopped_ = false;
    std::optional<OnlineResult> result_;
};

} // namespace online
