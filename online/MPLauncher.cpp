#include "online/MPLauncher.h"

#include "online/DataManager.h"
#include "online/MPCallBuffer.h"
#include "online/MPGameController.h"
#include "online/MPReconnect.h"
#include "online/MultiPlayerConnectingScene.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/protocol/NoLivesRefusal.h"
#include "platform/services/Services.h"
#include "player/PlayerData.h"
#include "ui/notice_panel.h"

#include <algorithm>
#include <fmt/format.h>
#include <iterator>
#include <string_view>
#include <utility>

namespace online {

namespace {

void log_event(const std::string& name, const std::string& parameter = {},
               const services::EventValue& value = {}) {
    services::Services::analytics().log_event(name, parameter, value);
}

} // namespace

void MPLauncher::singleton_awake() {
    rooms();
}

void MPLauncher::singleton_destroy() {
    if (listening_to_ && listening_to_ == services::Services::rooms()) {
        listening_to_->remove_listener(this);
    }
    listening_to_ = nullptr;
}

// The registry's rooms service, with this launcher listening to it. The service may be wired
// or replaced after the launcher woke (the cloud connects in the background).
services::Rooms* MPLauncher::rooms() {
    services::Rooms* current = services::Services::rooms();
    if (current != listening_to_) {
        listening_to_ = current;
        if (current) {
            current->add_listener(this);
        }
    }
    return current;
}

void MPLauncher::fail(const std::string& message, const std::string& detail) {
    connecting_ = false;
    matchmaking_ = false;
    OnConnectedToMasterTrigger = nullptr;
    engine::Log::warning("Online play stopped: " + message +
                         (detail.empty() ? "" : " (" + detail + ")"));
    if (OnFailure) {
        OnFailure(message);
    }
}

void MPLauncher::status(const std::string& message) {
    engine::Log::info("Online: " + message);
    if (OnStatus) {
        OnStatus(message);
    }
}

void MPLauncher::Connect() {
    services::Rooms* service = rooms();
    if (!service) {
        fail("The online service is not available.");
        return;
    }
    if (service->is_connected_and_ready() || connecting_) {
        return;
    }
    services::RoomsSettings settings;
    settings.send_rate = 20;
    settings.serialization_rate = 10;
    settings.automatically_sync_scene = true;
    connecting_ = true;
    // The game services name the player at sign-in; this name stands in until they do.
    if (service->nickname().empty()) {
        service->set_nickname(player::PlayerData::PlayerName.value_or("Player"));
    }
    service->connect(settings);
    log_event("PhotonConnectionToMaster");
}

void MPLauncher::on_connected_to_master() {
    connecting_ = false;
    engine::Log::warning("Conencted to master!");
    if (auto trigger = std::move(OnConnectedToMasterTrigger)) {
        OnConnectedToMasterTrigger = nullptr;
        trigger();
    }
}

void MPLauncher::on_disconnected(const std::string& reason) {
    if (returning_) {
        connecting_ = false; // the next try connects again
        return;
    }
    const bool moving = std::exchange(moving_, false);
    bool waiting = connecting_ || matchmaking_;
    connecting_ = false;
    if (waiting) {
        fail("Could not reach the online service.", reason);
        return;
    }
    MPGameController* gc = MPGameController::Instance();
    if (moving && !(gc && gc->rejoins_after_drop())) {
        // Lost on the way to the room that waited longer: the wait starts over, from the
        // connecting screen, which says so if the service stays out of reach.
        engine::Log::warning("Online: lost on the way to another room: " + reason);
        MultiPlayerConnectingScene::isFromGame = false;
        engine::SceneManager::load_scene(connecting_scene);
    }
}

void MPLauncher::StartMultiplayer(match::GameMode mode) {
    if (returning_) {
        // A new match chosen while the seat of the last one was being taken back: it is given
        // up (the server counts it as left once the grace is over).
        engine::Log::info("Online: the seat is given up for a new match");
        returning_.reset();
        MPSavedSeat::Remove();
        stop_all_routines();
    }
    GameMode = mode;
    matchmaking_ = true;
    cancelled_ = false;
    services::Rooms* service = rooms();
    if (!service) {
        fail("The online service is not available.");
        return;
    }
    engine::Log::info(fmt::format("Start Multiplayer {}", match::to_string(mode)));
    log_event("PhotonStartMultiplayer", "Mode", std::string(match::to_string(mode)));
    if (service->is_connected_and_ready()) {
        join_random();
        return;
    }
    // A join sent before the connection is made would be refused and leave the player
    // waiting for nothing: it goes out once the connection is there instead.
    status("Connecting");
    OnConnectedToMasterTrigger = [this] { join_random(); };
    Connect();
}

void MPLauncher::join_random() {
    if (!matchmaking_) {
        return;
    }
    services::Rooms* service = rooms();
    if (!service) {
        fail("The online service is not available.");
        return;
    }
    status("Looking for an opponent");
    service->join_random_room(filter(), 2);
}

services::RoomProperties MPLauncher::filter() const {
    return {{game_mode_property, static_cast<std::int32_t>(GameMode)}};
}

bool MPLauncher::waiting_alone_in(const std::string& room) {
    services::Rooms* service = rooms();
    if (!service || !service->in_room() || !service->is_master_client() ||
        service->players().size() != 1) {
        return false;
    }
    auto info = service->room();
    return info && info->name == room && info->is_open;
}

// Two players who looked at the same moment may each have made a room; the one in the younger
// room is moved into the older one when it looks, and the one in the older room stays, so they
// meet at the younger one's next look.
engine::Routine MPLauncher::look_for_older_rooms(std::string room) {
    while (true) {
        co_await engine::wait_seconds(look_interval);
        if (!waiting_alone_in(room)) {
            co_return;
        }
        if (!moving_) {
            moving_ = true;
            rooms()->move_to_older_room(filter(), 2);
        }
    }
}

void MPLauncher::on_join_random_failed(const std::string& reason) {
    if (std::exchange(moving_, false)) {
        services::Rooms* service = rooms();
        if (service && !service->in_room() && !cancelled_) {
            // It left its room for one that filled or went meanwhile: it looks once more.
            engine::Log::info("Online: the room that waited longer was gone: " + reason);
            matchmaking_ = true;
            join_random();
        }
        return;
    }
    if (matchmaking_ && protocol::NoLivesRefusal::is(reason)) {
        // The server holds no lives for the account (the game's own count was behind): its
        // reason says when they come back.
        fail(reason);
    } else if (matchmaking_) {
        CreateRoom();
    }
}

void MPLauncher::CreateRoom() {
    services::Rooms* service = rooms();
    if (!service) {
        fail("The online service is not available.");
        return;
    }
    services::CreateRoomOptions options;
    options.max_players = 2;
    options.custom_properties = {{game_mode_property, static_cast<std::int32_t>(GameMode)}};
    options.lobby_properties = {game_mode_property};
    service->create_room(options);
    log_event("PhotonCreateRoom");
}

void MPLauncher::on_create_room_failed(const std::string& reason) {
    if (matchmaking_) {
        if (protocol::NoLivesRefusal::is(reason)) {
            fail(reason);
        } else {
            fail("No room could be made.", reason);
        }
    }
}

void MPLauncher::on_operation_failed(const std::string& operation, const std::string& reason) {
    // What a room's screen sent just before it was left (a streamed turn time, a call) can be
    // refused after the next matchmaking began: that refusal is not the matchmaking's.
    constexpr std::string_view room_requests[] = {"rpc", "stream", "load_scene", "close"};
    if (std::find(std::begin(room_requests), std::end(room_requests), operation) !=
        std::end(room_requests)) {
        return;
    }
    services::Rooms* service = rooms();
    if (matchmaking_ && service && !service->in_room()) {
        fail("Matchmaking was refused.", operation + ": " + reason);
    }
}

void MPLauncher::ReturnToSavedSeat() {
    if (returning_) {
        return;
    }
    auto seat = MPSavedSeat::Load();
    if (!seat) {
        return;
    }
    engine::Log::info("Online: taking the seat back");
    returning_ = std::move(seat);
    GameMode = static_cast<match::GameMode>(returning_->mode);
    stop_all_routines();
    start_routine(take_seat_back());
}

std::optional<MPSavedSeat> MPLauncher::TakeReturnedSeat() {
    return std::exchange(returned_, std::nullopt);
}

// The place is kept only for the account that held it: the rooms hello carries the sign-in,
// so the first try waits for it (at most the grace). Then a try at once and again with a
// growing pause while the service cannot be reached, until the grace is over.
engine::Routine MPLauncher::take_seat_back() {
    double waited = 0.0;
    co_await engine::wait_until([&waited] {
        waited += engine::Time::delta_time();
        return (DataManager::exists() && DataManager::Instance()->loaded()) ||
               waited >= ReconnectBackoff::grace;
    });
    return_backoff_.start();
    while (returning_) {
        if (return_backoff_.expired()) {
            seat_lost("the grace period is over");
            co_return;
        }
        if (return_backoff_.step(engine::Time::delta_time())) {
            services::Rooms* service = rooms();
            if (!service) {
                seat_lost("The online service is not available.");
                co_return;
            }
            if (!service->is_connected_and_ready()) {
                Connect();
            }
            service->rejoin_room(returning_->ticket);
        }
        co_await engine::next_frame();
    }
}

void MPLauncher::on_rejoin_failed(const std::string& reason) {
    if (!returning_) {
        return;
    }
    services::Rooms* service = rooms();
    const bool refused = service && service->is_connected_and_ready();
    if (!refused && return_backoff_.failed()) {
        engine::Log::info("Online: the seat could not be reached, trying again: " + reason);
        return;
    }
    seat_lost(reason);
}

// The room no longer holds the seat: the match went on without this player and ended (the
// server counted it). The menu says so, and what it cost once the server's record is read.
void MPLauncher::seat_lost(const std::string& reason) {
    const MPSavedSeat seat = *returning_;
    returning_.reset();
    MPSavedSeat::Remove();
    engine::Log::warning("Online: the seat is gone: " + reason);
    auto tell = [](std::vector<std::string> lines) {
        if (auto* notice = engine::SceneManager::find_object_of_type<ui::notice_panel>()) {
            notice->show(lines);
        } else {
            ui::notice_panel::tell_at_next_start(std::move(lines));
        }
    };
    tell({MPReconnect::ended_text});
    MPReconnect::ReadCost(seat.rating, seat.lives, [tell](const std::string& line) {
        tell({MPReconnect::ended_text, line});
    });
}

void MPLauncher::on_joined_room() {
    services::Rooms* joined = rooms();
    if (returning_ && joined && joined->room() && joined->room()->name == returning_->ticket.room) {
        // The seat is back: the match screen rebuilds the board from the kept calls, then
        // takes the ones missed meanwhile, which the relay sends right after the join.
        returned_ = std::move(returning_);
        returning_.reset();
        stop_all_routines();
        engine::Log::info("Online: took the seat back");
        MPCallBuffer::Hold(*joined, MPGameController::view);
        // A member follows the master's scene by itself; the master loads it here.
        if (joined->is_master_client()) {
            engine::SceneManager::load_scene(match_scene);
        }
        return;
    }
    if (MPGameController* gc = MPGameController::Instance(); gc && gc->rejoining()) {
        return;
    }
    moving_ = false;
    if (cancelled_) {
        // The player cancelled while the join or the creation was on its way: they are in the
        // menu already and do not stay in a room nobody looks at.
        rooms()->leave_room();
        return;
    }
    matchmaking_ = false;
    engine::Log::info("Joined a room!");
    services::Rooms* service = rooms();
    if (service) {
        MPCallBuffer::Hold(*service, MPGameController::view);
    }
    if (service && service->is_master_client()) {
        status("Waiting for an opponent");
        // Until the online match screen is part of the build, the room waits on this screen.
        if (engine::SceneManager::has_scene(match_scene)) {
            service->load_level(match_scene);
        }
        if (auto room = service->room(); room && service->players().size() == 1) {
            stop_all_routines();
            start_routine(look_for_older_rooms(room->name));
        }
    } else {
        engine::Log::info("Not a master!");
        status("Opponent found");
    }
    log_event("PhotonJoinRoom");
}

void MPLauncher::on_player_entered_room(const services::RoomPlayer& /*player*/) {
    status("Opponent found");
}

void MPLauncher::on_left_room() {
    // The connection dropped in a match: the match controller takes its place back.
    if (MPGameController* gc = MPGameController::Instance(); gc && gc->rejoins_after_drop()) {
        return;
    }
    if (moving_) {
        // Out of its own room on the way to one that waited longer; the join follows.
        engine::Log::info("Online: moving to a room that waited longer");
        return;
    }
    if (cancelled_) {
        cancelled_ = false;
        return;
    }
    MultiPlayerConnectingScene::isFromGame = true;
    engine::SceneManager::load_scene(connecting_scene);
    log_event("PhotonLeftRoom");
}

void MPLauncher::PlayAgain() {
    MultiPlayerConnectingScene::isRematch = true;
    services::Rooms* service = rooms();
    if (service && service->in_room()) {
        service->leave_room();
    } else {
        engine::SceneManager::load_scene(connecting_scene);
    }
    log_event("PhotonPlayAgain");
}

void MPLauncher::Cancel() {
    // A join, creation or move still on its way ends in a room the player has left.
    cancelled_ = matchmaking_ || moving_;
    matchmaking_ = false;
    connecting_ = false;
    OnConnectedToMasterTrigger = nullptr;
    services::Rooms* service = rooms();
    if (service && service->in_room()) {
        engine::Log::info("Leave from room");
        service->leave_room();
        return;
    }
    engine::Log::info("Leave from lobby");
    engine::SceneManager::load_scene("MenuScene");
}

} // namespace online
