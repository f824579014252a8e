/*
 * Keeps one peer's copy of an online match and answers questions about it. Calls go through the
 * judge, whose referee holds the board, the turn and the seated actors, so cell(), may_mark() and
 * line_holder() read from there. The seats, the player to move, the timer and the result are
 * stored in the match itself. outcome_of() and outcome_of_departure() work out a result without
 * storing it, and end() stores the first one it is given.
 */
#include "online/OnlineMatch.h"

#include <algorithm>

namespace online {

OnlineMatch::OnlineMatch(int side, int local_actor)
    : local_(local_actor), judge_(side, local_actor) {}

void OnlineMatch::follow_room(const std::vector<int>& members, int master) {
    judge_.follow_room(members, master);
}

std::optional<std::string> OnlineMatch::judge(int sender, std::string_view name, const Args& args,
                                              Clock::time_point now) {
    return judge_.judge(sender, name, args, now);
}

void OnlineMatch::seat(services::RoomPlayer one, services::RoomPlayer two) {
    // The circle must go in first, since the first seat moves first. Refilling the vector
    // invalidates pointers handed out earlier by seat_of(), local_seat() and guest_seat().
    Players.clear();
    MPPlayer first;
    first.player = std::move(one);
    first.fillType = BoardTileFillType::Circle;
    MPPlayer second;
    second.player = std::move(two);
    second.fillType = BoardTileFillType::Cross;
    Players.push_back(std::move(first));
    Players.push_back(std::move(second));
}

MPPlayer* OnlineMatch::seat_of(int actor) {
    auto it = std::find_if(Players.begin(), Players.end(),
                           [actor](const MPPlayer& s) { return s.player.actor_number == actor; });
    return it == Players.end() ? nullptr : &*it;
}

const MPPlayer* OnlineMatch::seat_of(int actor) const {
    // The non-const lookup changes nothing, so casting const away here just shares its search.
    return const_cast<OnlineMatch*>(this)->seat_of(actor);
}

const MPPlayer* OnlineMatch::local_seat() const {
    return seat_of(local_);
}

const MPPlayer* OnlineMatch::guest_seat() const {
    auto it = std::find_if(Players.begin(), Players.end(),
                           [this](const MPPlayer& s) { return s.player.actor_number != local_; });
    return it == Players.end() ? nullptr : &*it;
}

int OnlineMatch::cell(int index) const {
    // An index off the board reads as 0, the same as an empty cell: with a side of 3, index 9
    // gives 0.
    if (index < 0 || index >= side() * side()) {
        return 0;
    }
    return rules().cell(index);
}

bool OnlineMatch::may_mark(int index) const {
    // The board opens between the other player's mark and their turn switch (the views follow
    // the calls), and a tap there would reach the other peer after that switch, where it
    // counts, while these rules refuse it: the two boards would part. So the rules, not the
    // board's look, say whether a tap sends anything.
    return !stopped() && rules().turn() == local_ && local_ != 0 && index >= 0 &&
           index < side() * side() && rules().cell(index) == 0;
}

std::optional<int> OnlineMatch::line_holder() const {
    std::vector<int> seated = rules().seated();
    // Sorted so that the lowest actor number is returned when several hold a line: seats {5, 2},
    // both with lines, give 2.
    std::sort(seated.begin(), seated.end());
    for (int actor : seated) {
        if (rules().has_line(actor)) {
            return actor;
        }
    }
    return std::nullopt;
}

std::optional<engine::line_rules::Line> OnlineMatch::winning_line() const {
    if (!result_ || result_->end != rooms::MatchEnd::Line) {
        return std::nullopt;
    }
    const int owner = result_->winner;
    const int n = side();
    return engine::line_rules::find_line(
        n, win_length(), [&](int r, int c) { return rules().cell(r * n + c) == owner; });
}

void OnlineMatch::pass_turn(services::RoomPlayer to) {
    CurrentTurnPlayer = std::move(to);
}

void OnlineMatch::restart_timer() {
    currentTurnTime = maxTurnTime;
    timer_running_ = true;
}

bool OnlineMatch::run_timer(float seconds) {
    if (!timer_running_) {
        return false;
    }
    // Tested before the subtraction, so running out is reported one call later: with 0.1 s left, a
    // step of 0.2 leaves -0.1 and returns false, and the next call returns true.
    if (currentTurnTime >= 0.0F) {
        currentTurnTime -= seconds;
        return false;
    }
    timer_running_ = false;
    return true;
}

void OnlineMatch::stop() {
    stopped_ = true;
    timer_running_ = false;
}

bool OnlineMatch::end(const OnlineResult& result) {
    if (result_) {
        return false;
    }
    result_ = result;
    timer_running_ = false;
    return true;
}

OnlineResult OnlineMatch::from(const rooms::MatchOutcome& outcome) {
    // Needs a decided outcome: both callers come here after after_call() or after_departure()
    // returned true, as decided() is dereferenced directly.
    const auto& d = *outcome.decided();
    if (d.end == rooms::MatchEnd::Draw) {
        return {d.end, 0, 0};
    }
    return {d.end, d.winner, d.loser};
}

std::optional<OnlineResult> OnlineMatch::outcome_of(int sender, std::string_view name,
                                                    const Args& args, Clock::time_point now) const {
    rooms::MatchOutcome outcome;
    if (!outcome.after_call(rules(), now, sender, name, args)) {
        return std::nullopt;
    }
    return from(outcome);
}

std::optional<OnlineResult> OnlineMatch::outcome_of_departure(int actor, bool dropped) const {
    rooms::MatchOutcome outcome;
    if (!outcome.after_departure(rules(), actor, dropped)) {
        return std::nullopt;
    }
    return from(outcome);
}

} // namespace online
