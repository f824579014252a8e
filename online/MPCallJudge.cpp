/*
 * Judges calls against one referee and keeps a history of the room changes and allowed calls, so
 * that the match can be judged again in another order. judge() asks the current referee first.
 * When a received call is refused, it rebuilds a second referee from the history up to own_tail_,
 * puts the call there and lets the own calls follow. The rebuilt referee and history replace the
 * current ones only if the call passes.
 */
#include "online/MPCallJudge.h"

namespace online {

MPCallJudge::MPCallJudge(int board_size, int local_actor)
    : board_size_(board_size), local_(local_actor),
      referee_(std::make_unique<rooms::MatchReferee>(board_size)) {}

void MPCallJudge::replay(rooms::MatchReferee& referee, const Entry& entry) const {
    if (entry.sender == 0) {
        referee.follow_room(entry.members, entry.master);
    } else {
        // The recorded time is passed on, not the present, so a rebuilt referee judges the call at
        // the moment it was first made.
        referee.judge_at(entry.at, entry.sender, entry.name, entry.args);
    }
}

void MPCallJudge::follow_room(const std::vector<int>& members, int master) {
    Entry entry{Clock::now(), 0, {}, {}, members, master};
    replay(*referee_, entry);
    history_.push_back(std::move(entry));
}

std::optional<std::string> MPCallJudge::judge(int sender, std::string_view name, const Args& args,
                                              Clock::time_point now) {
    Entry entry{now, sender, std::string(name), args, {}, 0};
    auto verdict = referee_->judge_at(now, sender, name, args);
    if (!verdict) {
        if (name == rooms::MatchReferee::ShowEmoji) {
            // Chat changes nothing the rules follow, and would only make the history long.
            return verdict;
        }
        history_.push_back(std::move(entry));
        // A received call fixes the order of everything before it, while own calls stay movable.
        // After own, received, own the history has 3 entries and own_tail_ is 2.
        if (sender != local_) {
            own_tail_ = history_.size();
        }
        return verdict;
    }
    bool own_calls_since = false;
    for (std::size_t i = own_tail_; i < history_.size(); ++i) {
        own_calls_since = own_calls_since || history_[i].sender == local_;
    }
    // Without own calls in the tail there is nothing to move behind the received call, so the
    // refusal stands.
    if (sender == local_ || !own_calls_since) {
        return verdict;
    }
    // The received call first, then the peer's own calls that still pass after it.
    auto reordered = std::make_unique<rooms::MatchReferee>(board_size_);
    for (std::size_t i = 0; i < own_tail_; ++i) {
        replay(*reordered, history_[i]);
    }
    if (auto again = reordered->judge_at(now, sender, name, args)) {
        return verdict;
    }
    std::vector<Entry> kept(history_.begin(), history_.begin() + static_cast<long>(own_tail_));
    kept.push_back(std::move(entry));
    std::size_t tail = kept.size();
    for (std::size_t i = own_tail_; i < history_.size(); ++i) {
        const Entry& later = history_[i];
        // Room changes are kept in any case; an own call survives only if it passes after the
        // received one, and judging it also applies it to the rebuilt referee.
        if (later.sender == 0 ||
            !reordered->judge_at(later.at, later.sender, later.name, later.args)) {
            if (later.sender == 0) {
                reordered->follow_room(later.members, later.master);
            }
            kept.push_back(later);
        }
    }
    referee_ = std::move(reordered);
    history_ = std::move(kept);
    own_tail_ = tail;
    return std::nullopt;
}

} // namespace online
