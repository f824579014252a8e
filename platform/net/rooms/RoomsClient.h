#pragma once

#include "platform/engine/MainThreadQueue.h"
#include "platform/net/rooms/NodeAddress.h"
#include "platform/net/rooms/RoomsClientOptions.h"
#include "platform/services/Rooms.h"

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rooms {

class RoomsConnection;

// The rooms service over a WebSocket connection to the rooms server. Network work happens on
// a thread of its own; everything the game sees (state, notifications, calls, streamed values,
// scene loads) changes only inside tasks posted to the main-thread queue of the engine that was
// current when the client was created, so game code reads it without locks.
//
// In a cluster of relay nodes a random join may be matched with a room of another node: the
// relay then redirects the client, which connects there, says hello again and joins with the
// ticket it was given. The game sees only the join's outcome, as for any random join. A rejoin
// after a drop goes to the node that holds the room; connect() always goes to the configured
// address (a single server, or the cluster's load balancer).
class RoomsClient final : public services::Rooms {
public:
    explicit RoomsClient(RoomsClientOptions options);
    RoomsClient(const RoomsClient&) = delete;
    RoomsClient& operator=(const RoomsClient&) = delete;
    // Leaves gracefully: the server sees the player leave, not drop.
    ~RoomsClient() override;

    void add_listener(services::RoomsListener* listener) override;
    void remove_listener(services::RoomsListener* listener) override;

    void connect(const services::RoomsSettings& settings) override;
    void disconnect() override;
    bool is_connected_and_ready() const override { return ready_; }
    const services::RoomsSettings& settings() const override { return settings_; }

    void set_nickname(const std::string& nickname) override;
    const std::string& nickname() const override { return nickname_; }

    void join_random_room(const services::RoomProperties& filter, int max_players) override;
    void move_to_older_room(const services::RoomProperties& filter, int max_players) override;
    void create_room(const services::CreateRoomOptions& options) override;
    void rejoin_last_room() override;
    std::optional<services::RoomTicket> rejoin_ticket() const override;
    void rejoin_room(const services::RoomTicket& ticket) override;
    double rejoin_grace_seconds() const override { return rejoin_grace_seconds_; }
    void close_room() override;
    void leave_room() override;

    bool in_room() const override { return room_.has_value(); }
    std::optional<services::RoomInfo> room() const override { return room_; }
    int local_actor_number() const override { return room_ ? actor_ : 0; }
    bool is_master_client() const override { return room_ && master_ == actor_; }
    std::optional<services::RoomPlayer> master_client() const override;
    std::vector<services::RoomPlayer> players() const override;

    int bind_call(int view, const std::string& name, services::RoomCallHandler handler) override;
    void unbind_call(int binding) override;
    void call_all(int view, const std::string& name,
                  std::vector<services::RoomValue> args) override;

    void observe(int view, std::function<services::RoomValue()> write,
                 std::function<void(const services::RoomValue&)> read) override;
    void stop_observing(int view) override;

    void load_level(const std::string& scene) override;

    // Cuts the connection without a goodbye, as a crash or a lost network would.
    void drop_connection();

private:
    using Json = nlohmann::json;
    using Handler = void (RoomsClient::*)(const Json&);
    static const std::map<std::string, Handler>& handlers();

    struct Binding {
        int view;
        std::string name;
        services::RoomCallHandler handler;
    };
    struct Observer {
        std::function<services::RoomValue()> write;
        std::function<void(const services::RoomValue&)> read;
    };
    struct Ticket {
        std::string room;
        int actor = 0;
        std::string token;
        NodeAddress node; // where the room lives
    };

    void post(std::function<void()> task);
    template <class F>
    void notify(F&& f);
    void fail_later(std::function<void(services::RoomsListener&)> notification);
    void send(const Json& frame);
    void start_sampling();
    void open_connection(const NodeAddress& node);
    void move_to(const NodeAddress& node);

    void on_open(std::uint64_t generation);
    void on_message(std::uint64_t generation, const Json& message);
    void on_closed(std::uint64_t generation, const std::string& reason);
    void sample_streams();
    void clear_room();
    void load_synchronised(const std::string& scene);
    services::RoomPlayer player(int actor) const;

    void on_welcome(const Json& m);
    void on_joined(const Json& m);
    void on_join_failed(const Json& m);
    void on_redirect(const Json& m);
    void on_create_failed(const Json& m);
    void on_rejoin_failed(const Json& m);
    void on_player_entered(const Json& m);
    void on_player_left(const Json& m);
    void on_player_inactive(const Json& m);
    void on_player_returned(const Json& m);
    void on_master_switched(const Json& m);
    void on_nick(const Json& m);
    void on_room_closed(const Json& m);
    void on_left(const Json& m);
    void on_rpc(const Json& m);
    void on_stream(const Json& m);
    void on_load_scene(const Json& m);
    void on_error(const Json& m);

    RoomsClientOptions options_;
    NodeAddress home_; // the configured address, where connect() goes
    std::shared_ptr<engine::MainThreadQueue> queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    boost::asio::steady_timer sample_timer_;
    std::atomic<bool> sample_pending_{false};
    std::atomic<int> sample_rate_{10}; // the serialization rate, read by the network thread
    bool sampling_stopped_ = false;    // network thread only
    std::thread thread_;

    // Main-thread state.
    services::RoomsSettings settings_;
    std::shared_ptr<RoomsConnection> connection_;
    NodeAddress node_; // the node of the current connection
    std::uint64_t generation_ = 0;
    bool ready_ = false;
    double rejoin_grace_seconds_ = 10.0;
    bool rejoin_pending_ = false;
    bool random_join_pending_ = false;
    // The join a redirect asked for, sent once the other node welcomes the client.
    std::optional<Json> redirected_join_;
    std::string nickname_;
    std::vector<services::RoomsListener*> listeners_;
    std::optional<services::RoomInfo> room_;
    std::map<int, services::RoomPlayer> members_;
    int actor_ = 0;
    int master_ = 0;
    std::optional<Ticket> ticket_;
    std::map<int, Binding> bindings_;
    int next_binding_ = 1;
    std::map<int, Observer> observers_;
};

} // namespace rooms
