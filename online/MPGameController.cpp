#include "online/MPGameController.h"

#include "match/GameMode.h"
#include "match/Game_Statistic.h"
#include "match/PauseMenager.h"
#include "online/DataManager.h"
#include "online/MPCallBuffer.h"
#include "online/MPLauncher.h"
#include "online/MPMatchRecord.h"
#include "online/MPRating.h"
#include "online/MPReconnect.h"
#include "online/MPUtils.h"
#include "online/MultiPlayerConnectingScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace online {

namespace {

using R = rooms::MatchReferee;
using services::RoomPlayer;

// A blank 256 x 256 picture, as PNG in Base64: the avatar of a player without a profile
// picture.
constexpr const char* blank_avatar =
    "iVBORw0KGgoAAAANSUhEUgAAAQAAAAEACAYAAABccqhmAAABFUlEQVR42u3BMQEAAADCoPVP7WsIoAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAeAMBPAAB2ClDBAAAAABJRU5ErkJggg==";

// The same names as MPCallBuffer holds before this scene is up. A name added here must be added
// there too, or an early call of it is lost, and it needs a branch in dispatch(). Emoji are absent
// because MPChatPanel binds them on its own view.
constexpr std::string_view match_calls[] = {R::SetPlayers,     R::SetPlayerData, R::ShowJoinInfo,
                                            R::SetPlayerReady, R::StartGame,     R::SetButton,
                                            R::SetTurn,        R::PlayerWon,     R::Draw};

// Used for an actor who is no longer in the room's list. The number is enough for seats and turns,
// which compare nothing else; the other fields keep their defaults.
RoomPlayer actor_only(int actor) {
    RoomPlayer p;
    p.actor_number = actor;
    return p;
}

// Throws when the argument is missing or of another type, so it is meant for calls the judge has
// already let through.
int int_arg(const services::RoomCall& call, std::size_t i) {
    return std::get<std::int32_t>(call.args.at(i));
}

const std::string& text_arg(const services::RoomCall& call, std::size_t i) {
    return std::get<std::string>(call.args.at(i));
}

// Falls back to the blank picture without game services, a local player or a picture, so the
// result is never empty.
std::string local_avatar() {
    if (services::GameServices* games = services::Services::game_services()) {
        if (auto player = games->local_player(); player && !player->picture_png_base64.empty()) {
            return player->picture_png_base64;
        }
    }
    return blank_avatar;
}

} // namespace

services::Rooms* MPGameController::rooms() const {
    return services::Services::rooms();
}

// Gives 0 when there is no rooms service.
int MPGameController::local_actor() const {
    services::Rooms* r = rooms();
    return r ? r->local_actor_number() : 0;
}

bool MPGameController::is_master() const {
    services::Rooms* r = rooms();
    return r && r->in_room() && r->is_master_client();
}

std::optional<RoomPlayer> MPGameController::member(int actor) const {
    if (services::Rooms* r = rooms()) {
        for (const RoomPlayer& p : r->players()) {
            if (p.actor_number == actor) {
                return p;
            }
        }
    }
    return std::nullopt;
}

const std::vector<MPPlayer>& MPGameController::Players() const {
    static const std::vector<MPPlayer> none;
    return match_ ? match_->Players : none;
}

const MPPlayer* MPGameController::GetLocalPlayer() const {
    return match_ ? match_->local_seat() : nullptr;
}

const MPPlayer* MPGameController::GetGuestPlayer() const {
    return match_ ? match_->guest_seat() : nullptr;
}

const MPPlayer* MPGameController::GetPlayer(int actorNumber) const {
    const MPPlayer* seat = match_ ? match_->seat_of(actorNumber) : nullptr;
    if (seat) {
        engine::Log::info(fmt::format("Get Player {0}, rating: {1}", seat->nick, seat->rating));
    }
    return seat;
}

