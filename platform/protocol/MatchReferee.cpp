/*
 * Judges each call of a match against the rules and keeps the board, seats and turn that those
 * rules need. judge_at checks the sender, then hands the call to the rule of its name, which
 * returns nothing to allow it or the reason for refusing it. A rule changes the match only after
 * its last check, so a refused call leaves board, seats and turn as they were. A match runs
 * through seating, readiness and start, then marks that each need a turn switch, until a result or
 * a seated player's departure ends it. Actor number 0 stands for nobody throughout.
 */
#include "platform/protocol/MatchReferee.h"

#include "platform/engine/LineRules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <variant>

namespace rooms {

namespace {

enum class Kind { Int, Text };

// The parameters' count and types, as the game sends them.
template <std::size_t N>
std::optional<std::string> shape(const std::vector<services::RoomValue>& args,
                                 const std::array<Kind, N>& kinds) {
    // The count is checked first, since the loop below indexes args up to N.
    if (args.size() != N) {
        return "takes " + std::to_string(N) + " parameters, got " + std::to_string(args.size());
    }
    for (std::size_t i = 0; i < N; ++i) {
        const bool fits = kinds[i] == Kind::Int ? std::holds_alternative<std::int32_t>(args[i])
                                                : std::holds_alternative<std::string>(args[i]);
        if (!fits) {
            return "parameter " + std::to_string(i + 1) + " must be " +
                   (kinds[i] == Kind::Int ? "an integer" : "a string");
        }
    }
    return std::nullopt;
}

std::optional<std::string> no_parameters(const std::vector<services::RoomValue>& args) {
    return shape(args, std::array<Kind, 0>{});
}

// std::get throws on another type, so a rule calls this only after shape() has accepted the
// parameters.
std::int32_t int_at(const std::vector<services::RoomValue>& args, std::size_t i) {
    return std::get<std::int32_t>(args[i]);
}

} // namespace

std::optional<int> MatchReferee::board_size_for_mode(std::int32_t game_mode) {
    static constexpr std::array<int, 4> sizes{3, 6, 9, 11};
    // The negative test has to come before the cast, which would turn -1 into a huge index. Mode 2
    // gives a board of 9.
    if (game_mode < 0 || game_mode >= static_cast<std::int32_t>(sizes.size())) {
        return std::nullopt;
    }
    return sizes[static_cast<std::size_t>(game_mode)];
}

// A negative size becomes 0, a board without cells. The other two initialisers read board_size_,
// so it must stay declared ahead of them in the class.
MatchReferee::MatchReferee(int board_size)
    : board_size_(std::max(board_size, 0)),
      win_length_(engine::line_rules::win_length_for(board_size_)),
      cells_(static_cast<std::size_t>(board_size_ * board_size_), 0) {}

// The turn is saved as time used, not as a time point, so restore can set it against a different
// clock reading. A `now` before the turn's start counts as no time used. The members and the
// master are not part of the state; they come from follow_room or member_joined.
MatchReferee::State MatchReferee::state(Clock::time_point now) const {
    const auto used = started_ ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::max(now - turn_started_, Clock::duration::zero()))
                               : std::chrono::milliseconds(0);
    return State{cells_, seats_, started_, ended_, turn_, placed_by_, used};
}

bool MatchReferee::restore(const State& state, Clock::time_point now) {
    // All checks come before the first assignment, so a refused state leaves the referee
    // unchanged. The cell count must match because the rules index cells_ by this referee's own
    // board size.
    if (state.cells.size() != cells_.size() || state.seats.size() > 2 ||
        state.turn_used < std::chrono::milliseconds(0)) {
        return false;
    }
    cells_ = state.cells;
    seats_ = state.seats;
    started_ = state.started;
    ended_ = state.ended;
    turn_ = state.turn;
    placed_by_ = state.placed_by;
    now_ = now;
    // The turn goes on with the time it had left: the gap between saving and restoring is not
    // charged to the player. A turn already overdue comes back as just run out.
    turn_started_ = now - std::min<Clock::duration>(state.turn_used, turn_time);
    return true;
}

bool MatchReferee::is_game_call(std::string_view name) {
    // Holds the same names as the table in judge_at; a new call needs an entry in both.
    for (auto call : {SetPlayers, SetPlayerData, ShowJoinInfo, SetPlayerReady, StartGame, SetButton,
                      SetTurn, PlayerWon, Draw, ShowEmoji}) {
        if (call == name) {
            return true;
        }
    }
    return false;
}

// `members` must be sorted in ascending order, as set_difference requires. With 1, 2 and 3 known
// and {1, 3} given, only 2 is treated as gone.
void MatchReferee::follow_room(const std::vector<int>& members, int master) {
    std::vector<int> gone;
    std::set_difference(members_.begin(), members_.end(), members.begin(), members.end(),
                        std::back_inserter(gone));
    // The departed are collected first because member_left erases from members_, which must not
    // change while it is being compared.
    for (int actor : gone) {
        member_left(actor);
    }
    for (int actor : members) {
        member_joined(actor);
    }
    // Set last, so that it replaces a master that member_joined may have picked on the way.
    master_ = master;
}

