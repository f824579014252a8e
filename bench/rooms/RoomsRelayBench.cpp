// The rooms relay on loopback against a plain TCP relay taking the same path (the floor). The
// server runs on threads of its own, the clients on others; server CPU is that of the server's
// threads only. Figures: the round trip of a remote call A -> server -> B -> server -> A on an
// idle server; join + match of two clients (both connected and greeted, one creates, the other
// joins at random, until the creator hears of it); relayed calls per second and server CPU per
// call with 200, 1000 and 2000 rooms of two clients and 8 calls in flight per room, at 200
// rooms with the relay on 1, 2, 4 and 8 shards and at 2000 on 1 and 4; with 2000 rooms split
// over 1, 2, 4 and 8 independent relays (what spreading rooms over threads could give at best);
// the shard curve (1, 2, 4, 8 and the core count, at 200 and 2000 rooms, and against a fixed
// load generator up to the core count); and a flood: 200 senders writing as fast as their
// connections take it, with the latency of what arrives and the most the server held for one
// connection. The load rows are driven by the LoadGenerator, whose CPU per call is printed
// beside the server's, so that one sees the relay rather than its clients is the limit
// (pinned to separate cores unless QUORVEL_BENCH_PIN=0). Every run also counts lost and
// misordered calls and mixed-mode or over-full rooms, which must all be zero.
#include "bench/rooms/LoadGenerator.h"
#include "bench/rooms/RawConnection.h"
#include "bench/rooms/TcpBenchPeer.h"
#include "bench/rooms/TcpRelay.h"
#include "bench/rooms/WsBenchPeer.h"
#include "server/rooms/RoomListener.h"
#include "server/rooms/RoomServer.h"
#include "server/rooms/RoomServerThread.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <boost/asio/executor_work_guard.hpp>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <numeric>
#include <pthread.h>
#include <sched.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rooms::bench {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int latency_calls = 2000;
constexpr int in_flight = 8;
constexpr int client_threads = 4;
constexpr auto load_window = 3s;

// An io_context on threads of its own.
class Threads {
public:
    explicit Threads(int count, const char* name = "bench-clients") : work_(io.get_executor()) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this, name] {
                pthread_setname_np(pthread_self(), name);
                io.run();
            });
        }
    }
    ~Threads() {
        work_.reset();
        io.stop();
        for (auto& t : threads_) {
            t.join();
        }
    }
    // CPU seconds the threads have used.
    double cpu_seconds() {
        double total = 0;
        for (auto& t : threads_) {
            clockid_t clock{};
            pthread_getcpuclockid(t.native_handle(), &clock);
            timespec ts{};
            clock_gettime(clock, &ts);
            total += static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
        }
        return total;
    }
    boost::asio::io_context io;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

// A relayed call as the benchmark's clients see it, read without a JSON parser so that the
// clients stay cheap next to the server: the call's name and its first parameter.
struct Call {
    std::string_view name;
    int seq = -1;
    int stamp_us = -1; // second parameter, when there is one
};

Call peek_call(std::string_view text) {
    Call call;
    constexpr std::string_view name_key = "\"name\":\"";
    constexpr std::string_view args_key = "\"args\":[";
    if (auto at = text.find(name_key); at != std::string_view::npos) {
        const auto begin = at + name_key.size();
        const auto end = text.find('"', begin);
        if (end != std::string_view::npos) {
            call.name = text.substr(begin, end - begin);
        }
    }
    if (auto at = text.find(args_key); at != std::string_view::npos) {
        const char* end = text.data() + text.size();
        const char* next = std::from_chars(text.data() + at + args_key.size(), end, call.seq).ptr;
        if (next < end && *next == ',') {
            std::from_chars(next + 1, end, call.stamp_us);
        }
    }
    return call;
}

// Microseconds since the benchmark started, as a call parameter.
int now_us() {
    static const Clock::time_point epoch = Clock::now();
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch).count());
}

// Frames of one peer: queued (parsed) while the pair is set up, then handed as text to the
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
                Json f = std::move(frames_.front());
                frames_.pop_front();
                if (f.is_object() && f.value("op", "") == op) {
                    return f;
                }
            }
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
                throw std::runtime_error("bench: no " + op);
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
    Endpoint a;
    Endpoint b;
};