// Asks the room, not the seats, so it gives nothing once the other player has gone.
std::optional<RoomPlayer> MPGameController::GetOpponent(const RoomPlayer& player) const {
    engine::Log::info("Get opponent");
    if (services::Rooms* r = rooms()) {
        for (const RoomPlayer& p : r->players()) {
            if (p.actor_number != player.actor_number) {
                return p;
            }
        }
    }
    return std::nullopt;
}

void MPGameController::awake() {
    // A second controller removes its own object and leaves the first in charge. start() makes the
    // same test, so a duplicate binds no calls.
    if (instance_ && instance_ != this) {
        engine::GameObject::destroy(&game_object());
        return;
    }
    instance_ = this;
}

void MPGameController::on_destroy() {
    detach();
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

void MPGameController::detach() {
    if (listening_to_ && listening_to_ == rooms()) {
        listening_to_->remove_listener(this);
        for (int binding : bindings_) {
            listening_to_->unbind_call(binding);
        }
        listening_to_->stop_observing(view);
    }
    bindings_.clear();
    listening_to_ = nullptr;
}

void MPGameController::start() {
    if (instance_ != this) {
        return;
    }
    services::Rooms* r = rooms();
    if (!r || !r->in_room()) {
        return;
    }
    const auto mode =
        MPLauncher::exists() ? MPLauncher::Instance()->GameMode : match::GameMode::MODE_3;
    match_ = std::make_unique<OnlineMatch>(MPUtils::GetSizesForGameMode(mode).first,
                                           r->local_actor_number());
    listening_to_ = r;
    r->add_listener(this);
    follow_room();
    std::vector<MPCallBuffer::Held> early = MPCallBuffer::Take();
    seat_.ticket = r->rejoin_ticket().value_or(services::RoomTicket{});
    seat_.mode = static_cast<int>(mode);
    seat_.rating = MPMatchRecord::EnteringRating();
    // The cost of a match ended while away is told from the server's record, against this.
    seat_.lives = DataManager::exists() && DataManager::Instance()->loaded()
                      ? DataManager::Instance()->LocalUserData.Lives
                      : player::PlayerData::Lives;
    if (MPLauncher::exists()) {
        if (auto returned = MPLauncher::Instance()->TakeReturnedSeat()) {
            replay_seat(*returned);
        }
    }
    bind_calls(*r);
    r->observe(
        view, [this] { return services::RoomValue(currentTurnTime()); },
        [this](const services::RoomValue& value) {
            if (const float* time = std::get_if<float>(&value); time && match_) {
                match_->currentTurnTime = *time;
            }
        });
    for (const auto& [name, call] : early) {
        receive(name, call);
    }
    // The joiner may have come in before this scene was up.
    if (is_master() && r->players().size() == 2) {
        seat_players();
    }
}

void MPGameController::bind_calls(services::Rooms& r) {
    for (std::string_view name : match_calls) {
        std::string n(name);
        bindings_.push_back(
            r.bind_call(view, n, [this, n](const services::RoomCall& call) { receive(n, call); }));
    }
}

void MPGameController::follow_room() {
    services::Rooms* r = rooms();
    if (!match_ || !r) {
        return;
    }
    std::vector<int> members;
    for (const RoomPlayer& p : r->players()) {
        members.push_back(p.actor_number);
    }
    auto master = r->master_client();
    match_->follow_room(members, master ? master->actor_number : 0);
}

void MPGameController::send(const std::string& name, std::vector<services::RoomValue> args) {
    if (replaying_) {
        return;
    }
    if (services::Rooms* r = rooms(); r && r->in_room()) {
        r->call_all(view, name, std::move(args));
    }
}

void MPGameController::receive(const std::string& name, const services::RoomCall& call) {
    if (!match_) {
        return;
    }
    if (auto refused = match_->judge(call.sender, name, call.args)) {
        engine::Log::warning(
            fmt::format("Refused call {} from player {}: {}", name, call.sender, *refused));
        return;
    }
    if (name == R::PlayerWon) {
        // Why it was won, as the server counts it: a line, the loser's time, or a forfeit.
        const int winner = int_arg(call, 0);
        OnlineResult result{rooms::MatchEnd::Forfeit, winner, 0};
        if (auto outcome = match_->outcome_of(call.sender, name, call.args)) {
            result = *outcome;
        }
        HandlePlayerWonRPC(winner, result);
    } else {
        dispatch(name, call);
    }
    keep_seat(name, call);
}

// From the start on, the seat is on the device; the match's end removes it.
void MPGameController::keep_seat(const std::string& name, const services::RoomCall& call) {
    if (!replaying_ && seat_.Add(name, call) && running()) {
        seat_.Save();
    }
}

// A seat taken back after the game was closed: the calls of the match before it went are
// applied as they were then (through the judge, sending nothing), so that the board, the seats
// and the turn are the room's before the calls missed since arrive.
void MPGameController::replay_seat(const MPSavedSeat& seat) {
    engine::Log::info(
        fmt::format("Taking the seat back: {} calls of the match", seat.calls.size()));
    // They are judged against the room as it was: its master then was the one who seated the
    // players (the master may have changed with the drop).
    if (services::Rooms* r = rooms(); r && match_) {
        std::vector<int> members;
        for (const RoomPlayer& p : r->players()) {
            members.push_back(p.actor_number);
        }
        for (const MPSavedSeat::Call& c : seat.calls) {
            if (c.name == R::SetPlayers) {
                match_->follow_room(members, c.call.sender);
                break;
            }
        }
    }
    replaying_ = true;
    for (const MPSavedSeat::Call& c : seat.calls) {
        receive(c.name, c.call);
    }
    replaying_ = false;
    follow_room();
    seat_.rating = seat.rating;
    seat_.lives = seat.lives;
    seat_.calls = seat.calls;
    if (running()) {
        seat_.Save();
    }
}

void MPGameController::dispatch(const std::string& name, const services::RoomCall& call) {
    if (name == R::SetPlayers) {
        SetPlayersRPC(int_arg(call, 0), int_arg(call, 1));
    } else if (name == R::SetPlayerData) {
        SetMPPlayerData(int_arg(call, 0), text_arg(call, 1), int_arg(call, 2), text_arg(call, 3));
    } else if (name == R::ShowJoinInfo) {
        ShowJoinInfoRPC(int_arg(call, 0));
    } else if (name == R::SetPlayerReady) {
        SetPlayerReadyRPC(int_arg(call, 0));
    } else if (name == R::StartGame) {
        StartGame();
    } else if (name == R::SetButton) {
        SetButton(int_arg(call, 0), int_arg(call, 1), int_arg(call, 2));
    } else if (name == R::SetTurn) {
        SetTurn(int_arg(call, 0));
    } else if (name == R::Draw) {
        HandleDrawRPC();
    }
}

void MPGameController::on_player_entered_room(const RoomPlayer& /*player*/) {
    // The judge has to know the new member before seat_players() sends SetPlayers with their
    // number in it.
    follow_room();
    seat_players();
}

// The master seats the players once the second one is in, and closes the room.
void MPGameController::seat_players() {
    services::Rooms* r = rooms();
    // Both start() and on_player_entered_room() come here, so seated_ keeps the seating to one
    // run, and a closed room is not seated again. is_master() is false without a service, so r is
    // not null in the tests after it.
    if (seated_ || !is_master() || r->players().size() != 2 || !r->room() || !r->room()->is_open) {
        return;
    }
    seated_ = true;
    r->close_room();
    std::vector<RoomPlayer> members = r->players();
    auto pick =
        static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(members.size())));
    if (master_takes_first_seat) {
        // A set choice replaces the random one. If members[0] is the master, true gives pick 0 and
        // false gives pick 1, the joiner. The first seat plays circles and has the first turn.
        pick = members[0].is_local == *master_takes_first_seat ? 0 : 1;
    }
    const RoomPlayer one = members[pick];
    const RoomPlayer two = members[pick == 0 ? 1 : 0];
    // SetPlayers goes before ShowJoinInfo, because ShowJoinInfoRPC looks the joiner up among the
    // seats and shows nothing if they are not filled.
    send(std::string(R::SetPlayers), {one.actor_number, two.actor_number});
    OnPlayerJoined.raise();
    int joiner = 0;
    for (const RoomPlayer& p : members) {
        if (!p.is_local) {
            joiner = p.actor_number;
        }
    }
    send(std::string(R::ShowJoinInfo), {joiner});
    start_routine(delayed_start());
}