void MatchReferee::member_joined(int actor) {
    members_.insert(actor);
    if (master_ == 0) {
        master_ = actor; // the room's creator
    }
}

// master_ stays as it is even when the master leaves, until follow_room names another.
void MatchReferee::member_left(int actor) {
    members_.erase(actor);
    // A seated player who leaves stops the match without a result.
    if (seat_of(actor) != nullptr) {
        // Applies before the start as well: start_game refuses a match that has ended.
        ended_ = true;
    }
}

std::optional<std::string> MatchReferee::judge_at(Clock::time_point now, int sender,
                                                  std::string_view name, const Args& args) {
    // Stored before the rule runs, since start_game, set_turn and player_won measure the turn by
    // it.
    now_ = now;
    if (!members_.contains(sender)) {
        return "the sender is not in the room";
    }
    // After actor 2 marks a cell, every call from 2 but the turn switch is refused, emojis
    // included. The other player is not held up, so a master can declare a result in between.
    if (placed_by_ == sender && name != SetTurn) {
        return "a mark must be followed by its turn switch";
    }
    using Rule = Verdict (MatchReferee::*)(int, const Args&);
    // All rules share one signature so that the table can hold them as member pointers.
    static constexpr std::array<std::pair<std::string_view, Rule>, 10> rules{{
        {SetPlayers, &MatchReferee::set_players},
        {SetPlayerData, &MatchReferee::set_player_data},
        {ShowJoinInfo, &MatchReferee::show_join_info},
        {SetPlayerReady, &MatchReferee::set_player_ready},
        {StartGame, &MatchReferee::start_game},
        {SetButton, &MatchReferee::set_button},
        {SetTurn, &MatchReferee::set_turn},
        {PlayerWon, &MatchReferee::player_won},
        {Draw, &MatchReferee::draw},
        {ShowEmoji, &MatchReferee::show_emoji},
    }};
    for (const auto& [rule_name, rule] : rules) {
        if (rule_name == name) {
            return (this->*rule)(sender, args);
        }
    }
    return "not a call of this game";
}

MatchReferee::Verdict MatchReferee::set_players(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int, Kind::Int})) {
        return bad;
    }
    if (sender != master_) {
        return "only the master seats the players";
    }
    // Seating again would reset the ready flags and could swap the fills, so it is allowed once.
    if (!seats_.empty()) {
        return "the players are seated already";
    }
    const int one = int_at(args, 0);
    const int two = int_at(args, 1);
    // Two different members in a room of exactly two are the whole room, so nobody is left without
    // a seat.
    if (one == two || !members_.contains(one) || !members_.contains(two) || members_.size() != 2) {
        return "the seats must be the room's two members";
    }
    // The order matters: start_game gives the first turn to the front seat, which is the first
    // parameter's.
    seats_ = {{one, CircleFill, false}, {two, CrossFill, false}};
    return std::nullopt;
}

// Only checks; the described data is not kept. The two texts may hold anything, as just their type
// is tested.
MatchReferee::Verdict MatchReferee::set_player_data(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int, Kind::Text, Kind::Int, Kind::Text})) {
        return bad;
    }
    if (int_at(args, 0) != sender || seat_of(sender) == nullptr) {
        return "a player describes only its own seat";
    }
    if (started_) {
        return "the match has started";
    }
    return std::nullopt;
}

MatchReferee::Verdict MatchReferee::show_join_info(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int})) {
        return bad;
    }
    if (sender != master_) {
        return "only the master announces a join";
    }
    if (seat_of(int_at(args, 0)) == nullptr) {
        return "the player who joined has no seat";
    }
    return std::nullopt;
}

MatchReferee::Verdict MatchReferee::set_player_ready(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int})) {
        return bad;
    }
    Seat* seat = seat_of(sender);
    if (int_at(args, 0) != sender || seat == nullptr) {
        return "a player readies only its own seat";
    }
    if (started_) {
        return "the match has started";
    }
    // Readiness is not taken back by any call, and announcing it twice is allowed.
    seat->ready = true;
    return std::nullopt;
}

MatchReferee::Verdict MatchReferee::start_game(int sender, const Args& args) {
    if (auto bad = no_parameters(args)) {
        return bad;
    }
    if (sender != master_) {
        return "only the master starts the match";
    }
    if (started_ || ended_) {
        return "the match has started";
    }
    // all_of is true for an empty range, so a match without seats needs its own test.
    if (seats_.empty() ||
        !std::all_of(seats_.begin(), seats_.end(), [](const Seat& seat) { return seat.ready; })) {
        return "both players must be ready";
    }
    started_ = true;
    turn_ = seats_.front().actor; // the circle moves first
    turn_started_ = now_;
    return std::nullopt;
}

