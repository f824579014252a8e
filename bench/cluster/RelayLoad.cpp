#include "bench/cluster/RelayLoad.h"

#include "bench/rooms/TcpBenchPeer.h"
#include "bench/rooms/TcpRelay.h"
#include "bench/rooms/WsBenchPeer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <charconv>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace cluster::bench {

namespace {

using Json = nlohmann::json;
using rooms::bench::BenchPeer;
using namespace std::chrono_literals;

// An io_context on threads of its own, with the CPU they use.
class Threads {
public:
    explicit Threads(int count) : work_(io.get_executor()) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] { io.run(); });
        }
    }
    ~Threads() { join(); }
    Threads(const Threads&) = delete;
    Threads& operator=(const Threads&) = delete;

    double cpu_seconds() {
        double total = 0;
        for (auto& t : threads_) {
            clockid_t clock{};
            timespec ts{};
            if (pthread_getcpuclockid(t.native_handle(), &clock) == 0 &&
                clock_gettime(clock, &ts) == 0) {
                total += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
            }
        }
        return total;
    }

    // Stops the threads: no handler runs after this returns.
    void join() {
        work_.reset();
        io.stop();
        for (auto& t : threads_) {
            if (t.joinable()) {
                t.join();
            }
        }
    }

    boost::asio::io_context io;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

// The clients' threads, each running an io_context of its own: threads sharing one
// io_context spend their time on its lock, and the clients, not the server, set the figure.
class ClientThreads {
public:
    explicit ClientThreads(int count) {
        for (int i = 0; i < count; ++i) {
            threads_.push_back(std::make_unique<Threads>(1));
        }
    }
    boost::asio::io_context& io(int index) {
        return threads_[static_cast<std::size_t>(index) % threads_.size()]->io;
    }
    double cpu_seconds() {
        double total = 0;
        for (auto& t : threads_) {
            total += t->cpu_seconds();
        }
        return total;
    }
    void join() {
        for (auto& t : threads_) {
            t->join();
        }
    }

private:
    std::vector<std::unique_ptr<Threads>> threads_;
};

class TcpFloor final : public RelayTarget {
public:
    TcpFloor() : relay_(std::make_unique<rooms::bench::TcpRelay>(server_.io)) {}
    ~TcpFloor() override { relay_.reset(); }
    int ports() const override { return 1; }
    unsigned short port(int) const override { return relay_->port(); }
    bool rooms() const override { return false; }
    double cpu_seconds() const override { return server_.cpu_seconds(); }

private:
    mutable Threads server_{1};
    std::unique_ptr<rooms::bench::TcpRelay> relay_;
};

class NodeRooms final : public RelayTarget {
public:
    NodeRooms(std::vector<unsigned short> ports, std::function<double()> cpu)
        : ports_(std::move(ports)), cpu_(std::move(cpu)) {}
    int ports() const override { return static_cast<int>(ports_.size()); }
    unsigned short port(int index) const override {
        return ports_[static_cast<std::size_t>(index)];
    }
    bool rooms() const override { return true; }
    double cpu_seconds() const override { return cpu_(); }

private:
    std::vector<unsigned short> ports_;
    std::function<double()> cpu_;
};

// The name and first parameter of a relayed call, read without a JSON parser so that the
// clients stay cheap next to the server.
struct Call {
    std::string_view name;
    int seq = -1;
};

Call peek_call(std::string_view text) {
    Call call;
    constexpr std::string_view name_key = "\"name\":\"";
    constexpr std::string_view args_key = "\"args\":[";
    if (auto at = text.find(name_key); at != std::string_view::npos) {
        const auto begin = at + name_key.size();
        call.name = text.substr(begin, text.find('"', begin) - begin);
    }
    if (auto at = text.find(args_key); at != std::string_view::npos) {
        std::from_chars(text.data() + at + args_key.size(), text.data() + text.size(), call.seq);
    }
    return call;
}

std::string rpc(const char* name, int seq) {
    return Json{{"op", "rpc"}, {"view", 1}, {"name", name}, {"args", {seq}}}.dump();
}