engine::Routine MPGameController::delayed_start() {
    co_await engine::wait_seconds(1.0);
    co_await engine::wait_until([this] {
        const auto& seats = Players();
        return seats.size() == 2 &&
               std::all_of(seats.begin(), seats.end(), [](const MPPlayer& p) { return p.isReady; });
    });
    if (ended()) {
        co_return;
    }
    send(std::string(R::StartGame), {});
    for (const MPPlayer& seat : Players()) {
        nlohmann::ordered_json j = {{"actorNumber", seat.player.actor_number},
                                    {"fillType", static_cast<int>(seat.fillType)},
                                    {"nick", seat.nick},
                                    {"isReady", seat.isReady},
                                    {"rating", seat.rating}};
        engine::Log::info(j.dump());
    }
}

void MPGameController::SetPlayersRPC(int one, int two) {
    engine::Log::info("Set Player RPC Method");
    match_->seat(member(one).value_or(actor_only(one)), member(two).value_or(actor_only(two)));
    services::Rooms* r = rooms();
    const int local = local_actor();
    MPPlayer* mine = match_->seat_of(local);
    if (!mine || !r) {
        return;
    }
    mine->rating = MPMatchRecord::EnteringRating();
    const std::string nick = r->nickname();
    send(std::string(R::SetPlayerData), {local, nick, mine->rating, local_avatar()});
    engine::Log::info(fmt::format("Set PlayerRPC: {0}", nick));
}

