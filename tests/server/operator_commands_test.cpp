// The operator's commands on the SQLite database of a running quorvel-server, under a stream of
// writes: the server is then killed (SIGKILL, as a machine that fails) and every write it
// acknowledged must be in the database.
#include "server/store/SqliteDb.h"
#include "tests/process/ServerProcess.h"
#include "tests/server/support/TestServer.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::post;

// A file that cannot be opened reads as an empty string, so a search for expected text fails
// instead of throwing.
std::string read_all(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit status of quorvel-server run with `args`, or -1 when it did not end by itself.
int run(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    // ServerProcess takes the error file before the output file, the reverse of the order here.
    return testing_support::ServerProcess(QUORVEL_SERVER_BINARY, args, err, out).wait_for_exit();
}

// The files of `dir` that process `pid` holds open although they were removed.
std::vector<std::string> deleted_files_held(pid_t pid, const fs::path& dir) {
    // Linux lists each open descriptor as a link under /proc and adds " (deleted)" to the target
    // once the file is unlinked. Writes to such a file still succeed but are gone when the process
    // ends, even though they were acknowledged. If the directory cannot be opened, the loop is
    // empty and the result looks the same as nothing held.
    std::vector<std::string> held;
    std::error_code ignored;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
        auto target = fs::read_symlink(fd.path(), ignored).string();
        if (target.starts_with(dir.string()) && target.ends_with(" (deleted)")) {
            held.push_back(target);
        }
    }
    return held;
}

// Analytics events sent one a request from a thread of its own; the ids of those the server
// acknowledged as stored.
class EventStream {
public:
    // The thread starts in the initializer list and uses the other members at once, so thread_ has
    // to stay the last member declared.
    EventStream(unsigned short port, std::string token)
        : port_(port), token_(std::move(token)), thread_([this] { send(); }) {}
    ~EventStream() { finish(); }

    // Joining lets a request in flight finish, so its acknowledgement is in the set on return. A
    // second call, as from the destructor, finds nothing left to join.
    void finish() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // Waits until `count` more events have been acknowledged.
    void await_more(std::size_t count) {
        // The target counts from now, not from the start. After 2000 naps of 5 ms, about 10
        // seconds, the wait gives up without an error, so the caller has to check the count.
        const auto target = acknowledged().size() + count;
        for (int i = 0; i < 2000 && acknowledged().size() < target; ++i) {
            std::this_thread::sleep_for(5ms);
        }
    }
    // Returns a copy made under the mutex, so a caller can walk it while the thread goes on
    // inserting.
    std::set<std::string> acknowledged() {
        std::lock_guard lock(mutex_);
        return acknowledged_;
    }

private:
    void send() {
        for (int n = 0; !stop_; ++n) {
            char id[24];
            // Each pass has its own number, as in stream000007, so the size of the set is the
            // number of events acknowledged. The id of a failed request is not sent again.
            std::snprintf(id, sizeof id, "stream%06d", n);
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            nlohmann::ordered_json event{{"service", "analytics"},
                                         {"kind", "event"},
                                         {"name", "stream"},
                                         {"id", id},
                                         {"time", now},
                                         {"device", "device-one"},
                                         {"session", "launch-one"}};
            auto reply = post(port_, "/v1/analytics/events", {{"events", {event}}}, token_);
            // A reply without "stored" counts as 0. An id left out here proves nothing, since its
            // event may still have reached the database.
            if (reply.status == 200 && reply.body.value("stored", 0) == 1) {
                std::lock_guard lock(mutex_);
                acknowledged_.insert(id);
            }
            // 600 requests a minute is the most one address may send.
            std::this_thread::sleep_for(100ms);
        }
    }

    unsigned short port_;
    std::string token_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::set<std::string> acknowledged_;
    std::thread thread_;
};

TEST(OperatorCommands, BesideARunningServerTheyLoseNoAcknowledgedWriteWhenItIsKilled) {
    testing_support::TempDir dir;
    const auto db = (dir.path() / "quorvel.db").string();
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(dir.path() / "remote-config.json") << "{}";
    std::ofstream(dir.path() / "ad.json")
        << R"({"format": "interstitial", "title": "Try the nine boards"})";

    const auto log = dir.path() / "server.log";
    // Port 0 lets the system choose a free port, so the port is asked for after await_ready().
    testing_support::ServerProcess running(QUORVEL_SERVER_BINARY,
                                           {"--listen", "127.0.0.1:0", "--db", db}, log,
                                           dir.path() / "server.out");
    ASSERT_TRUE(running.await_ready()) << running.log_tail();
    const auto server_port = running.port();

    auto signed_up = post(server_port, "/v1/auth/signup",
                          {{"email", "op@example.com"}, {"password", "secret1"}});
    ASSERT_EQ(signed_up.status, 200) << signed_up.body.dump();
    // Declared after the server process, so on an early return the stream is stopped and joined
    // first.
    EventStream stream(server_port, signed_up.body["token"]);
    stream.await_more(3);

    const auto out = dir.path() / "out";
    const auto err = dir.path() / "err";
    struct Command {
        std::vector<std::string> args;
        const char* prints;
    };
    // The order matters: "ads list" looks for the title that "ads add" has just stored.
    for (const auto& command : std::vector<Command>{
             {{"report", "--db", db}, "Events per day"},
             {{"events", "--db", db}, "event: stream"},
             {{"ads", "add", (dir.path() / "ad.json").string(), "--db", db}, "added advertisement"},
             {{"ads", "list", "--db", db}, "Try the nine boards"}}) {
        EXPECT_EQ(run(command.args, out, err), 0) << command.args[0] << ": " << read_all(err);
        EXPECT_NE(read_all(out).find(command.prints), std::string::npos)
            << command.args[0] << ": " << read_all(out);
        EXPECT_EQ(deleted_files_held(running.pid(), dir.path()), std::vector<std::string>{})
            << "after " << command.args[0];
        // Events written after a command has come and gone are the ones it could have put at risk,
        // so two more are awaited each time.
        stream.await_more(2);
    }
    // Finishing before the kill leaves no request half answered, and the set no longer changes.
    stream.finish();

    running.kill();
    const auto acknowledged = stream.acknowledged();
    // Three before the commands and two after each of the four make 11, which also catches a wait
    // that gave up.
    ASSERT_GE(acknowledged.size(), 11U);
    server::SqliteDb after(db);
    auto rows = after.prepare("SELECT event_id FROM events WHERE name = 'stream'");
    std::set<std::string> stored;
    while (rows.step()) {
        stored.insert(rows.text(0));
    }
    std::vector<std::string> lost;
    for (const auto& id : acknowledged) {
        // The check goes one way: an event stored without an acknowledgement is allowed.
        if (!stored.count(id)) {
            lost.push_back(id);
        }
    }
    // The message is evaluated on failure alone, so lost.front() is not reached when the list is
    // empty.
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << acknowledged.size()
                              << " acknowledged events lost, the first " << lost.front();
    auto ads = after.prepare("SELECT COUNT(*) FROM house_ads");
    ads.step();
    // The ad was written by a separate process while the server ran, and it has to survive the
    // kill as well.
    EXPECT_EQ(ads.integer(0), 1);
}

} // namespace
