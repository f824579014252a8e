/*
 * Runs a server binary as a child process and learns about it from the log file its standard error
 * goes to, one JSON object a line. The waiting methods poll that file and the child's state until
 * a deadline. `pid_` ties the methods together: it is positive while the child has not been reaped
 * and -1 afterwards or when the spawn failed, and the code that reaps sets it to -1, so no later
 * call signals or waits for a number the system may have given to another process.
 */
#include "tests/process/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

// Long enough for a server to create its schema and join its cluster on a loaded machine.
constexpr auto ready_bound = std::chrono::seconds(30);
constexpr auto poll_interval = std::chrono::milliseconds(10);

} // namespace

ServerProcess::ServerProcess(const std::filesystem::path& binary,
                             const std::vector<std::string>& args, std::filesystem::path log,
                             const std::filesystem::path& out)
    : log_(std::move(log)) {
    // `argv` points into these strings, so the vector must be complete before the pointers are
    // taken and must live until the spawn returns.
    std::vector<std::string> all{binary.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Truncating matters: a "listening" line left by an earlier process would give await_ready a
    // wrong port.
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed spawn does not throw; with `pid_` at -1 the waiting methods return false.
    if (::posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&files);
}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::await_ready(const std::string& event) {
    const auto deadline = std::chrono::steady_clock::now() + ready_bound;
    while (std::chrono::steady_clock::now() < deadline && !exited()) {
        // The whole log is read again in each round, so a line caught half written is skipped now
        // and parsed once complete.
        std::ifstream in(log_);
        bool seen = event.empty();
        for (std::string line; std::getline(in, line);) {
            // With exceptions turned off, text that isn't JSON gives a discarded value, which is
            // not an object.
            auto entry = nlohmann::json::parse(line, nullptr, false);
            if (!entry.is_object()) {
                continue;
            }
            const auto name = entry.value("event", "");
            if (name == "listening") {
                port_ = entry.value("port", static_cast<unsigned short>(0));
            }
            seen = seen || name == event;
        }
        if (port_ != 0 && seen) {
            return true;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    return false;
}

bool ServerProcess::await_log(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + ready_bound;
    while (std::chrono::steady_clock::now() < deadline) {
        // The text is looked for before the exit check, so a process that has already ended can
        // still match.
        if (log_text().find(text) != std::string::npos) {
            return true;
        }
        if (exited()) {
            return false;
        }
        std::this_thread::sleep_for(poll_interval);
    }
    return false;
}

// Blocks without a time limit. When exited() has already reaped the child, its status is gone and
// the answer is -1.
int ServerProcess::wait_for_exit() {
    int status = 0;
    const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::kill() {
    signal_and_reap(SIGKILL);
}

void ServerProcess::stop() {
    signal_and_reap(SIGTERM);
}

void ServerProcess::signal_and_reap(int signal) {
    // The guard is essential: kill with -1 would signal every process this user may signal. It
    // also makes stop() in the destructor harmless after kill().
    if (pid_ > 0) {
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool ServerProcess::exited() const {
    // WNOHANG makes waitpid return 0 while the child still runs.
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
    }
    return pid_ <= 0;
}

double ServerProcess::cpu_seconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name, in parentheses, may hold spaces: count the fields after it.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // The first field after the name is number 3; 14 and 15 are user and system time in clock
    // ticks. With 150 and 50 ticks at 100 a second the result is 2.0.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) {
            ticks += std::stod(field);
        }
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string ServerProcess::log_text() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ServerProcess::log_tail() const {
    auto all = log_text();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

} // namespace testing_support
