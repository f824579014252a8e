// Many online matches at once through one rooms relay, each speaking the game's calls as the
// game sends them: seats, players' data, ready, start, then marks and turn switches until the
// master gives the match away. Measured with the game's move checks on, against a floor of the
// same traffic through the same relay with the checks off (same run, same clients):
// moves a second, the move's round trip (a mark sent until the other player's answering
// switch arrives: two relay hops), the server threads' CPU per move and the memory of the
// process (server and clients together: the relay runs in it). A third run adds what the
// server does with results: signed-in players (a token in each hello), the lives of each
// seated account read from the store, and every match counted in both players' records in a
// SQLite store on a thread of its own, as the server's workers do, whose CPU is counted with
// the relay's; it is compared with the checks-on run.
//
//   build-release/bench/online/match_load_bench [MATCHES] [ROUNDS]   (200 and 3 by default)
#include "bench/rooms/WsBenchPeer.h"
#include "server/matches/LivesService.h"
#include "server/matches/MatchLedger.h"
#include "server/rooms/RoomListener.h"
#include "server/rooms/RoomServer.h"
#include "server/rooms/RoomServerThread.h"
#include "server/store/DatabaseLocation.h"
#include "server/store/Schema.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using namespace std::chrono_literals;
using rooms::bench::WsBenchPeer;

// 11 x 11 boards filled in row-major order alternate like a chessboard, so no one has six in a
// row before the sixth row: every match plays this many moves and the master then concedes.
constexpr int moves_per_match = 50;
constexpr int board_mode = 3; // 11 x 11

class ClientThreads {
public:
    explicit ClientThreads(int count) : work_(io.get_executor()) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] { io.run(); });
        }
    }
    ~ClientThreads() {
        work_.reset();
        io.stop();
        for (auto& t : threads_) {
            t.join();
        }
    }
    boost::asio::io_context io;

private:
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::vector<std::thread> threads_;
};

long rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

std::string rpc(const std::string& name, Json args) {
    return Json{{"op", "rpc"}, {"view", 1}, {"name", name}, {"args", std::move(args)}}.dump();
}

// One match: the master (actor 1, the first seat, moving first) and the guest (actor 2).
struct Match {
    std::shared_ptr<WsBenchPeer> peer[2];
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Json> setup_frames[2];
    bool live = false;
    int next_move = 0;
    Clock::time_point sent_at[2];
    std::vector<double> round_trips_us;
    int refused = 0;
    bool done = false;
};

struct Totals {
    std::atomic<long> moves{0};
    std::atomic<int> done{0};
    std::atomic<int> refused{0};
};

void send_move(Match& m, int side) {
    const int k = m.next_move;
    const int actor = side + 1;
    m.sent_at[side] = Clock::now();
    m.peer[side]->send(rpc("SetButton", {k, actor, actor}));
    m.peer[side]->send(rpc("SetTurn", {side == 0 ? 2 : 1}));
}

// What a side does with a frame once the match is set up; on a client network thread.
void on_frame(Match& m, int side, std::string_view text, Totals& totals) {
    if (text.find("\"op\":\"error\"") != std::string_view::npos) {
        std::lock_guard lock(m.mutex);
        ++m.refused;
        totals.refused.fetch_add(1);
        return;
    }
    const bool set_turn = text.find("\"name\":\"SetTurn\"") != std::string_view::npos;
    const bool ready = text.find("\"name\":\"SetPlayerReadyRPC\"") != std::string_view::npos;
    std::lock_guard lock(m.mutex);
    if (ready && side == 0) {
        // Both ready: the master starts, and moves first.
        m.peer[0]->send(rpc("StartGame", Json::array()));
        send_move(m, 0);
        return;
    }
    if (!set_turn) {
        return;
    }
    // The other player's switch answers this side's last mark.
    if (m.next_move > 0 && m.round_trips_us.size() < 64) {
        m.round_trips_us.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - m.sent_at[side]).count());
    }
    ++m.next_move;
    totals.moves.fetch_add(1, std::memory_order_relaxed);
    if (m.next_move < moves_per_match) {
        send_move(m, side);
        return;
    }
    // The guest makes the last move (an odd count); the master's answer is the concession.
    if (side == 0 && !m.done) {
        m.peer[0]->send(rpc("HandlePlayerWonRPC", {2}));
        m.done = true;
        totals.done.fetch_add(1);
    }
}

Json expect(Match& m, int side, const std::string& op) {
    std::unique_lock lock(m.mutex);
    const auto deadline = Clock::now() + 10s;
    while (true) {
        auto& q = m.setup_frames[side];
        while (!q.empty()) {
            Json f = std::move(q.front());
            q.pop_front();
            if (f.value("op", "") == op) {
                return f;
            }
        }
        if (m.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            throw std::runtime_error("bench: no " + op);
        }
    }
}