// The server under test and how clients reach it: through the benchmark's full clients
// (`pair`), or as two set-up descriptors for the load generator (`load_pair`).
class Target {
public:
    virtual ~Target() = default;
    virtual Pair pair(boost::asio::io_context& clients, int mode) = 0;
    virtual LoadPair load_pair(int mode) = 0;
    virtual Framing framing() const = 0;
    // Mixed-mode or over-full rooms seen so far, and a join that must now fail because every
    // room is full.
    virtual int violations() { return 0; }
    virtual double cpu_seconds() = 0;
    // The most that waited in the server to go out to one connection (0: not known).
    virtual std::size_t peak_queued_bytes() { return 0; }
};

class RoomsTarget final : public Target {
public:
    explicit RoomsTarget(int threads, RoomServerOptions relay_options = options())
        : server_(std::move(relay_options), threads) {
        listener_ = std::make_unique<RoomListener>(
            server_.io_context(), server_.server(),
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    }
    ~RoomsTarget() override { listener_.reset(); }

    // The rate limit is lifted to measure the relay itself, and so are the bounds per
    // address: every client here connects from 127.0.0.1.
    static RoomServerOptions options() {
        RoomServerOptions options;
        options.messages_per_second = 1e9;
        options.message_burst = 1e9;
        options.max_connections_per_address = options.max_connections;
        options.max_rooms_per_address = options.max_rooms;
        return options;
    }

    double cpu_seconds() override { return server_.cpu_seconds(); }
    std::size_t peak_queued_bytes() override { return server_.server().peak_queued_bytes(); }

    Pair pair(boost::asio::io_context& clients, int mode) override {
        const auto start = Clock::now();
        Pair p{connect(clients), connect(clients)};
        p.a.peer->send(create(mode));
        p.a.inbox->expect("joined");
        p.b.peer->send(join_random(mode));
        const Json joined = p.b.inbox->expect("joined");
        if (joined["props"]["GameMode"] != mode || joined["members"].size() != 2) {
            ++bad_rooms_;
        }
        p.a.inbox->expect("player_entered");
        match_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        return p;
    }

    LoadPair load_pair(int mode) override {
        const auto start = Clock::now();
        RawConnection a = greet();
        RawConnection b = greet();
        a.send(create(mode));
        a.expect("joined");
        b.send(join_random(mode));
        const Json joined = b.expect("joined");
        if (joined["props"]["GameMode"] != mode || joined["members"].size() != 2) {
            ++bad_rooms_;
        }
        a.expect("player_entered");
        match_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        return {a.release(), b.release()};
    }
    Framing framing() const override { return Framing::websocket; }

    int violations() override {
        int bad = bad_rooms_;
        for (int mode = 0; mode < 4; ++mode) {
            RawConnection probe = greet();
            probe.send(join_random(mode));
            probe.expect("join_failed");
        }
        return bad;
    }

    // Join + match of each pair, in microseconds.
    std::vector<double> match_us;

private:
    static std::string create(int mode) {
        return Json{{"op", "create"},
                    {"max_players", 2},
                    {"props", {{"GameMode", mode}}},
                    {"lobby", {"GameMode"}}}
            .dump();
    }
    static std::string join_random(int mode) {
        return Json{{"op", "join_random"}, {"filter", {{"GameMode", mode}}}, {"max_players", 2}}
            .dump();
    }
    static std::string hello() {
        return Json{{"op", "hello"}, {"app", "quorvel"}, {"version", "bench"}}.dump();
    }
    RawConnection greet() {
        RawConnection c(listener_->port(), Framing::websocket);
        c.send(hello());
        c.expect("welcome");
        return c;
    }
    Endpoint connect(boost::asio::io_context& clients) {
        Endpoint e{std::make_shared<WsBenchPeer>(clients, listener_->port())};
        e.start();
        e.peer->send(hello());
        e.inbox->expect("welcome");
        return e;
    }

    RoomServerThread server_;
    std::unique_ptr<RoomListener> listener_;
    int bad_rooms_ = 0;
};

class TcpTarget final : public Target {
public:
    Pair pair(boost::asio::io_context& clients, int) override {
        Pair p{{std::make_shared<TcpBenchPeer>(clients, relay_.port())},
               {std::make_shared<TcpBenchPeer>(clients, relay_.port())}};
        p.a.start();
        p.b.start();
        return p;
    }
    LoadPair load_pair(int) override {
        // The floor pairs connections in the order it accepts them.
        RawConnection a(relay_.port(), Framing::length_prefixed);
        RawConnection b(relay_.port(), Framing::length_prefixed);
        return {a.release(), b.release()};
    }
    Framing framing() const override { return Framing::length_prefixed; }
    double cpu_seconds() override { return relay_.cpu_seconds(); }
    std::size_t peak_queued_bytes() override { return relay_.peak_queued_bytes(); }

private:
    TcpRelay relay_;
};

// Rooms split over independent relays, each on one thread with its own rooms, both members
// of a pair on the same one: the most that spreading rooms over threads can give, with none of
// the cost of a shared directory or of hand-offs between threads. A measure for the design of a
// sharded relay, not a server that could run: a random join here only finds rooms of its shard.
class ShardedRoomsTarget final : public Target {
public:
    explicit ShardedRoomsTarget(int shards) {
        for (int i = 0; i < shards; ++i) {
            shards_.push_back(std::make_unique<RoomsTarget>(1));
        }
    }
    Pair pair(boost::asio::io_context& clients, int mode) override {
        return shards_[next_++ % shards_.size()]->pair(clients, mode);
    }
    LoadPair load_pair(int mode) override {
        return shards_[next_++ % shards_.size()]->load_pair(mode);
    }
    Framing framing() const override { return Framing::websocket; }
    int violations() override {
        int bad = 0;
        for (auto& shard : shards_) {
            bad += shard->violations();
        }
        return bad;
    }
    double cpu_seconds() override {
        double total = 0;
        for (auto& shard : shards_) {
            total += shard->cpu_seconds();
        }
        return total;
    }

private:
    std::vector<std::unique_ptr<RoomsTarget>> shards_;
    std::size_t next_ = 0;
};

// threads 0: the plain TCP floor.
std::unique_ptr<Target> make_target(int threads) {
    if (threads == 0) {
        return std::make_unique<TcpTarget>();
    }
    return std::make_unique<RoomsTarget>(threads);
}

const char* label(int threads) {
    static const char* const labels[] = {"tcp floor", "rooms 1t", "rooms 2t",
                                         "rooms 3t",  "rooms 4t", "rooms 5t",
                                         "rooms 6t",  "rooms 7t", "rooms 8t"};
    return threads >= 0 && threads <= 8 ? labels[threads] : "rooms";
}

std::string call(const char* name, int seq) {
    return Json{{"op", "rpc"}, {"view", 1}, {"name", name}, {"args", {seq}}}.dump();
}

// B answers every Ping with a Pong carrying the same sequence number.
void echo(Pair& p) {
    p.b.inbox->go_live([weak = std::weak_ptr<BenchPeer>(p.b.peer)](std::string_view text) {
        auto peer = weak.lock();
        const Call c = peek_call(text);
        if (peer && c.name == "Ping") {
            peer->send(call("Pong", c.seq));
        }
    });
}

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * samples.size()))];
}