// A peer's frames: parsed and queued while its room is set up, then handed as text to the
// live handler.
class Inbox {
public:
    using Live = std::function<void(std::string_view)>;
    void push(std::string_view text) {
        std::unique_lock lock(mutex_);
        if (live_) {
            auto live = live_;
            lock.unlock();
            (*live)(text);
            return;
        }
        frames_.push_back(Json::parse(text, nullptr, false));
        changed_.notify_all();
    }
    Json expect(const std::string& op) {
        std::unique_lock lock(mutex_);
        const auto deadline = Clock::now() + 10s;
        while (true) {
            while (!frames_.empty()) {
                Json frame = std::move(frames_.front());
                frames_.pop_front();
                if (frame.is_object() && frame.value("op", "") == op) {
                    return frame;
                }
            }
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
                throw std::runtime_error("relay load: no " + op + " from the server");
            }
        }
    }
    void go_live(Live live) {
        std::lock_guard lock(mutex_);
        live_ = std::make_shared<Live>(std::move(live));
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Json> frames_;
    std::shared_ptr<Live> live_;
};

struct Endpoint {
    std::shared_ptr<BenchPeer> peer;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    void start() {
        peer->start([inbox = inbox](std::string_view text) { inbox->push(text); });
    }
};

struct Pair {
    Endpoint a, b;
};

// A node of a cluster closes rooms connections in the moment between its start and its lobby
// being ready; the WebSocket handshake fails at once then.
void await_rooms(unsigned short port) {
    boost::asio::io_context io;
    const auto deadline = Clock::now() + 10s;
    while (true) {
        try {
            rooms::bench::WsBenchPeer probe(io, port);
            return;
        } catch (const std::exception& e) {
            if (Clock::now() > deadline) {
                throw std::runtime_error(std::string("relay load: no rooms on the node: ") +
                                         e.what());
            }
            std::this_thread::sleep_for(20ms);
        }
    }
}

Endpoint greeted(boost::asio::io_context& io, unsigned short port) {
    Endpoint e{std::make_shared<rooms::bench::WsBenchPeer>(io, port)};
    e.start();
    e.peer->send(Json{{"op", "hello"}, {"app", "quorvel"}, {"version", "bench"}}.dump());
    e.inbox->expect("welcome");
    return e;
}

// The creator lists its room under a number of its own and the partner joins at random with
// that number as the filter: the join can only land in this room, on this node, whatever
// other rooms the lobby holds.
Pair rooms_pair(boost::asio::io_context& io, unsigned short port, int room, int tag) {
    Pair p{greeted(io, port), greeted(io, port)};
    const int key = tag * 100000 + room;
    p.a.peer->send(Json{
        {"op", "create"},
        {"max_players", 2},
        {"props", {{"GameMode", room % 4}, {"Bench", key}}},
        {"lobby",
         {"Bench"}}}.dump());
    p.a.inbox->expect("joined");
    p.b.peer->send(
        Json{{"op", "join_random"}, {"filter", {{"Bench", key}}}, {"max_players", 2}}.dump());
    if (p.b.inbox->expect("joined")["members"].size() != 2) {
        throw std::runtime_error("relay load: the partner joined a room that is not its pair's");
    }
    p.a.inbox->expect("player_entered");
    return p;
}

Pair tcp_pair(boost::asio::io_context& io, unsigned short port) {
    Pair p{{std::make_shared<rooms::bench::TcpBenchPeer>(io, port)},
           {std::make_shared<rooms::bench::TcpBenchPeer>(io, port)}};
    p.a.start();
    p.b.start();
    return p;
}

// One room's caller: keeps its calls out, checks that the answers come back in order.
struct Caller {
    std::mutex mutex;
    int next_to_send = 0;
    int next_expected = 0;
    long misordered = 0;
    std::deque<Clock::time_point> sent;
    std::vector<double> round_trips_us;
};

// The partner answers every Ping with a Pong of the same number.
void answer_pings(Pair& p) {
    p.b.inbox->go_live([weak = std::weak_ptr<BenchPeer>(p.b.peer)](std::string_view text) {
        auto peer = weak.lock();
        const Call c = peek_call(text);
        if (peer && c.name == "Ping") {
            peer->send(rpc("Pong", c.seq));
        }
    });
}