// The server's side of the results: a thread that counts each match in a SQLite store with
// the server's own ledger.
class Recorder {
public:
    explicit Recorder(const std::filesystem::path& file)
        : db_(server::open_database(file.string())) {
        server::migrate(*db_);
        thread_ = std::thread([this] { count(); });
    }
    ~Recorder() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void add(rooms::MatchResult result) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(result));
        changed_.notify_all();
    }
    // Waits (at most 30 s) until `n` matches were counted; the thread's CPU seconds so far.
    double wait_for(int n) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 30s, [&] { return counted_ >= n; });
        return cpu_;
    }
    int counted() {
        std::lock_guard lock(mutex_);
        return counted_;
    }

private:
    void count() {
        server::MatchLedger ledger(*db_, [] { return std::int64_t{0}; });
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            auto result = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            const bool counted = ledger.record(result);
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            lock.lock();
            counted_ += counted ? 1 : 0;
            cpu_ = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
            changed_.notify_all();
        }
    }

    std::unique_ptr<server::Database> db_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<rooms::MatchResult> queue_;
    int counted_ = 0;
    double cpu_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

struct Result {
    double moves_per_second = 0;
    double cpu_us_per_move = 0;
    double rtt_median_us = 0;
    double rtt_p99_us = 0;
    double rss_peak_mib = 0;
    int refused = 0;
    int unfinished = 0;
    int uncounted = 0; // matches whose result the store did not count, with results on
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

enum class Mode { Floor, Checks, Results };

Result run(Mode mode, int matches) {
    rooms::RoomServerOptions options;
    options.messages_per_second = 1e9;
    options.message_burst = 1e9;
    // Every client connects from 127.0.0.1.
    options.max_connections_per_address = options.max_connections;
    options.max_rooms_per_address = options.max_rooms;
    options.game_rules = mode != Mode::Floor;
    const auto store = std::filesystem::temp_directory_path() /
                       fmt::format("match_load_bench_{}.db", static_cast<long>(::getpid()));
    std::unique_ptr<Recorder> recorder;
    // The relay's own connection to the store, for the lives it asks of each seated account.
    std::unique_ptr<server::Database> lives_reader;
    if (mode == Mode::Results) {
        std::filesystem::remove(store);
        recorder = std::make_unique<Recorder>(store);
        // A token is its account here; the server looks tokens up in its store, once a hello.
        options.account_of_token = [](const std::string& token) {
            return std::optional<std::string>("uid-" + token);
        };
        options.record_result = [r = recorder.get()](rooms::MatchResult result) {
            r->add(std::move(result));
        };
        lives_reader = server::open_database(store.string());
        options.lives_wait = [db = lives_reader.get()](const std::string& uid) {
            const auto wait = server::LivesService::lives_wait_ms(*db, uid, 0);
            return wait ? std::optional(std::chrono::milliseconds(*wait)) : std::nullopt;
        };
    }
    rooms::RoomServerThread server(options, 1);
    rooms::RoomListener listener(
        server.io_context(), server.server(),
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    ClientThreads clients(2);
    Totals totals;
    std::vector<std::unique_ptr<Match>> all;
    for (int i = 0; i < matches; ++i) {
        Match& m = *all.emplace_back(std::make_unique<Match>());
        for (int side = 0; side < 2; ++side) {
            m.peer[side] = std::make_shared<WsBenchPeer>(clients.io, listener.port());
            m.peer[side]->start([&m, side, &totals](std::string_view text) {
                {
                    std::lock_guard lock(m.mutex);
                    if (!m.live) {
                        m.setup_frames[side].push_back(Json::parse(text, nullptr, false));
                        m.changed.notify_all();
                        return;
                    }
                }
                on_frame(m, side, text, totals);
            });
            Json hello{{"op", "hello"}, {"app", "quorvel"}, {"version", "bench"}};
            if (mode == Mode::Results) {
                hello["token"] = fmt::format("{}-{}", i, side);
            }
            m.peer[side]->send(hello.dump());
            expect(m, side, "welcome");
        }
        m.peer[0]->send(Json{
            {"op", "create"},
            {"max_players", 2},
            {"props", {{"GameMode", board_mode}}},
            {"lobby",
             {"GameMode"}}}.dump());
        expect(m, 0, "joined");
        m.peer[1]->send(
            Json{{"op", "join_random"}, {"filter", {{"GameMode", board_mode}}}, {"max_players", 2}}
                .dump());
        expect(m, 1, "joined");
        expect(m, 0, "player_entered");
        // Seated, both players' data and the guest ready, each heard before the next that
        // depends on it.
        m.peer[0]->send(rpc("SetPlayersRPC", {1, 2}));
        m.peer[0]->send(rpc("ShowJoinInfoRPC", {2}));
        m.peer[0]->send(rpc("SetMPPlayerData", {1, "master", 1000, ""}));
        m.peer[0]->send(rpc("SetPlayerReadyRPC", {1}));
        expect(m, 1, "rpc");
        m.peer[1]->send(rpc("SetMPPlayerData", {2, "guest", 1000, ""}));
    }
    const double cpu_start = server.cpu_seconds();
    const auto start = Clock::now();
    for (auto& m : all) {
        {
            std::lock_guard lock(m->mutex);
            m->live = true;
        }
        m->peer[1]->send(rpc("SetPlayerReadyRPC", {2}));
    }
    long rss_peak = rss_kib();
    const auto deadline = start + 60s;
    while (totals.done.load() < matches && Clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
        rss_peak = std::max(rss_peak, rss_kib());
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = server.cpu_seconds() - cpu_start;
    int uncounted = 0;
    if (recorder) {
        cpu += recorder->wait_for(matches);
        uncounted = matches - recorder->counted();
    }
    Result r;
    std::vector<double> rtts;
    for (auto& m : all) {
        std::lock_guard lock(m->mutex);
        rtts.insert(rtts.end(), m->round_trips_us.begin(), m->round_trips_us.end());
    }
    const auto moves = static_cast<double>(totals.moves.load());
    r.moves_per_second = moves / wall;
    r.cpu_us_per_move = moves > 0 ? 1e6 * cpu / moves : 0;
    r.rtt_median_us = percentile(rtts, 0.5);
    r.rtt_p99_us = percentile(rtts, 0.99);
    r.rss_peak_mib = static_cast<double>(rss_peak) / 1024.0;
    r.refused = totals.refused.load();
    r.unfinished = matches - totals.done.load();
    r.uncounted = uncounted;
    for (auto& m : all) {
        for (auto& p : m->peer) {
            p->close();
        }
    }
    recorder.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(store.string() + suffix);
    }
    return r;
}

double median(std::vector<double> v) {
    return percentile(std::move(v), 0.5);
}

} // namespace

int main(int argc, char** argv) {
    const int matches = argc > 1 ? std::max(1, std::min(2000, std::atoi(argv[1]))) : 200;
    const int rounds = argc > 2 ? std::max(1, std::min(20, std::atoi(argv[2]))) : 3;
    std::vector<Result> with, floor, results;
    for (int i = 0; i < rounds; ++i) {
        floor.push_back(run(Mode::Floor, matches));
        // Results on and off take turns going first, so that neither always runs on the
        // heels of the other.
        if (i % 2 == 0) {
            with.push_back(run(Mode::Checks, matches));
            results.push_back(run(Mode::Results, matches));
        } else {
            results.push_back(run(Mode::Results, matches));
            with.push_back(run(Mode::Checks, matches));
        }
    }
    auto field = [](const std::vector<Result>& rs, double Result::*f) {
        std::vector<double> v;
        for (const auto& r : rs) {
            v.push_back(r.*f);
        }
        return median(v);
    };
    std::printf("%d simultaneous 11x11 matches of %d moves, medians of %d rounds\n", matches,
                moves_per_match, rounds);
    std::printf("%-22s %14s %14s %10s %14s %10s\n", "", "checks on", "floor (off)", "ratio",
                "results on", "/ checks");
    for (auto [label, f] : {std::pair{"moves per second", &Result::moves_per_second},
                            {"server CPU us / move", &Result::cpu_us_per_move},
                            {"move round trip p50 us", &Result::rtt_median_us},
                            {"move round trip p99 us", &Result::rtt_p99_us},
                            {"process RSS peak MiB", &Result::rss_peak_mib}}) {
        const double a = field(with, f);
        const double b = field(floor, f);
        const double c = field(results, f);
        std::printf("%-22s %14.1f %14.1f %10.2f %14.1f %10.2f\n", label, a, b, b > 0 ? a / b : 0.0,
                    c, a > 0 ? c / a : 0.0);
    }
    // The same round's pair shares the machine's state of the moment: its ratio moves less.
    std::vector<double> paired;
    std::printf("server CPU per move, results on / checks on, round by round:");
    for (int i = 0; i < rounds; ++i) {
        paired.push_back(results[i].cpu_us_per_move / with[i].cpu_us_per_move);
        std::printf(" %.2f", paired.back());
    }
    std::printf("; median %.2f\n", median(paired));
    int refused = 0;
    int unfinished = 0;
    int uncounted = 0;
    for (const auto* rs : {&with, &floor, &results}) {
        for (const auto& r : *rs) {
            unfinished += r.unfinished;
            refused += rs == &floor ? 0 : r.refused;
            uncounted += r.uncounted;
        }
    }
    std::printf("refused honest calls: %d, unfinished matches: %d, uncounted results: %d\n",
                refused, unfinished, uncounted);
    return refused == 0 && unfinished == 0 && uncounted == 0 ? 0 : 1;
}