struct Latency {
    double median_us = 0;
    double p99_us = 0;
    int misordered = 0;
};

Latency run_latency(int threads) {
    auto target = make_target(threads);
    Threads clients(1);
    Pair p = target->pair(clients.io, 0);
    echo(p);
    std::vector<double> samples;
    samples.reserve(latency_calls);
    std::mutex mutex;
    std::condition_variable done;
    Clock::time_point sent = Clock::now();
    int misordered = 0;
    p.a.inbox->go_live([&](std::string_view text) {
        const Call c = peek_call(text);
        if (c.name != "Pong") {
            return;
        }
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        misordered += c.seq != static_cast<int>(samples.size()) ? 1 : 0;
        samples.push_back(std::chrono::duration<double, std::micro>(now - sent).count());
        if (samples.size() < latency_calls) {
            sent = Clock::now();
            p.a.peer->send(call("Ping", static_cast<int>(samples.size())));
        } else {
            done.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        sent = Clock::now();
        p.a.peer->send(call("Ping", 0));
        if (!done.wait_for(lock, 60s, [&] { return samples.size() == latency_calls; })) {
            throw std::runtime_error("latency run did not finish");
        }
    }
    p.a.peer->close();
    p.b.peer->close();
    return {percentile(samples, 0.5), percentile(samples, 0.99), misordered};
}

struct Load {
    double calls_per_second = 0;
    double server_cpu_share = 0;
    double client_cpu_share = 0;
    double cpu_us_per_call = 0;
    double client_cpu_us_per_call = 0;
    bool pinned = false;
    double loaded_round_trip_us = 0; // median, with every room calling
    double match_median_us = 0;
    double match_p99_us = 0;
    long lost = 0;
    long misordered = 0;
    int bad_rooms = 0;
};

// Where the threads of a load run go. The server's threads are pinned to the first cores, one
// each, and the load generator's to the last ones, so that neither side's threads crowd
// the other's cores: on the shared build machine that gave 1.3-1.4x the calls a second at 8
// shards in three rounds out of three. QUORVEL_BENCH_PIN=0 leaves them to the scheduler.
struct Placement {
    bool pinned = false;
    std::vector<int> server;
    std::vector<int> clients;
};

int core_count() {
    return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

Placement place(int server_threads, int client_count) {
    Placement p;
    const char* pin = std::getenv("QUORVEL_BENCH_PIN");
    p.pinned = pin == nullptr || std::string_view(pin) != "0";
    if (!p.pinned) {
        return p;
    }
    const int cores = core_count();
    for (int i = 0; i < server_threads; ++i) {
        p.server.push_back(i % cores);
    }
    // From the last core down: where there are more threads than cores, the generator
    // shares its cores with the last shards, which fill last.
    for (int i = 0; i < client_count; ++i) {
        p.clients.push_back(cores - 1 - i % cores);
    }
    return p;
}

// Pins this process's threads of one name (the relay's shards, the floor) to cores in turn.
void pin_threads_named(std::string_view name, const std::vector<int>& cpus) {
    if (cpus.empty()) {
        return;
    }
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) {
        return;
    }
    std::size_t next = 0;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string thread_name;
        std::getline(comm, thread_name);
        if (thread_name != name) {
            continue;
        }
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpus[next++ % cpus.size()], &set);
        sched_setaffinity(std::atoi(entry->d_name), sizeof set, &set);
    }
    ::closedir(tasks);
}

