/*
 * Turns the game's room calls into JSON frames for a relay, and the relay's frames into local
 * state and listener notifications. A thread owned by the client runs the connection and the
 * sampling clock; their events are posted to the main queue, where the room, members, ticket and
 * bindings are kept. Joining and creating need the ready flag set by the relay's welcome, and room
 * state changes when the answering frame arrives, not when a request is sent. A redirect or a
 * rejoin may replace the connection with one to another node, and the waiting request goes out
 * after that node's welcome.
 */
#include "platform/net/rooms/RoomsClient.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/rooms/Redirect.h"
#include "platform/net/rooms/RoomsConnection.h"
#include "platform/protocol/RoomsLimits.h"
#include "platform/protocol/RoomsWire.h"
#include "platform/protocol/Utf8.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <fmt/format.h>

namespace rooms {

using nlohmann::json;
using services::RoomPlayer;
using services::RoomsListener;
using services::RoomValue;

namespace {

// The server's limits, checked here too so a bad call is refused with a clear error instead of
// costing the connection.
constexpr std::size_t max_name_bytes = default_rooms_limits.max_name_bytes;
constexpr std::size_t max_args = default_rooms_limits.max_args;
constexpr std::size_t max_string_bytes = default_rooms_limits.max_string_bytes;
constexpr std::size_t max_nick_bytes = default_rooms_limits.max_nick_bytes;

// Returns the problem as text, or nothing when the value may be sent. NaN and infinity are refused
// because JSON has no way to write them.
std::optional<std::string> check_value(const RoomValue& value) {
    if (const auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        return "a float parameter is not finite";
    }
    if (const auto* s = std::get_if<std::string>(&value); s && s->size() > max_string_bytes) {
        return fmt::format("a string parameter is longer than {} bytes", max_string_bytes);
    }
    return std::nullopt;
}

// Checks the name, then the number of parameters, then each parameter, and returns the first
// problem found.
std::optional<std::string> check_call(const std::string& name, const std::vector<RoomValue>& args) {
    if (name.empty() || name.size() > max_name_bytes) {
        return fmt::format("call names are 1 to {} bytes", max_name_bytes);
    }
    if (args.size() > max_args) {
        return fmt::format("at most {} parameters", max_args);
    }
    for (const auto& arg : args) {
        if (auto problem = check_value(arg)) {
            return problem;
        }
    }
    return std::nullopt;
}

// A field that is missing or not a 32-bit integer reads as 0, and text_of likewise gives empty
// text, so handlers can read a malformed frame without an exception from these lookups.
int int_of(const json& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && RoomsWire::is_int32(*it) ? it->get<int>() : 0;
}

std::string text_of(const json& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// An engine must already be current, because its main queue is taken here. The work guard keeps
// io_.run() from returning while no connection has anything to do.
RoomsClient::RoomsClient(RoomsClientOptions options)
    : options_(std::move(options)), home_{options_.host, options_.port},
      queue_(engine::Engine::current().main_queue()), work_(io_.get_executor()),
      sample_timer_(io_) {
    thread_ = std::thread([this] { io_.run(); });
    start_sampling();
}

// The order matters: close the connection, stop the clock, release the work guard so that run()
// can return, then join. After the join no network handler can use this object, and tasks still in
// the main queue are dropped by the check in post().
RoomsClient::~RoomsClient() {
    if (connection_) {
        connection_->close();
    }
    // Posted because the clock's handler reads the flag and arms the timer again on the network
    // thread.
    boost::asio::post(io_, [this] {
        sampling_stopped_ = true;
        sample_timer_.cancel();
    });
    work_.reset();
    thread_.join();
}

// Maps a frame's "op" to the method that handles it. An op without an entry here is logged by
// on_message and otherwise ignored.
const std::map<std::string, RoomsClient::Handler>& RoomsClient::handlers() {
    static const std::map<std::string, Handler> table{
        {"welcome", &RoomsClient::on_welcome},
        {"joined", &RoomsClient::on_joined},
        {"join_failed", &RoomsClient::on_join_failed},
        {"redirect", &RoomsClient::on_redirect},
        {"create_failed", &RoomsClient::on_create_failed},
        {"rejoin_failed", &RoomsClient::on_rejoin_failed},
        {"player_entered", &RoomsClient::on_player_entered},
        {"player_left", &RoomsClient::on_player_left},
        {"player_inactive", &RoomsClient::on_player_inactive},
        {"player_returned", &RoomsClient::on_player_returned},
        {"master_switched", &RoomsClient::on_master_switched},
        {"nick", &RoomsClient::on_nick},
        {"room_closed", &RoomsClient::on_room_closed},
        {"left", &RoomsClient::on_left},
        {"rpc", &RoomsClient::on_rpc},
        {"stream", &RoomsClient::on_stream},
        {"load_scene", &RoomsClient::on_load_scene},
        {"error", &RoomsClient::on_error},
    };
    return table;
}

// Moves work to the main thread. Tasks capture a plain `this`, so the weak reference to alive_ is
// what stops one that is still queued when the client is destroyed.
void RoomsClient::post(std::function<void()> task) {
    queue_->post([alive = std::weak_ptr<int>(alive_), task = std::move(task)] {
        if (alive.lock()) {
            task();
        }
    });
}

// Listeners may add or remove listeners from inside a notification; one removed meanwhile is
// not called.
template <class F>
void RoomsClient::notify(F&& f) {
    // The loop runs over a copy, since a listener changing the list would invalidate iteration
    // over the original. A listener added meanwhile hears from the next notification on.
    const auto snapshot = listeners_;
    for (RoomsListener* listener : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            f(*listener);
        }
    }
}

// Refusals found locally are reported through the queue, so a listener is not called back before
// the request that failed has returned, just as with an answer from the relay.
void RoomsClient::fail_later(std::function<void(RoomsListener&)> notification) {
    post([this, notification = std::move(notification)] { notify(notification); });
}

// Adding a listener twice has no effect, so it is told once of each event.
void RoomsClient::add_listener(RoomsListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void RoomsClient::remove_listener(RoomsListener* listener) {
    std::erase(listeners_, listener);
}

void RoomsClient::connect(const services::RoomsSettings& settings) {
    // The pointer is set from the start of an attempt until on_closed handles its end, so this
    // also refuses a connect made while an earlier disconnect is still being carried out.
    if (connection_) {
        engine::Log::warning("Rooms: connect ignored, already connected or connecting");
        return;
    }
    settings_ = settings;
    // A separate atomic copy, because the sampling clock reads the rate on the network thread
    // while settings_ belongs to the main thread.
    sample_rate_ = settings.serialization_rate;
    open_connection(home_);
}

// Each connection has a generation of its own: what an earlier one reports after it was
// replaced (its close above all) is not taken for news of the current one.
void RoomsClient::open_connection(const NodeAddress& node) {
    // Remembered so that on_joined can note in the ticket which node holds the room.
    node_ = node;
    const std::uint64_t generation = ++generation_;
    RoomsConnection::Callbacks callbacks;
    // The callbacks only post; the generation is compared later on the main thread. If connection
    // 1 is replaced by 2 while its close report waits in the queue, the report still carries 1 and
    // is skipped.
    callbacks.on_open = [this, generation] { post([this, generation] { on_open(generation); }); };
    callbacks.on_message = [this, generation](json message) {
        post([this, generation, message = std::move(message)] { on_message(generation, message); });
    };
    callbacks.on_closed = [this, generation](std::string reason) {
        post([this, generation, reason = std::move(reason)] { on_closed(generation, reason); });
    };
    // Host and port are changed in a copy, so options_ and home_ keep naming the first node and a
    // later connect() starts there again.
    RoomsClientOptions options = options_;
    options.host = node.host;
    options.port = node.port;
    connection_ =
        std::make_shared<RoomsConnection>(io_, options, settings_.send_rate, std::move(callbacks));
    connection_->open();
}

// Leaves the current node with a normal close and connects to `node` instead; the game is not
// told, since for it the connection goes on.
void RoomsClient::move_to(const NodeAddress& node) {
    // Requests that need the ready flag are refused until the new node has sent its welcome.
    ready_ = false;
    // The new connection is opened before the old one is closed, so generation_ has already moved
    // on when the old close is reported. Otherwise on_closed would take it for a real disconnect
    // and clear the room.
    auto previous = std::move(connection_);
    open_connection(node);
    if (previous) {
        previous->close();
    }
}

// Only asks for the close. Room, ready flag and connection pointer are reset in on_closed once the
// end is reported; the ticket survives that, so the room can still be rejoined.
void RoomsClient::disconnect() {
    if (connection_) {
        connection_->close();
    }
}

void RoomsClient::drop_connection() {
    if (connection_) {
        connection_->abort();
    }
}

// Without a connection the frame is dropped silently; callers that owe the game an answer test
// their own conditions first.
void RoomsClient::send(const json& frame) {
    if (connection_) {
        // Text that is not valid UTF-8 (a name typed on some keyboard, a bad string
        // parameter) goes out with replacement characters instead of failing the call.
        connection_->send(frame.dump(-1, ' ', false, json::error_handler_t::replace));
    }
}

void RoomsClient::set_nickname(const std::string& nickname) {
    // Kept even when not connected, because on_open puts the stored nickname into its hello frame.
    nickname_ = std::string(protocol::clip_utf8(nickname, max_nick_bytes));
    if (ready_) {
        send({{"op", "nick"}, {"nick", nickname_}});
    }
}

void RoomsClient::join_random_room(const services::RoomProperties& filter, int max_players) {
    if (!ready_ || in_room()) {
        const std::string reason = ready_ ? "already in a room" : "not connected";
        fail_later([reason](RoomsListener& l) { l.on_join_random_failed(reason); });
        return;
    }
    // Marks that an answer is owed; on_redirect follows a redirect only while this is set. A join,
    // a failure or a closed connection clears it.
    random_join_pending_ = true;
    send({{"op", "join_random"},
          {"filter", RoomsWire::properties_to_json(filter)},
          {"max_players", max_players}});
}

void RoomsClient::move_to_older_room(const services::RoomProperties& filter, int max_players) {
    if (!ready_ || !in_room() || random_join_pending_) {
        // When the client is ready and in a room, a pending join is the only condition left that
        // can have led here, hence the middle reason.
        const std::string reason = !ready_     ? "not connected"
                                   : in_room() ? "a random join is on its way"
                                               : "not in a room";
        fail_later([reason](RoomsListener& l) { l.on_join_random_failed(reason); });
        return;
    }
    // The server answers `left` first when it finds an older room, then as to a random join.
    random_join_pending_ = true;
    send({{"op", "join_random"},
          {"filter", RoomsWire::properties_to_json(filter)},
          {"max_players", max_players},
          {"move", true}});
}

void RoomsClient::create_room(const services::CreateRoomOptions& options) {
    std::string refusal;
    if (!ready_ || in_room()) {
        refusal = ready_ ? "already in a room" : "not connected";
    }
    // Each lobby property must also be among the custom properties. A problem found here replaces
    // the connection or room reason set above, and the last bad name is the one reported.
    for (const auto& name : options.lobby_properties) {
        if (!options.custom_properties.contains(name)) {
            refusal = fmt::format("lobby property '{}' is not a room property", name);
        }
    }
    if (!refusal.empty()) {
        fail_later([refusal](RoomsListener& l) { l.on_create_room_failed(refusal); });
        return;
    }
    send({{"op", "create"},
          {"max_players", options.max_players},
          {"props", RoomsWire::properties_to_json(options.custom_properties)},
          {"lobby", options.lobby_properties}});
}

// Sends the rejoin at once when the ticket's node is connected and ready. Otherwise it sets the
// pending flag, goes to that node if necessary, and on_welcome calls this method again to send the
// frame.
void RoomsClient::rejoin_last_room() {
    if (!ticket_ || in_room()) {
        const std::string reason = in_room() ? "already in a room" : "no room to rejoin";
        fail_later([reason](RoomsListener& l) { l.on_rejoin_failed(reason); });
        return;
    }
    if (ready_ && node_ == ticket_->node) {
        send({{"op", "rejoin"},
              {"room", ticket_->room},
              {"actor", ticket_->actor},
              {"token", ticket_->token}});
        return;
    }
    // The place is kept on the node that holds the room, whatever node the client reached
    // since.
    rejoin_pending_ = true;
    // With a connection to the right node that is not ready yet, neither branch applies: the flag
    // alone is enough, since the welcome is still to come.
    if (!connection_) {
        open_connection(ticket_->node);
    } else if (node_ != ticket_->node) {
        move_to(ticket_->node);
    }
}

std::optional<services::RoomTicket> RoomsClient::rejoin_ticket() const {
    if (!ticket_) {
        return std::nullopt;
    }
    const NodeAddress& node = ticket_->node;
    // A colon in the host marks an IPv6 address, which needs brackets to keep its colons apart
    // from the port: host ::1 with port 5000 becomes "[::1]:5000".
    const bool v6 = node.host.find(':') != std::string::npos;
    const std::string host = v6 ? "[" + node.host + "]" : node.host;
    return services::RoomTicket{ticket_->room, ticket_->actor, ticket_->token,
                                fmt::format("{}:{}", host, node.port)};
}

// The ticket comes from a file on the device: its node is checked as a redirect's is.
void RoomsClient::rejoin_room(const services::RoomTicket& ticket) {
    auto node = NodeAddress::parse(ticket.node);
    // All checks come before ticket_ is assigned, so a refused ticket leaves the one already held
    // in place.
    if (!node || in_room() || ticket.room.empty() || ticket.token.empty()) {
        const std::string reason = in_room() ? "already in a room"
                                   : !node   ? "not a node address: " + node.error()
                                             : "not a ticket";
        fail_later([reason](RoomsListener& l) { l.on_rejoin_failed(reason); });
        return;
    }
    ticket_ = Ticket{ticket.room, ticket.actor, ticket.token, *node};
    rejoin_last_room();
}

void RoomsClient::close_room() {
    if (!in_room()) {
        fail_later([](RoomsListener& l) { l.on_operation_failed("close", "not in a room"); });
        return;
    }
    send({{"op", "close"}});
}

void RoomsClient::leave_room() {
    // Room state is kept until the relay answers `left`; until then the client still counts as in
    // the room and goes on handling its frames.
    if (!in_room()) {
        fail_later([](RoomsListener& l) { l.on_operation_failed("leave", "not in a room"); });
        return;
    }
    send({{"op", "leave"}});
}

std::optional<RoomPlayer> RoomsClient::master_client() const {
    // Gives nothing when the master's number is not in the member list, rather than a player with
    // only a number.
    if (!room_ || !members_.contains(master_)) {
        return std::nullopt;
    }
    return player(master_);
}

std::vector<RoomPlayer> RoomsClient::players() const {
    std::vector<RoomPlayer> list;
    for (const auto& [actor, member] : members_) {
        list.push_back(player(actor));
    }
    return list;
}

// The local and master flags are worked out at each call instead of being stored, so a master
// switch only has to change master_. An unknown actor yields a default player carrying just the
// number.
RoomPlayer RoomsClient::player(int actor) const {
    RoomPlayer p;
    if (auto it = members_.find(actor); it != members_.end()) {
        p = it->second;
    }
    p.actor_number = actor;
    p.is_local = actor == actor_;
    p.is_master = actor == master_;
    return p;
}

// Several bindings may share a view and a name, and on_rpc calls each of them. The returned id is
// what unbind_call needs to remove exactly one.
int RoomsClient::bind_call(int view, const std::string& name, services::RoomCallHandler handler) {
    const int id = next_binding_++;
    bindings_[id] = Binding{view, name, std::move(handler)};
    return id;
}

void RoomsClient::unbind_call(int binding) {
    bindings_.erase(binding);
}

void RoomsClient::call_all(int view, const std::string& name, std::vector<RoomValue> args) {
    auto problem = check_call(name, args);
    if (!problem && !in_room()) {
        problem = "not in a room";
    }
    // A refused call does not run locally either, so this player does not act on something the
    // others were never sent.
    if (problem) {
        engine::Log::error(fmt::format("Rooms: call {} refused: {}", name, *problem));
        fail_later(
            [problem = *problem](RoomsListener& l) { l.on_operation_failed("rpc", problem); });
        return;
    }
    // The frame is queued before the local handler runs, so calls the handler makes itself
    // reach the others after this one, as they do here.
    send(
        {{"op", "rpc"}, {"view", view}, {"name", name}, {"args", RoomsWire::values_to_json(args)}});
    // The local call takes the same path as one from the network, including the conversion to JSON
    // and back, so a handler gets its arguments in the same form on each device.
    on_rpc({{"from", actor_},
            {"view", view},
            {"name", name},
            {"args", RoomsWire::values_to_json(args)}});
}

// One observer per view: a second call replaces the first. Either function may be empty; sampling
// skips a view without `write`, and on_stream skips one without `read`.
void RoomsClient::observe(int view, std::function<RoomValue()> write,
                          std::function<void(const RoomValue&)> read) {
    observers_[view] = Observer{std::move(write), std::move(read)};
}

void RoomsClient::stop_observing(int view) {
    observers_.erase(view);
}

// Each caller loads the scene locally, but only the master's call is announced to the room.
void RoomsClient::load_level(const std::string& scene) {
    if (is_master_client()) {
        send({{"op", "load_scene"}, {"name", scene}});
    }
    engine::SceneManager::load_scene(scene);
}

// The sampling clock runs on the network thread; at most one sample waits in the main queue,
// so a stalled main thread does not pile them up.
void RoomsClient::start_sampling() {
    // A rate of 10 gives a tick every 100,000 microseconds. Zero or a negative rate is raised to
    // 1, which avoids a division by zero and keeps the clock ticking; sample_streams sends nothing
    // at such a rate.
    const int rate = std::max(1, sample_rate_.load());
    sample_timer_.expires_after(std::chrono::microseconds(1'000'000 / rate));
    sample_timer_.async_wait([this](boost::system::error_code ec) {
        // A tick that completed just before the stop must not arm the clock again.
        if (ec || sampling_stopped_) {
            return;
        }
        // exchange returns true while an earlier sample is still queued, and this tick then posts
        // nothing. The flag is cleared before the sampling itself, so a tick arriving during it
        // can queue the next one.
        if (!sample_pending_.exchange(true)) {
            post([this] {
                sample_pending_ = false;
                sample_streams();
            });
        }
        // The clock arms itself again after each tick and reads the rate anew, so a rate given to
        // connect() applies from the following tick.
        start_sampling();
    });
}

void RoomsClient::sample_streams() {
    // Only the master streams, and with fewer than two members there is nobody to receive the
    // values.
    if (!is_master_client() || settings_.serialization_rate <= 0 || members_.size() < 2) {
        return;
    }
    for (auto& [view, observer] : observers_) {
        if (!observer.write) {
            continue;
        }
        const RoomValue value = observer.write();
        // A bad value costs only its own view this round; the remaining views are still sent.
        if (auto problem = check_value(value)) {
            engine::Log::error(fmt::format("Rooms: streamed value of view {}: {}", view, *problem));
            continue;
        }
        send({{"op", "stream"}, {"view", view}, {"value", RoomsWire::value_to_json(value)}});
    }
}

void RoomsClient::on_open(std::uint64_t generation) {
    if (generation != generation_) {
        return;
    }
    json hello{{"op", "hello"},
               {"app", settings_.app_id},
               {"version", settings_.app_version},
               {"nick", nickname_}};
    // The token is asked for at each new connection, so a move to another node carries the one
    // valid at that moment. An empty token leaves the field out.
    if (options_.sign_in_token) {
        if (std::string token = options_.sign_in_token(); !token.empty()) {
            hello["token"] = std::move(token);
        }
    }
    send(hello);
}

void RoomsClient::on_message(std::uint64_t generation, const json& message) {
    if (generation != generation_) {
        return;
    }
    const std::string op = text_of(message, "op");
    auto handler = handlers().find(op);
    if (handler == handlers().end()) {
        engine::Log::warning(fmt::format("Rooms: unknown message '{}'", op));
        return;
    }
    (this->*(handler->second))(message);
}

void RoomsClient::on_closed(std::uint64_t generation, const std::string& reason) {
    if (generation != generation_) {
        return;
    }
    // Released before any listener runs, so that connect() called from a notification is not
    // refused as already connected.
    connection_.reset();
    ready_ = false;
    // A random join still on its way, redirected or not, ends with the connection: the game
    // hears of the drop, as for any request that was pending.
    random_join_pending_ = false;
    redirected_join_.reset();
    // Read before clear_room() erases the answer. Listeners hear that the room is gone first and
    // of the disconnect last.
    const bool was_in_room = in_room();
    clear_room();
    if (was_in_room) {
        notify([](RoomsListener& l) { l.on_left_room(); });
    }
    if (rejoin_pending_) {
        // Cleared before the notification, so a listener may ask for another rejoin from inside it
        // without the new request being wiped.
        rejoin_pending_ = false;
        notify([reason](RoomsListener& l) { l.on_rejoin_failed(reason); });
    }
    engine::Log::warning(fmt::format("Rooms: disconnected: {}", reason));
    notify([reason](RoomsListener& l) { l.on_disconnected(reason); });
}

// Forgets the room only. The ticket stays for a later rejoin, and bindings and observers stay
// because they belong to the game's views, not to one room.
void RoomsClient::clear_room() {
    room_.reset();
    members_.clear();
    actor_ = 0;
    master_ = 0;
}

void RoomsClient::on_welcome(const json& m) {
    ready_ = true;
    // Milliseconds become seconds, held between 0 and 3600: 30000 gives 30, and 7200000 gives
    // 3600. Without the field the earlier value stays.
    if (auto grace = m.find("rejoin_grace_ms"); grace != m.end() && grace->is_number()) {
        rejoin_grace_seconds_ = std::clamp(grace->get<double>() / 1000.0, 0.0, 3600.0);
    }
    // This welcome comes from the node a redirect named. The stored frame is kept after sending,
    // until the join is answered, so that on_redirect can recognise a second redirect.
    if (redirected_join_) {
        // The game was told it is connected on the first node already.
        send(*redirected_join_);
        return;
    }
    notify([](RoomsListener& l) { l.on_connected_to_master(); });
    // The ready flag is now set, so this second call to rejoin_last_room can send the frame if the
    // client is on the ticket's node.
    if (rejoin_pending_) {
        rejoin_pending_ = false;
        rejoin_last_room();
    }
}

void RoomsClient::on_joined(const json& m) {
    services::RoomInfo info;
    info.name = text_of(m, "room");
    info.max_players = int_of(m, "max_players");
    info.is_open = m.value("open", true);
    // Properties that fail the check leave the room's set empty; the join itself still goes ahead.
    if (auto props =
            RoomsWire::properties_from_json(m.value("props", json::object()),
                                            default_rooms_limits.max_properties, max_name_bytes)) {
        info.custom_properties = *props;
    }
    // A rejoin takes back the place in the room this game is still showing: the master's
    // scene is already up and is not loaded again (which would start it over).
    const bool rejoined =
        ticket_ && ticket_->room == info.name && ticket_->actor == int_of(m, "actor");
    room_ = info;
    actor_ = int_of(m, "actor");
    master_ = int_of(m, "master");
    // The frame carries the full member list, so the old one is dropped rather than merged;
    // players who left during an interruption would otherwise remain.
    members_.clear();
    for (const auto& entry : m.value("members", json::array())) {
        RoomPlayer p;
        p.actor_number = int_of(entry, "actor");
        p.nickname = text_of(entry, "nick");
        p.is_inactive = entry.value("inactive", false);
        members_[p.actor_number] = p;
    }
    // Replaced only after `rejoined` was worked out from the old ticket. Storing node_ means that
    // a room reached through a redirect is later rejoined on its own node.
    ticket_ = Ticket{info.name, actor_, text_of(m, "token"), node_};
    random_join_pending_ = false;
    redirected_join_.reset();
    notify([](RoomsListener& l) { l.on_joined_room(); });
    // The master decides the scene and so does not load it here. A rejoining player whose active
    // scene already has the given name keeps it; if the master moved on meanwhile, the names
    // differ and the new scene is loaded.
    if (auto scene = m.find("scene");
        scene != m.end() && scene->is_string() && in_room() && !is_master_client() &&
        !(rejoined && engine::SceneManager::active_scene().name() == scene->get<std::string>())) {
        load_synchronised(scene->get<std::string>());
    }
}

// If the join was redirected, the client stays on the node it moved to, and a new random join
// starts from there.
void RoomsClient::on_join_failed(const json& m) {
    random_join_pending_ = false;
    redirected_join_.reset();
    notify([reason = text_of(m, "reason")](RoomsListener& l) { l.on_join_random_failed(reason); });
}

// The relay of a cluster found the room on another node. A redirect that cannot be followed
// (bad address or ticket, a second redirect) fails the random join and the client stays where
// it is; the place the relay reserved for the ticket is given back when the ticket expires.
void RoomsClient::on_redirect(const json& m) {
    if (!random_join_pending_) {
        engine::Log::warning("Rooms: a redirect without a random join, ignored");
        return;
    }
    auto redirect = Redirect::read(m);
    // A join frame is already stored when one redirect has been followed, so following is limited
    // to a single hop and nodes cannot send the client round in circles.
    if (!redirect || redirected_join_) {
        const std::string reason = redirect ? "redirected a second time" : redirect.error();
        engine::Log::warning("Rooms: random join failed: " + reason);
        random_join_pending_ = false;
        redirected_join_.reset();
        notify([reason](RoomsListener& l) { l.on_join_random_failed(reason); });
        return;
    }
    engine::Log::info("Rooms: the room is on another node, joining it there");
    // Stored before the move, since on_welcome of the new node looks for it to send the join.
    redirected_join_ = redirect->join_frame();
    move_to(redirect->node);
}

void RoomsClient::on_create_failed(const json& m) {
    notify([reason = text_of(m, "reason")](RoomsListener& l) { l.on_create_room_failed(reason); });
}

void RoomsClient::on_rejoin_failed(const json& m) {
    // The relay refused this ticket, so it is dropped; another rejoin_last_room then answers "no
    // room to rejoin" without asking the relay.
    ticket_.reset();
    notify([reason = text_of(m, "reason")](RoomsListener& l) { l.on_rejoin_failed(reason); });
}

void RoomsClient::on_player_entered(const json& m) {
    RoomPlayer p;
    p.actor_number = int_of(m, "actor");
    p.nickname = text_of(m, "nick");
    // Overwrites an entry with the same number, so a repeated message does not create a second
    // member.
    members_[p.actor_number] = p;
    notify([entered = player(p.actor_number)](RoomsListener& l) {
        l.on_player_entered_room(entered);
    });
}

void RoomsClient::on_player_left(const json& m) {
    const int actor = int_of(m, "actor");
    if (!members_.contains(actor)) {
        return;
    }
    // Copied before the erase, because player() reads the nickname from the member list. An actor
    // not in the list is ignored, so a departure is reported once.
    const RoomPlayer gone = player(actor);
    members_.erase(actor);
    notify([gone](RoomsListener& l) { l.on_player_left_room(gone); });
}

void RoomsClient::on_player_inactive(const json& m) {
    auto it = members_.find(int_of(m, "actor"));
    if (it != members_.end()) {
        // An inactive player remains a member and still appears in players(); on_player_left is
        // what removes the entry.
        it->second.is_inactive = true;
        notify([p = player(it->first)](RoomsListener& l) { l.on_player_inactive(p); });
    }
}

void RoomsClient::on_player_returned(const json& m) {
    auto it = members_.find(int_of(m, "actor"));
    if (it != members_.end()) {
        it->second.is_inactive = false;
        notify([p = player(it->first)](RoomsListener& l) { l.on_player_returned(p); });
    }
}

void RoomsClient::on_master_switched(const json& m) {
    // Set before player() is called, so the player passed to the listeners already has its master
    // flag.
    master_ = int_of(m, "master");
    notify([p = player(master_)](RoomsListener& l) { l.on_master_client_switched(p); });
}

void RoomsClient::on_nick(const json& m) {
    // Listeners are not told of a new nickname; they see it the next time they ask for the player.
    if (auto it = members_.find(int_of(m, "actor")); it != members_.end()) {
        it->second.nickname = text_of(m, "nick");
    }
}

void RoomsClient::on_room_closed(const json&) {
    // A closed room is still joined: only the open flag changes, and members and ticket stay.
    if (room_) {
        room_->is_open = false;
    }
}

void RoomsClient::on_left(const json&) {
    clear_room();
    // Unlike a dropped connection, leaving gives up the place, so the ticket goes too. A pending
    // random join is left alone, because move_to_older_room gets this message before its actual
    // answer.
    ticket_.reset();
    notify([](RoomsListener& l) { l.on_left_room(); });
}

// Handles calls from the relay as well as this player's own from call_all. Arguments over the
// limits drop the whole call.
void RoomsClient::on_rpc(const json& m) {
    const int view = int_of(m, "view");
    const std::string name = text_of(m, "name");
    auto args =
        RoomsWire::values_from_json(m.value("args", json::array()), max_args, max_string_bytes);
    if (!args) {
        engine::Log::error(fmt::format("Rooms: call {} dropped: {}", name, args.error()));
        return;
    }
    const services::RoomCall call{int_of(m, "from"), std::move(*args)};
    // Handlers are copied out first because one may bind or unbind calls while running, which
    // would disturb the loop over bindings_. One that is unbound by an earlier handler still runs
    // for this call.
    std::vector<services::RoomCallHandler> matched;
    for (const auto& [id, binding] : bindings_) {
        if (binding.view == view && binding.name == name) {
            matched.push_back(binding.handler);
        }
    }
    if (matched.empty()) {
        engine::Log::warning(fmt::format("Rooms: no handler for call {} on view {}", name, view));
    }
    for (const auto& handler : matched) {
        handler(call);
    }
}

void RoomsClient::on_stream(const json& m) {
    auto it = observers_.find(int_of(m, "view"));
    // Values count only when they come from the current master, so samples of a former master that
    // arrive after the switch are dropped.
    if (it == observers_.end() || !it->second.read || int_of(m, "from") != master_) {
        return;
    }
    if (auto value = RoomsWire::value_from_json(m.value("value", json()), max_string_bytes)) {
        it->second.read(*value);
    }
}

void RoomsClient::on_load_scene(const json& m) {
    load_synchronised(text_of(m, "name"));
}

// Used both for the scene named on joining and for later changes by the master. With
// synchronisation off the game chooses its own scenes; a name this game does not have is logged
// and the current scene stays.
void RoomsClient::load_synchronised(const std::string& scene) {
    if (!settings_.automatically_sync_scene) {
        return;
    }
    if (!engine::SceneManager::has_scene(scene)) {
        engine::Log::error(fmt::format("Rooms: the master loaded unknown scene '{}'", scene));
        return;
    }
    engine::SceneManager::load_scene(scene);
}

void RoomsClient::on_error(const json& m) {
    const std::string request = text_of(m, "request");
    const std::string reason = text_of(m, "reason");
    engine::Log::warning(fmt::format("Rooms: {} refused: {}", request, reason));
    // Capturing by reference works here because notify() calls the listeners before this method
    // returns; fail_later() needs copies.
    notify([&](RoomsListener& l) { l.on_operation_failed(request, reason); });
}

} // namespace rooms