void MPGameController::SetMPPlayerData(int actor, const std::string& nick, int rating,
                                       const std::string& avatar) {
    MPPlayer* seat = match_->seat_of(actor);
    if (!seat) {
        return;
    }
    seat->nick = nick;
    seat->rating = rating;
    seat->avatar = avatar;
    OnPlayersSet.raise();
    engine::Log::info(fmt::format("Set MPPlayer Data: Nick {0},{1}", nick, rating));
}

void MPGameController::ShowJoinInfoRPC(int actor) {
    if (const MPPlayer* seat = match_->seat_of(actor); seat && !replaying_) {
        JoinedSeat = *seat;
        OnJoinInfo.raise();
    }
}

// Only sends. The flag changes in SetPlayerReadyRPC, so that the master's delayed_start() sees the
// other player's readiness too.
void MPGameController::SetPlayerReady(const MPPlayer& seat) {
    engine::Log::info("Set Player Ready Invoke");
    send(std::string(R::SetPlayerReady), {seat.player.actor_number});
}

void MPGameController::SetPlayerReadyRPC(int actor) {
    engine::Log::info("Set Player Ready RPC Invoke");
    if (MPPlayer* seat = match_->seat_of(actor)) {
        seat->isReady = true;
    }
}

void MPGameController::StartGame() {
    match_->start();
    if (!replaying_) {
        match::Game_Statistic::Instance()->number_play_with_friends += 1;
    }
    if (!match_->Players.empty()) {
        SetTurn(match_->Players.front().player.actor_number);
    }
    OnGameStarted.raise();
}

void MPGameController::OnCellTapped(int index) {
    const MPPlayer* mine = GetLocalPlayer();
    const MPPlayer* guest = GetGuestPlayer();
    if (!mine || !guest || !match_->may_mark(index)) {
        return;
    }
    send(std::string(R::SetButton),
         {index, static_cast<std::int32_t>(mine->fillType), mine->player.actor_number});
    send(std::string(R::SetTurn), {guest->player.actor_number});
}

void MPGameController::set_board_closed(bool closed) {
    board_closed_ = closed;
    OnBoardLock.raise();
}