// How the load clients call: everything one read brings answered in one write, or each call
// written alone (as the game's client does); every caller's window kept full (saturation), or
// calls started at a fixed rate each room.
struct Shape {
    bool write_each_call = false;
    double calls_per_second = 0; // 0: saturation
};

// Every room calls with `in_flight` calls out (or at the shape's rate), through the load
// generator, for the load window; both the relay's and the clients' CPU are measured over the
// same window.
Load run_load(Target& target, int room_count, int client_thread_count, int server_threads,
              Shape shape = {}, std::chrono::milliseconds window = load_window) {
    std::vector<LoadPair> pairs;
    pairs.reserve(static_cast<std::size_t>(room_count));
    for (int i = 0; i < room_count; ++i) {
        pairs.push_back(target.load_pair(i % 4));
    }
    const Placement placement = place(server_threads, client_thread_count);
    pin_threads_named(target.framing() == Framing::websocket ? "rooms-relay" : "tcp-floor",
                      placement.server);
    LoadGenerator generator(pairs,
                            {target.framing(), client_thread_count, in_flight, placement.clients,
                             shape.write_each_call, shape.calls_per_second});
    double cpu_start = 0;
    double cpu_end = 0;
    const LoadFigures f = generator.run(
        window, [&] { cpu_start = target.cpu_seconds(); }, [&] { cpu_end = target.cpu_seconds(); });
    Load load;
    load.bad_rooms = target.violations();
    load.lost = f.lost;
    load.misordered = f.misordered + f.unexpected;
    const double relayed = 2.0 * static_cast<double>(f.replies); // the call and its answer
    const double cpu = cpu_end - cpu_start;
    load.calls_per_second = relayed / f.wall_seconds;
    load.server_cpu_share = cpu / f.wall_seconds;
    load.client_cpu_share = f.client_cpu_seconds / f.wall_seconds;
    load.cpu_us_per_call = relayed > 0 ? 1e6 * cpu / relayed : 0;
    load.client_cpu_us_per_call = relayed > 0 ? 1e6 * f.client_cpu_seconds / relayed : 0;
    load.loaded_round_trip_us = percentile(f.round_trips_us, 0.5);
    load.pinned = placement.pinned;
    if (auto* rooms = dynamic_cast<RoomsTarget*>(&target)) {
        load.match_median_us = percentile(rooms->match_us, 0.5);
        load.match_p99_us = percentile(rooms->match_us, 0.99);
    }
    return load;
}