// The parameters are the cell, the fill type and the actor, in that order. Cells are numbered row
// by row: on a 3 by 3 board the range is 0 to 8, and cell 4 is row 1, column 1.
MatchReferee::Verdict MatchReferee::set_button(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int, Kind::Int, Kind::Int})) {
        return bad;
    }
    if (!started_ || ended_) {
        return "no match is running";
    }
    if (sender != turn_) {
        return "not the sender's turn";
    }
    if (int_at(args, 2) != sender) {
        return "a mark may only be placed for its sender";
    }
    // seat_of must find the sender here. start_game and set_turn give the turn only to seated
    // actors, and a restored state has to keep to that.
    if (int_at(args, 1) != seat_of(sender)->fill) {
        return "not the sender's fill type";
    }
    const std::int32_t index = int_at(args, 0);
    // Negative values are ruled out first, because the cast would wrap them to large unsigned
    // ones.
    if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) {
        return "cell out of range";
    }
    auto& cell = cells_[static_cast<std::size_t>(index)];
    if (cell != 0) {
        return "cell taken";
    }
    cell = sender;
    // turn_ still names the sender; placed_by_ is what bars a second mark until the switch. A
    // completed line does not end the match here: ended_ waits for player_won or draw.
    placed_by_ = sender;
    return std::nullopt;
}

// Does not ask whether the match has ended: the master may declare a result between a mark and its
// switch, and the switch is still accepted afterwards.
MatchReferee::Verdict MatchReferee::set_turn(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int})) {
        return bad;
    }
    if (placed_by_ != sender) {
        return "a turn passes only right after the sender's mark";
    }
    if (int_at(args, 0) != other_seat(sender)) {
        return "the turn passes to the other player";
    }
    // Clearing this makes the switch usable once per mark and lets the sender make other calls
    // again.
    placed_by_ = 0;
    turn_ = int_at(args, 0);
    turn_started_ = now_;
    return std::nullopt;
}

// A win for the other player needs no line, as the master may give the match away. started_ is not
// required for that, and MatchOutcome derives no result from a match that has not started.
MatchReferee::Verdict MatchReferee::player_won(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Int})) {
        return bad;
    }
    if (sender != master_) {
        return "only the master declares a result";
    }
    if (ended_) {
        return "the match has ended";
    }
    const int winner = int_at(args, 0);
    if (seat_of(winner) == nullptr) {
        return "the winner has no seat";
    }
    // Only a master claiming its own win without a line must show that the other player's turn ran
    // out. turn_slack lets that claim come slightly before the full turn_time has passed by this
    // clock.
    if (winner == master_ && !has_line(master_)) {
        const bool timed_out =
            started_ && turn_ != master_ && now_ - turn_started_ >= turn_time - turn_slack;
        if (!timed_out) {
            return "the master has no line and the other player's time has not run out";
        }
    }
    ended_ = true;
    return std::nullopt;
}

MatchReferee::Verdict MatchReferee::draw(int sender, const Args& args) {
    if (auto bad = no_parameters(args)) {
        return bad;
    }
    if (sender != master_) {
        return "only the master declares a result";
    }
    if (!started_ || ended_) {
        return "no match is running";
    }
    if (!board_full()) {
        return "a draw needs a full board";
    }
    // The mark that fills the last cell may also complete a line, so a full board alone does not
    // make a draw.
    for (const auto& seat : seats_) {
        if (has_line(seat.actor)) {
            return "the board holds a line";
        }
    }
    ended_ = true;
    return std::nullopt;
}

// Needs neither a seat nor a running match; any member may show one for itself.
MatchReferee::Verdict MatchReferee::show_emoji(int sender, const Args& args) {
    if (auto bad = shape(args, std::array{Kind::Text, Kind::Int})) {
        return bad;
    }
    if (int_at(args, 1) != sender) {
        return "an emoji is shown only for its sender";
    }
    return std::nullopt;
}

// The pointer leads into seats_, so it must not be kept once the seats are assigned again.
MatchReferee::Seat* MatchReferee::seat_of(int actor) {
    auto it = std::find_if(seats_.begin(), seats_.end(),
                           [actor](const Seat& seat) { return seat.actor == actor; });
    return it == seats_.end() ? nullptr : &*it;
}

// For an actor without a seat this gives the first seat, so callers pass a seated one. 0 means no
// other seat exists.
int MatchReferee::other_seat(int actor) const {
    for (const auto& seat : seats_) {
        if (seat.actor != actor) {
            return seat.actor;
        }
    }
    return 0;
}

// A board without cells counts as full.
bool MatchReferee::board_full() const {
    return std::none_of(cells_.begin(), cells_.end(), [](int cell) { return cell == 0; });
}

// Searches the whole board, not just the lines through the last mark. Cells hold actor numbers, so
// `actor` must not be 0, which would match the empty ones.
bool MatchReferee::has_line(int actor) const {
    return engine::line_rules::find_line(
               board_size_, win_length_,
               [&](int row, int col) {
                   return cells_[static_cast<std::size_t>(row * board_size_ + col)] == actor;
               })
        .has_value();
}

} // namespace rooms