void MPGameController::SetButton(int index, int type, int /*actor*/) {
    // The board opens between a mark and the turn switch that follows it.
    set_board_closed(!board_closed_);
    const auto fill = static_cast<BoardTileFillType>(type);
    if (fill == BoardTileFillType::None) {
        engine::Log::info("None");
        return;
    }
    LastMark = {index, fill};
    OnMarkPlaced.raise();
}

void MPGameController::SetTurn(int actor) {
    match_->pass_turn(member(actor).value_or(actor_only(actor)));
    set_board_closed(actor != local_actor());
    if (is_master()) {
        decide_after_turn();
    } else {
        // A whole turn shows until the master's streamed time arrives.
        match_->currentTurnTime = OnlineMatch::maxTurnTime;
        if (opponent_away()) {
            // The master is away: this side counts the turn down in its place.
            match_->restart_timer();
        }
    }
    OnTurnSwitched.raise();
}

// The master, after every turn switch: a line (the first member's, in room order), a full
// board, or the next turn's timer.
void MPGameController::decide_after_turn() {
    if (auto holder = match_->line_holder()) {
        send(std::string(R::PlayerWon), {*holder});
    } else if (match_->board_full()) {
        send(std::string(R::Draw), {});
    }
    if (!ended()) {
        match_->restart_timer();
    }
}

void MPGameController::update() {
    if (!match_) {
        return;
    }
    if (away_left_) {
        *away_left_ = std::max(0.0F, *away_left_ - engine::Time::delta_time());
    }
    if (!match_->timer_running() || away_to_move()) {
        return;
    }
    if (rejoining_ && match_->currentTurnTime < 0.0F) {
        // The result waits until the room hears it.
        return;
    }
    if (match_->run_timer(engine::Time::delta_time())) {
        time_out();
    }
}

// The turn ran out: only the master decides it (the other side's count only shows it while
// the master is away, until the room hands the match to this side).
void MPGameController::time_out() {
    if (!is_master()) {
        return;
    }
    TimedOutPlayer = match_->CurrentTurnPlayer;
    OnTurnTimeExpired.raise();
    if (!TimedOutPlayer) {
        return;
    }
    if (auto opponent = GetOpponent(*TimedOutPlayer)) {
        send(std::string(R::PlayerWon), {opponent->actor_number});
    }
}

bool MPGameController::finish(const OnlineResult& result) {
    if (!match_->end(result)) {
        return false;
    }
    MPSavedSeat::Remove();
    away_left_.reset();
    set_board_closed(true);
    OnMatchEnded.raise();
    count(result);
    return true;
}

// The peer's own count of the result, at once; the server's, read back after it, stands.
void MPGameController::count(const OnlineResult& result) {
    using player::PlayerData;
    const MPPlayer* mine = GetLocalPlayer();
    const MPPlayer* guest = GetGuestPlayer();
    if (!mine || !guest) {
        return;
    }
    if (result.draw()) {
        MPMatchRecord::Drew();
        engine::Log::info(fmt::format("Online result: draw, draws {0}", PlayerData::Draws));
        return;
    }
    if (result.winner == mine->player.actor_number) {
        auto rating = MPRating::CalculateRankPoints(mine->rating, guest->rating, MPRating::K);
        MPMatchRecord::Won(rating.winner);
    } else {
        auto rating = MPRating::CalculateRankPoints(guest->rating, mine->rating, MPRating::K);
        MPMatchRecord::Lost(rating.loser);
        OnLifeLost.raise();
    }
}

void MPGameController::HandlePlayerWonRPC(int winner, const OnlineResult& result) {
    OnlineResult won = result;
    won.winner = winner;
    if (won.loser == 0) {
        const MPPlayer* other =
            match_->local_seat() && match_->local_seat()->player.actor_number == winner
                ? match_->guest_seat()
                : match_->local_seat();
        won.loser = other ? other->player.actor_number : 0;
    }
    if (!finish(won)) {
        return;
    }
    using player::PlayerData;
    engine::Log::info(fmt::format("Online result: rating {0}, wins {1}, loses {2}, lives {3}",
                                  PlayerData::RankPoints, PlayerData::Wins, PlayerData::Loses,
                                  PlayerData::Lives));
}