struct Flood {
    double delivered_per_second = 0;
    double p50_ms = 0;
    double p99_ms = 0;
    double max_ms = 0;
    std::size_t peak_queued_bytes = 0;
    long lost = 0;
    long misordered = 0;
};

// One flooded receiver: the latency of what reaches it, and the order.
struct Receiver {
    std::mutex mutex;
    int next_expected = 0;
    long received = 0;
    long misordered = 0;
    std::vector<double> latencies_ms;
};

// Every room's first member sends calls as fast as its connection takes them (at most 4
// waiting in the client), with no rate limit, for the load window; the second member reads.
// Latency is from the send to the arrival.
Flood run_flood(int threads, int room_count) {
    auto target = make_target(threads);
    Threads clients(client_threads);
    std::vector<Pair> pairs;
    for (int i = 0; i < room_count; ++i) {
        pairs.push_back(target->pair(clients.io, i % 4));
    }
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (auto& p : pairs) {
        auto& r = *receivers.emplace_back(std::make_unique<Receiver>());
        p.b.inbox->go_live([&r](std::string_view text) {
            const Call c = peek_call(text);
            if (c.name != "Flood") {
                return;
            }
            const double latency_ms = (now_us() - c.stamp_us) / 1000.0;
            std::lock_guard lock(r.mutex);
            r.misordered += c.seq != r.next_expected ? 1 : 0;
            r.next_expected = c.seq + 1;
            ++r.received;
            if (r.latencies_ms.size() < 20000) {
                r.latencies_ms.push_back(latency_ms);
            }
        });
    }
    std::vector<int> sent(pairs.size(), 0);
    const auto start = Clock::now();
    const auto end = start + load_window;
    while (Clock::now() < end) {
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            while (pairs[i].a.peer->queued() < 4) {
                pairs[i].a.peer->send(Json{
                    {"op", "rpc"}, {"view", 1}, {"name", "Flood"}, {"args", {sent[i]++, now_us()}}}
                                          .dump());
            }
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    long delivered_in_window = 0;
    for (auto& r : receivers) {
        std::lock_guard lock(r->mutex);
        delivered_in_window += r->received;
    }
    // What was sent comes home; what has not after 30 s is lost.
    const long total_sent = std::accumulate(sent.begin(), sent.end(), 0L);
    auto received = [&] {
        long total = 0;
        for (auto& r : receivers) {
            std::lock_guard lock(r->mutex);
            total += r->received;
        }
        return total;
    };
    const auto drain_end = Clock::now() + 30s;
    while (received() < total_sent && Clock::now() < drain_end) {
        std::this_thread::sleep_for(10ms);
    }
    Flood flood;
    std::vector<double> latencies;
    for (auto& r : receivers) {
        std::lock_guard lock(r->mutex);
        flood.misordered += r->misordered;
        latencies.insert(latencies.end(), r->latencies_ms.begin(), r->latencies_ms.end());
    }
    flood.lost = total_sent - received();
    flood.delivered_per_second = static_cast<double>(delivered_in_window) / wall;
    flood.p50_ms = percentile(latencies, 0.5);
    flood.p99_ms = percentile(latencies, 0.99);
    flood.max_ms = percentile(latencies, 1.0);
    flood.peak_queued_bytes = target->peak_queued_bytes();
    for (auto& p : pairs) {
        p.a.peer->close();
        p.b.peer->close();
    }
    return flood;
}

// Figures of the floor, kept so that each rooms figure is printed as a ratio to the floor
// measured in the same run.
struct Floors {
    double round_trip_us = 0;
    std::map<int, Load> load;           // by room count
    std::map<int, Load> load_each_call; // the same with a client that writes each call alone
    // RelayScaling's one-shard rows, by room count and client threads (0: growing).
    std::map<std::pair<int, std::int64_t>, Load> one_shard;
    Flood flood;
};
Floors& floors() {
    static Floors f;
    return f;
}

void CallRoundTrip(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const Latency r = run_latency(threads);
        state.counters["median_us"] = r.median_us;
        state.counters["p99_us"] = r.p99_us;
        state.counters["misordered"] = r.misordered;
        if (threads == 0) {
            floors().round_trip_us = r.median_us;
        }
        const double floor = floors().round_trip_us;
        fmt::print("{:>10} idle round trip over {} calls: median {:.1f} us ({:.2f}x floor), "
                   "p99 {:.1f} us, misordered {}\n",
                   label(threads), latency_calls, r.median_us,
                   floor > 0 ? r.median_us / floor : 0.0, r.p99_us, r.misordered);
    }
}

