// The rooms relay on loopback against a plain TCP relay taking the same path (the floor):
// round-trip latency of a remote call A -> server -> B -> server -> A on an idle server, and
// relayed calls per second and per server CPU-second with 200 rooms of two clients and 8 calls
// in flight per room. Every run also counts lost and misordered calls and mixed-mode or
// over-full rooms, which must all be zero.
#include "bench/rooms/TcpBenchPeer.h"
#include "bench/rooms/TcpRelay.h"
#include "bench/rooms/WsBenchPeer.h"
#include "server/rooms/RoomListener.h"
#include "server/rooms/RoomServer.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <boost/asio/executor_work_guard.hpp>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <fmt/format.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rooms::bench {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int latency_calls = 2000;
constexpr int room_count = 200;
constexpr int in_flight = 8;
constexpr auto load_window = 3s;

// An io_context on threads of its own.
class Threads {
public:
    explicit Threads(int count) : work_(io.get_executor()) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] { io.run(); });
        }
    }
    ~Threads() {
        work_.reset();
        io.stop();
        for (auto& t : threads_) {
            t.join();
        }
    }
    // CPU seconds the first thread has used.
    double cpu_seconds() {
        clockid_t clock{};
        pthread_getcpuclockid(threads_.front().native_handle(), &clock);
        timespec ts{};
        clock_gettime(clock, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
    boost::asio::io_context io;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

// Frames of one peer: queued while the pair is set up, then handed to the live handler.
class Inbox {
public:
    void push(std::string_view text) {
        Json frame = Json::parse(text, nullptr, false);
        std::unique_lock lock(mutex_);
        if (live_) {
            auto live = live_;
            lock.unlock();
            live(frame);
            return;
        }
        frames_.push_back(std::move(frame));
        changed_.notify_all();
    }
    Json expect(const std::string& op) {
        std::unique_lock lock(mutex_);
        const auto deadline = Clock::now() + 5s;
        while (true) {
            while (!frames_.empty()) {
                Json f = std::move(frames_.front());
                frames_.pop_front();
                if (f.value("op", "") == op) {
                    return f;
                }
            }
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
                throw std::runtime_error("bench: no " + op);
            }
        }
    }
    void go_live(std::function<void(const Json&)> live) {
        std::lock_guard lock(mutex_);
        live_ = std::move(live);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Json> frames_;
    std::function<void(const Json&)> live_;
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

// The server under test and how clients reach it.
class Target {
public:
    virtual ~Target() = default;
    virtual Pair pair(boost::asio::io_context& clients, int mode) = 0;
    virtual int violations(boost::asio::io_context&) { return 0; }
    Threads server{1};
};

class RoomsTarget final : public Target {
public:
    RoomsTarget() {
        RoomServerOptions options;
        options.messages_per_second = 1e9;
        options.message_burst = 1e9;
        rooms_ = std::make_unique<RoomServer>(server.io, options);
        listener_ = std::make_unique<RoomListener>(
            server.io, *rooms_,
            boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    }
    ~RoomsTarget() override {
        listener_.reset();
        rooms_.reset();
    }

    Pair pair(boost::asio::io_context& clients, int mode) override {
        Pair p{connect(clients), connect(clients)};
        p.a.peer->send(Json{
            {"op", "create"},
            {"max_players", 2},
            {"props", {{"GameMode", mode}}},
            {"lobby",
             {"GameMode"}}}.dump());
        p.a.inbox->expect("joined");
        p.b.peer->send(
            Json{{"op", "join_random"}, {"filter", {{"GameMode", mode}}}, {"max_players", 2}}
                .dump());
        const Json joined = p.b.inbox->expect("joined");
        if (joined["props"]["GameMode"] != mode || joined["members"].size() != 2) {
            ++bad_rooms_;
        }
        p.a.inbox->expect("player_entered");
        return p;
    }

    // Mixed-mode or over-full rooms: what the pairs saw, and a join that must now fail.
    int violations(boost::asio::io_context& clients) override {
        int bad = bad_rooms_;
        for (int mode = 0; mode < 4; ++mode) {
            Endpoint probe = connect(clients);
            probe.peer->send(
                Json{{"op", "join_random"}, {"filter", {{"GameMode", mode}}}, {"max_players", 2}}
                    .dump());
            probe.inbox->expect("join_failed");
            probe.peer->close();
        }
        return bad;
    }

private:
    Endpoint connect(boost::asio::io_context& clients) {
        Endpoint e{std::make_shared<WsBenchPeer>(clients, listener_->port())};
        e.start();
        e.peer->send(Json{{"op", "hello"}, {"app", "quorvel"}, {"version", "bench"}}.dump());
        e.inbox->expect("welcome");
        return e;
    }

    std::unique_ptr<RoomServer> rooms_;
    std::unique_ptr<RoomListener> listener_;
    int bad_rooms_ = 0;
};

class TcpTarget final : public Target {
public:
    TcpTarget() : relay_(std::make_unique<TcpRelay>(server.io)) {}
    ~TcpTarget() override { relay_.reset(); }
    Pair pair(boost::asio::io_context& clients, int) override {
        Pair p{{std::make_shared<TcpBenchPeer>(clients, relay_->port())},
               {std::make_shared<TcpBenchPeer>(clients, relay_->port())}};
        p.a.start();
        p.b.start();
        return p;
    }

private:
    std::unique_ptr<TcpRelay> relay_;
};

std::unique_ptr<Target> make_target(bool tcp_floor) {
    if (tcp_floor) {
        return std::make_unique<TcpTarget>();
    }
    return std::make_unique<RoomsTarget>();
}

std::string call(const char* name, int seq) {
    return Json{{"op", "rpc"}, {"view", 1}, {"name", name}, {"args", {seq}}}.dump();
}

// B answers every Ping with a Pong carrying the same sequence number.
void echo(Pair& p) {
    p.b.inbox->go_live([weak = std::weak_ptr<BenchPeer>(p.b.peer)](const Json& f) {
        auto peer = weak.lock();
        if (peer && f.value("name", "") == "Ping") {
            peer->send(call("Pong", f["args"][0].get<int>()));
        }
    });
}

struct Latency {
    double median_us = 0;
    double p99_us = 0;
    int misordered = 0;
};

Latency run_latency(bool tcp_floor) {
    auto target = make_target(tcp_floor);
    Threads clients(1);
    Pair p = target->pair(clients.io, 0);
    echo(p);
    std::vector<double> samples;
    samples.reserve(latency_calls);
    std::mutex mutex;
    std::condition_variable done;
    Clock::time_point sent = Clock::now();
    int misordered = 0;
    p.a.inbox->go_live([&](const Json& f) {
        if (f.value("name", "") != "Pong") {
            return;
        }
        const auto now = Clock::now();
        std::lock_guard lock(mutex);
        const int seq = f["args"][0].get<int>();
        misordered += seq != static_cast<int>(samples.size()) ? 1 : 0;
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
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100], misordered};
}

struct Load {
    double calls_per_second = 0;
    double server_cpu_share = 0;
    double calls_per_cpu_second = 0;
    long lost = 0;
    long misordered = 0;
    int bad_rooms = 0;
};

// One room's caller: keeps `in_flight` pings out and checks that pongs come back in order.
struct Caller {
    std::mutex mutex;
    int next_to_send = 0;
    int next_expected = 0;
    long misordered = 0;
};

Load run_load(bool tcp_floor) {
    auto target = make_target(tcp_floor);
    Threads clients(3);
    std::vector<Pair> pairs;
    for (int i = 0; i < room_count; ++i) {
        pairs.push_back(target->pair(clients.io, i % 4));
    }
    std::atomic<bool> stop{false};
    std::atomic<long> pongs{0};
    std::vector<std::unique_ptr<Caller>> callers;
    for (auto& p : pairs) {
        echo(p);
        auto& c = *callers.emplace_back(std::make_unique<Caller>());
        p.a.inbox->go_live(
            [&c, &stop, &pongs, weak = std::weak_ptr<BenchPeer>(p.a.peer)](const Json& f) {
                auto peer = weak.lock();
                if (!peer || f.value("name", "") != "Pong") {
                    return;
                }
                pongs.fetch_add(1, std::memory_order_relaxed);
                std::lock_guard lock(c.mutex);
                c.misordered += f["args"][0].get<int>() != c.next_expected ? 1 : 0;
                ++c.next_expected;
                if (!stop.load(std::memory_order_relaxed)) {
                    peer->send(call("Ping", c.next_to_send++));
                }
            });
    }
    const double cpu_start = target->server.cpu_seconds();
    const auto start = Clock::now();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        std::lock_guard lock(callers[i]->mutex);
        for (int k = 0; k < in_flight; ++k) {
            pairs[i].a.peer->send(call("Ping", callers[i]->next_to_send++));
        }
    }
    std::this_thread::sleep_for(load_window);
    stop = true;
    const long counted = pongs.load();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = target->server.cpu_seconds() - cpu_start;
    // The calls still in flight come home; what has not after 30 s is lost.
    const auto drain_end = Clock::now() + 30s;
    auto in_flight_left = [&] {
        long left = 0;
        for (auto& c : callers) {
            std::lock_guard lock(c->mutex);
            left += c->next_to_send - c->next_expected;
        }
        return left;
    };
    while (in_flight_left() > 0 && Clock::now() < drain_end) {
        std::this_thread::sleep_for(10ms);
    }

    Load load;
    for (auto& c : callers) {
        std::lock_guard lock(c->mutex);
        load.lost += c->next_to_send - c->next_expected;
        load.misordered += c->misordered;
    }
    load.bad_rooms = target->violations(clients.io);
    load.calls_per_second = 2.0 * static_cast<double>(counted) / wall; // ping and pong
    load.server_cpu_share = cpu / wall;
    load.calls_per_cpu_second = 2.0 * static_cast<double>(counted) / cpu;
    for (auto& p : pairs) {
        p.a.peer->close();
        p.b.peer->close();
    }
    return load;
}

void CallRoundTrip(benchmark::State& state) {
    const bool tcp_floor = state.range(0) != 0;
    for (auto _ : state) {
        const Latency r = run_latency(tcp_floor);
        state.counters["median_us"] = r.median_us;
        state.counters["p99_us"] = r.p99_us;
        state.counters["misordered"] = r.misordered;
        fmt::print("{:>10} round trip over {} calls: median {:.1f} us, p99 {:.1f} us, "
                   "misordered {}\n",
                   tcp_floor ? "tcp floor" : "rooms", latency_calls, r.median_us, r.p99_us,
                   r.misordered);
    }
}

void RelayUnderLoad(benchmark::State& state) {
    const bool tcp_floor = state.range(0) != 0;
    for (auto _ : state) {
        const Load r = run_load(tcp_floor);
        state.counters["calls_per_s"] = r.calls_per_second;
        state.counters["server_cpu_share"] = r.server_cpu_share;
        state.counters["calls_per_cpu_s"] = r.calls_per_cpu_second;
        state.counters["lost"] = static_cast<double>(r.lost);
        state.counters["misordered"] = static_cast<double>(r.misordered);
        state.counters["bad_rooms"] = r.bad_rooms;
        fmt::print("{:>10} {} rooms x {} in flight: {:.0f} relayed calls/s, server CPU {:.0f}%, "
                   "{:.0f} calls per server CPU-second; lost {}, misordered {}, mixed-mode or "
                   "over-full rooms {}\n",
                   tcp_floor ? "tcp floor" : "rooms", room_count, in_flight, r.calls_per_second,
                   100.0 * r.server_cpu_share, r.calls_per_cpu_second, r.lost, r.misordered,
                   r.bad_rooms);
    }
}

BENCHMARK(CallRoundTrip)->ArgName("tcp_floor")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();
BENCHMARK(RelayUnderLoad)->ArgName("tcp_floor")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime();

} // namespace
} // namespace rooms::bench

BENCHMARK_MAIN();