void MPGameController::HandleDrawRPC() {
    finish({rooms::MatchEnd::Draw, 0, 0});
}

void MPGameController::LoseByLeaving() {
    const MPPlayer* mine = GetLocalPlayer();
    const MPPlayer* guest = GetGuestPlayer();
    if (!running() || !mine || !guest) {
        return;
    }
    match_->end({rooms::MatchEnd::Left, guest->player.actor_number, mine->player.actor_number});
    MPSavedSeat::Remove();
    away_left_.reset();
    count(*match_->result());
    engine::Log::info(fmt::format("Online result: left, rating {0}, loses {1}, lives {2}",
                                  player::PlayerData::RankPoints, player::PlayerData::Loses,
                                  player::PlayerData::Lives));
}

void MPGameController::on_player_left_room(const RoomPlayer& player) {
    // Gone after the grace: it had dropped and not come back.
    const bool dropped = away_left_.has_value();
    away_left_.reset();
    follow_room();
    if (!match_ || match_->stopped()) {
        return;
    }
    // The match stops; the one who stays leaves with the back button. A seated player who
    // leaves (or stays away past the rejoin grace) a running match loses it: the server counts
    // it so, and this side shows it at once.
    const bool seated = match_->seat_of(player.actor_number) != nullptr;
    engine::Log::info("Opponent left the match");
    OpponentLeftGain.reset();
    const MPPlayer* mine = GetLocalPlayer();
    auto result =
        seated ? match_->outcome_of_departure(player.actor_number, dropped) : std::nullopt;
    if (result && mine) {
        const int before = player::PlayerData::RankPoints;
        if (finish(*result)) {
            OpponentLeftGain = player::PlayerData::RankPoints - before;
            engine::Log::info(fmt::format("Online result: opponent left, rating {0}, wins {1}",
                                          player::PlayerData::RankPoints,
                                          player::PlayerData::Wins));
        }
    } else {
        match_->stop();
        MPSavedSeat::Remove();
        set_board_closed(true);
    }
    if (seated) {
        OnOpponentLeft.raise();
    }
}

bool MPGameController::away_to_move() const {
    const MPPlayer* guest = GetGuestPlayer();
    const auto turn = CurrentTurnPlayer();
    return opponent_away() && guest && turn && turn->actor_number == guest->player.actor_number;
}

// The other player dropped: the room keeps their place for its grace, and their badge says
// so. Their turn waits for them meanwhile (the grace is their clock: back within it, they go on
// where they were; past it, they lose the match), and the player still there plays on against
// the turn timer as ever.
void MPGameController::on_player_inactive(const RoomPlayer& player) {
    follow_room();
    if (!match_ || match_->stopped() || player.actor_number == local_actor() ||
        !match_->seat_of(player.actor_number)) {
        return;
    }
    services::Rooms* r = rooms();
    away_left_ = static_cast<float>(r ? r->rejoin_grace_seconds() : 10.0);
    engine::Log::info(fmt::format("Opponent away: reconnecting, {0} s of grace",
                                  static_cast<int>(std::ceil(*away_left_))));
    if (match_->running() && !match_->timer_running()) {
        // The master's streamed time stops with it: this side counts its own turns.
        match_->resume_timer();
    }
    OnOpponentAway.raise();
}

void MPGameController::on_player_returned(const RoomPlayer& player) {
    follow_room();
    if (!away_left_ || player.actor_number == local_actor()) {
        return;
    }
    const bool their_turn = away_to_move();
    away_left_.reset();
    engine::Log::info("Opponent back");
    if (their_turn && match_ && match_->running() && is_master()) {
        // A whole turn from their return: a game started again needs a moment to show the
        // board before its player can move.
        match_->restart_timer();
    }
    OnOpponentBack.raise();
}