void count_load(benchmark::State& state, const Load& r) {
    state.counters["calls_per_s"] = r.calls_per_second;
    state.counters["server_cpu_share"] = r.server_cpu_share;
    state.counters["cpu_us_per_call"] = r.cpu_us_per_call;
    state.counters["client_cpu_us_per_call"] = r.client_cpu_us_per_call;
    state.counters["lost"] = static_cast<double>(r.lost);
    state.counters["misordered"] = static_cast<double>(r.misordered);
    state.counters["bad_rooms"] = r.bad_rooms;
}

double ratio(double value, double of) {
    return of > 0 ? value / of : 0.0;
}

// What every load row says after its speed: where the CPU went and what must be zero.
std::string cpu_and_checks(const Load& r, const Load* floor) {
    return fmt::format(
        "server CPU {:.0f}%, {:.2f} us per call ({:.2f}x floor); clients' CPU {:.0f}%, {:.2f} "
        "us per call ({:.2f}x the server's){}; lost {}, misordered {}, mixed-mode or "
        "over-full rooms {}",
        100.0 * r.server_cpu_share, r.cpu_us_per_call,
        ratio(r.cpu_us_per_call, floor ? floor->cpu_us_per_call : 0), 100.0 * r.client_cpu_share,
        r.client_cpu_us_per_call, ratio(r.client_cpu_us_per_call, r.cpu_us_per_call),
        r.pinned ? ", pinned apart" : "", r.lost, r.misordered, r.bad_rooms);
}

const Load* floor_for(int rooms) {
    return floors().load.contains(rooms) ? &floors().load[rooms] : nullptr;
}

// Threads of the load generator for a relay of `shards` threads: three for every four shards
// (a client costs 0.55-0.9x the relay's CPU per call), at least two, and at most half the
// cores, so that up to half the cores in shards each shard has a core of its own.
int load_clients_for(int shards) {
    return std::clamp((3 * shards + 3) / 4, 2, std::max(2, core_count() / 2));
}

// With a client that batches, and (each_call 1) with one that writes each call alone.
void RelayUnderLoad(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int rooms = static_cast<int>(state.range(1));
    const bool each_call = state.range(2) != 0;
    auto& floor_loads = each_call ? floors().load_each_call : floors().load;
    for (auto _ : state) {
        const auto target = make_target(threads);
        const Load r = run_load(*target, rooms, load_clients_for(threads), std::max(threads, 1),
                                {each_call, 0});
        count_load(state, r);
        if (threads == 0) {
            floor_loads[rooms] = r;
        }
        const Load* floor = floor_loads.contains(rooms) ? &floor_loads[rooms] : nullptr;
        fmt::print("{:>10} {:>4} rooms x {} in flight, {} client: {:.0f} relayed calls/s ({:.2f}x "
                   "floor), loaded round trip median {:.0f} us ({:.2f}x floor); {}\n",
                   label(threads), rooms, in_flight, each_call ? "each-call" : "batching",
                   r.calls_per_second,
                   ratio(r.calls_per_second, floor ? floor->calls_per_second : 0),
                   r.loaded_round_trip_us,
                   ratio(r.loaded_round_trip_us, floor ? floor->loaded_round_trip_us : 0),
                   cpu_and_checks(r, floor));
        if (threads > 0) {
            fmt::print("{:>10} {:>4} rooms: join + match of two clients median {:.0f} us, p99 "
                       "{:.0f} us\n",
                       label(threads), rooms, r.match_median_us, r.match_p99_us);
        }
    }
}

// Calls per second and server CPU per call against the number of independent relays.
void RelayShardCeiling(benchmark::State& state) {
    const int shards = static_cast<int>(state.range(0));
    const int rooms = static_cast<int>(state.range(1));
    for (auto _ : state) {
        ShardedRoomsTarget target(shards);
        const Load r = run_load(target, rooms, load_clients_for(shards), shards);
        count_load(state, r);
        const Load* floor = floor_for(rooms);
        fmt::print("{:>2} independent relays {:>4} rooms: {:.0f} relayed calls/s ({:.2f}x "
                   "floor); {}\n",
                   shards, rooms, r.calls_per_second,
                   ratio(r.calls_per_second, floor ? floor->calls_per_second : 0),
                   cpu_and_checks(r, floor));
    }
}