void call_on_pongs(Pair& p, Caller& c, const std::atomic<bool>& stop, std::atomic<long>& pongs) {
    p.a.inbox->go_live(
        [&c, &stop, &pongs, weak = std::weak_ptr<BenchPeer>(p.a.peer)](std::string_view text) {
            auto peer = weak.lock();
            const Call in = peek_call(text);
            if (!peer || in.name != "Pong") {
                return;
            }
            const auto now = Clock::now();
            pongs.fetch_add(1, std::memory_order_relaxed);
            std::lock_guard lock(c.mutex);
            c.misordered += in.seq != c.next_expected ? 1 : 0;
            ++c.next_expected;
            if (!c.sent.empty()) {
                if (c.round_trips_us.size() < 1000) {
                    c.round_trips_us.push_back(
                        std::chrono::duration<double, std::micro>(now - c.sent.front()).count());
                }
                c.sent.pop_front();
            }
            if (!stop.load(std::memory_order_relaxed)) {
                c.sent.push_back(Clock::now());
                peer->send(rpc("Ping", c.next_to_send++));
            }
        });
}

long unanswered(std::vector<std::unique_ptr<Caller>>& callers) {
    long left = 0;
    for (auto& c : callers) {
        std::lock_guard lock(c->mutex);
        left += c->next_to_send - c->next_expected;
    }
    return left;
}

} // namespace

std::unique_ptr<RelayTarget> tcp_floor() {
    return std::make_unique<TcpFloor>();
}

std::unique_ptr<RelayTarget> rooms_of(std::vector<unsigned short> ports,
                                      std::function<double()> cpu) {
    return std::make_unique<NodeRooms>(std::move(ports), std::move(cpu));
}

RelayFigures relay_load(const RelayTarget& target, int room_count, int in_flight,
                        int client_threads, double seconds, int tag) {
    for (int i = 0; target.rooms() && i < target.ports(); ++i) {
        await_rooms(target.port(i));
    }
    ClientThreads clients(client_threads);
    std::vector<Pair> pairs;
    for (int i = 0; i < room_count; ++i) {
        const auto port = target.port(i % target.ports());
        pairs.push_back(target.rooms() ? rooms_pair(clients.io(i), port, i, tag)
                                       : tcp_pair(clients.io(i), port));
    }
    std::atomic<bool> stop{false};
    std::atomic<long> pongs{0};
    std::vector<std::unique_ptr<Caller>> callers;
    for (auto& p : pairs) {
        answer_pings(p);
        call_on_pongs(p, *callers.emplace_back(std::make_unique<Caller>()), stop, pongs);
    }
    const double cpu_start = target.cpu_seconds();
    const double client_cpu_start = clients.cpu_seconds();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        std::lock_guard lock(callers[i]->mutex);
        for (int k = 0; k < in_flight; ++k) {
            callers[i]->sent.push_back(Clock::now());
            pairs[i].a.peer->send(rpc("Ping", callers[i]->next_to_send++));
        }
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    const auto counted = static_cast<double>(pongs.load());
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    RelayFigures out{};
    out.server_cpu_share = (target.cpu_seconds() - cpu_start) / wall;
    out.client_cpu_share = (clients.cpu_seconds() - client_cpu_start) / wall;
    // The calls still out come home; what has not within 10 s is lost.
    const auto drain_end = Clock::now() + 10s;
    while (unanswered(callers) > 0 && Clock::now() < drain_end) {
        std::this_thread::sleep_for(10ms);
    }
    std::vector<double> round_trips;
    for (auto& c : callers) {
        std::lock_guard lock(c->mutex);
        out.lost += c->next_to_send - c->next_expected;
        out.misordered += c->misordered;
        round_trips.insert(round_trips.end(), c->round_trips_us.begin(), c->round_trips_us.end());
    }
    // A Ping and its Pong are two relayed calls.
    out.calls = figures(2 * counted, wall, std::move(round_trips));
    for (auto& p : pairs) {
        p.a.peer->close();
        p.b.peer->close();
    }
    // The handlers hold the callers: no frame may reach one once they are gone.
    clients.join();
    return out;
}

} // namespace cluster::bench