bool MPGameController::rejoins_after_drop() const {
    services::Rooms* r = rooms();
    return match_ && !match_->stopped() && r && !r->is_connected_and_ready();
}

// A drop shorter than the rooms service's grace period does not end the match: the place is
// taken back, with tries at a growing pause until the grace is over, and the calls missed
// meanwhile arrive. The other player's game holds this player's turn meanwhile.
void MPGameController::on_disconnected(const std::string& reason) {
    if (!match_ || match_->stopped() || rejoining_) {
        return;
    }
    rejoining_ = true;
    if (!reconnect) {
        engine::Log::warning("Connection lost in the match, rejoining: " + reason);
        rooms()->rejoin_last_room();
        return;
    }
    reconnect->Attempt = [this] {
        if (services::Rooms* r = rooms()) {
            r->rejoin_last_room();
        }
    };
    reconnect->GaveUp = [this](const std::string& why) { reconnect_gave_up(why); };
    reconnect->Lost(reason);
}

void MPGameController::on_joined_room() {
    if (!rejoining_) {
        return;
    }
    rejoining_ = false;
    engine::Log::info("Rejoined the match");
    if (reconnect) {
        reconnect->Rejoined();
    }
    follow_room();
    if (services::Rooms* r = rooms(); r && r->rejoin_ticket()) {
        seat_.ticket = *r->rejoin_ticket();
        if (running()) {
            seat_.Save();
        }
    }
}

// Left for good (a drop is taken back instead): a player waiting alone who moves to a room that
// waited longer keeps this screen until that room's match screen loads, and nothing of the
// other room is this screen's.
void MPGameController::on_left_room() {
    if (!rejoins_after_drop()) {
        detach();
    }
}

// A refusal from the service itself (it answered: the room or the place is gone) ends the
// match; a connection that did not come up is tried again until the grace is over.
void MPGameController::on_rejoin_failed(const std::string& reason) {
    if (!rejoining_) {
        return;
    }
    services::Rooms* r = rooms();
    const bool refused = r && r->is_connected_and_ready();
    if (reconnect) {
        reconnect->AttemptFailed(reason, refused);
        return;
    }
    reconnect_gave_up(reason);
}

// The seat is lost: the match is over for this player (the server counts a player who stays
// away past the grace as having left). The screen says so, with what it cost, and leads back.
void MPGameController::reconnect_gave_up(const std::string& reason) {
    rejoining_ = false;
    const bool was_running = running();
    match_->stop();
    MPSavedSeat::Remove();
    set_board_closed(true);
    engine::Log::warning("Could not rejoin the match: " + reason);
    detach();
    if (reconnect && was_running) {
        reconnect->ShowEnded(seat_.rating, seat_.lives);
        return;
    }
    MultiPlayerConnectingScene::isFromGame = true;
    engine::SceneManager::load_scene(MPLauncher::connecting_scene);
}

void MPGameController::on_master_client_switched(const RoomPlayer& new_master) {
    follow_room();
    if (match_ && match_->running() && new_master.actor_number == local_actor() &&
        !match_->timer_running()) {
        match_->resume_timer();
    }
}

// The master who goes away gives the match to the other player; the other one leaves.
void MPGameController::forfeit() {
    services::Rooms* r = rooms();
    if (!r || !r->in_room()) {
        return;
    }
    if (r->is_master_client()) {
        const MPPlayer* guest = GetGuestPlayer();
        if (guest && !ended() && seated_) {
            send(std::string(R::PlayerWon), {guest->player.actor_number});
        }
    } else {
        LoseByLeaving(); // the server counts the leave of a running match as lost
        r->leave_room();
    }
}

void MPGameController::on_application_pause(bool paused) {
    // Only going into a pause counts, not coming back from it, and a pause while IsBlocked is set
    // costs nothing.
    if (paused && !match::PauseMenager::IsBlocked) {
        forfeit();
    }
}

void MPGameController::on_application_quit() {
    forfeit();
}

} // namespace online