// Throughput against the relay's shard count, the load generator's threads growing with the
// shards (or as many as given). Each row is compared with the one-shard row of the same room count
// in the same run (the speed-up the shards give on this machine) and with the floor.
void RelayScaling(benchmark::State& state) {
    const int shards = static_cast<int>(state.range(0));
    const int rooms = static_cast<int>(state.range(1));
    const int clients =
        state.range(2) > 0 ? static_cast<int>(state.range(2)) : load_clients_for(shards);
    for (auto _ : state) {
        const auto target = make_target(shards);
        const Load r = run_load(*target, rooms, clients, shards);
        count_load(state, r);
        if (shards == 1) {
            floors().one_shard[{rooms, state.range(2)}] = r;
        }
        const Load& one = floors().one_shard[{rooms, state.range(2)}];
        const Load* floor = floor_for(rooms);
        fmt::print("{:>2} shards {:>4} rooms, {:>2} client threads: {:.0f} relayed calls/s "
                   "({:.2f}x one shard, {:.2f}x floor), {:.2f}x one shard's CPU per call; {}\n",
                   shards, rooms, clients, r.calls_per_second,
                   ratio(r.calls_per_second, one.calls_per_second),
                   ratio(r.calls_per_second, floor ? floor->calls_per_second : 0),
                   ratio(r.cpu_us_per_call, one.cpu_us_per_call), cpu_and_checks(r, floor));
    }
}

// The relay's default: one shard a core, as quorvel-server starts it.
int default_shards() {
    return core_count();
}

int rounds() {
    const char* env = std::getenv("QUORVEL_BENCH_ROUNDS");
    return env != nullptr ? std::max(1, std::atoi(env)) : 3;
}

// The cost curve from a light load to saturation: 2000 rooms calling at a fixed rate each
// (calls a second each room's caller starts, each answered, so the relay relays twice as
// many), or with every window full (rate 0), with a client that batches and one that writes
// each call alone, on the plain floor, one shard, four shards, the default, and the default's
// shards with connections spread over all of them (the placement before). Interleaved
// rounds: each round runs every client and target once, starting with another target each
// time, and every figure is given as a ratio to the floor and to one shard of its own round.
void RelayCostCurve(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    // Shard counts (0: the floor); -1: the default's shards with every new connection on the
    // shard with the fewest, as the relay placed them before it filled the fewest shards.
    constexpr int spread = -1;
    const std::vector<int> targets{0, 1, 4, default_shards(), spread};
    auto make = [](int shards) -> std::unique_ptr<Target> {
        if (shards != spread) {
            return make_target(shards);
        }
        auto relay_options = RoomsTarget::options();
        relay_options.shard_capacity = 0;
        return std::make_unique<RoomsTarget>(default_shards(), relay_options);
    };
    auto name = [](int shards) {
        return shards == 0        ? std::string("tcp floor")
               : shards == spread ? fmt::format("spread {}", default_shards())
               : shards == default_shards()
                   ? fmt::format("default {}", shards)
                   : fmt::format("{} shard{}", shards, shards == 1 ? "" : "s");
    };
    constexpr auto window = 2s;
    for (auto _ : state) {
        for (int round = 0; round < rounds(); ++round) {
            for (bool each_call : {false, true}) {
                std::map<int, Load> results;
                for (std::size_t k = 0; k < targets.size(); ++k) {
                    const int shards =
                        targets[(k + static_cast<std::size_t>(round)) % targets.size()];
                    const int threads = shards == spread ? default_shards() : shards;
                    const auto target = make(shards);
                    // At a fixed rate the clients are the same for every target: a thread
                    // for every 40 k relayed calls a second (at such rates each costs about
                    // as much in the clients as in the relay), at least two.
                    const int clients =
                        rate > 0 ? std::clamp(static_cast<int>(2.0 * rooms * rate / 40000.0), 2,
                                              std::max(2, core_count() / 2))
                                 : load_clients_for(threads);
                    results[shards] = run_load(*target, rooms, clients, std::max(threads, 1),
                                               {each_call, rate}, window);
                }
                const Load& floor = results[0];
                const Load& one = results[1];
                for (int shards : targets) {
                    const Load& r = results[shards];
                    fmt::print(
                        "round {} {:>4} rooms {} {} client, {:>9}: {:.0f} relayed calls/s, "
                        "{:.0f} k calls per server CPU-s ({:.2f}x floor, {:.2f}x one shard), "
                        "{:.2f} us per call ({:.2f}x floor, {:.2f}x one shard), round trip "
                        "median {:.0f} us; server CPU {:.0f}%, clients {:.2f} us per call; "
                        "lost {}, misordered {}, bad rooms {}\n",
                        round + 1, rooms,
                        rate > 0 ? fmt::format("at {:.0f} calls/s each,", rate)
                                 : std::string("saturated,"),
                        each_call ? "each-call" : "batching", name(shards), r.calls_per_second,
                        r.cpu_us_per_call > 0 ? 1e3 / r.cpu_us_per_call : 0.0,
                        ratio(floor.cpu_us_per_call, r.cpu_us_per_call),
                        ratio(one.cpu_us_per_call, r.cpu_us_per_call), r.cpu_us_per_call,
                        ratio(r.cpu_us_per_call, floor.cpu_us_per_call),
                        ratio(r.cpu_us_per_call, one.cpu_us_per_call), r.loaded_round_trip_us,
                        100.0 * r.server_cpu_share, r.client_cpu_us_per_call, r.lost, r.misordered,
                        r.bad_rooms);
                }
                std::fflush(stdout);
            }
        }
    }
}

void RelayFlood(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const Flood r = run_flood(threads, 200);
        state.counters["p50_ms"] = r.p50_ms;
        state.counters["p99_ms"] = r.p99_ms;
        state.counters["lost"] = static_cast<double>(r.lost);
        if (threads == 0) {
            floors().flood = r;
        }
        const double floor_p50 = floors().flood.p50_ms;
        fmt::print("{:>10}  200 rooms flooding: {:.0f} calls/s delivered, latency p50 {:.1f} ms "
                   "({:.2f}x floor), p99 {:.1f} ms, max {:.1f} ms; most queued for one "
                   "connection in the server {} bytes; lost {}, misordered {}\n",
                   label(threads), r.delivered_per_second, r.p50_ms,
                   floor_p50 > 0 ? r.p50_ms / floor_p50 : 0.0, r.p99_ms, r.max_ms,
                   r.peak_queued_bytes, r.lost, r.misordered);
    }
}

// The floor first, so that the rooms figures after it can be given as ratios.
BENCHMARK(CallRoundTrip)->ArgName("threads")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();
// The floor first for each room count and client.
void under_load_args(benchmark::internal::Benchmark* b) {
    const std::vector<std::pair<int, std::vector<int>>> rows{
        {200, {0, 1, 2, 4, 8}}, {1000, {0, 1}}, {2000, {0, 1, 4}}};
    for (const auto& [rooms, shard_counts] : rows) {
        for (int each_call : {0, 1}) {
            for (int shards : shard_counts) {
                b->Args({shards, rooms, each_call});
            }
        }
    }
}
BENCHMARK(RelayUnderLoad)
    ->ArgNames({"threads", "rooms", "each_call"})
    ->Apply(under_load_args)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(RelayShardCeiling)
    ->ArgNames({"shards", "rooms"})
    ->Args({1, 2000})
    ->Args({2, 2000})
    ->Args({4, 2000})
    ->Args({8, 2000})
    ->Iterations(1)
    ->UseRealTime();
// 1, 2, 4, 8 shards and the core count, at 200 and 2000 rooms, the clients growing with the
// shards; then, for the default's choice, the same load generator (half the cores) against
// shard counts up to the core count.
void scaling_args(benchmark::internal::Benchmark* b) {
    const int cores = core_count();
    for (int rooms : {200, 2000}) {
        for (int shards : {1, 2, 4, 8}) {
            b->Args({shards, rooms, 0});
        }
        if (cores > 8) {
            b->Args({cores, rooms, 0});
        }
    }
    for (int shards : {1, 2, 4, cores / 2, cores * 3 / 4, cores}) {
        b->Args({std::max(shards, 1), 2000, std::max(2, cores / 2)});
    }
}
BENCHMARK(RelayScaling)
    ->ArgNames({"shards", "rooms", "clients"})
    ->Apply(scaling_args)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(RelayCostCurve)
    ->ArgNames({"rooms", "rate"})
    ->Args({2000, 2})
    ->Args({2000, 10})
    ->Args({2000, 50})
    ->Args({2000, 0})
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(RelayFlood)->ArgName("threads")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

} // namespace
} // namespace rooms::bench

BENCHMARK_MAIN();
