#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// One real quorvel-server process (a server or an operator's command), its log (standard error) in
// a file and its standard output in another or nowhere. The port is read from the process's own
// "listening" log line, so nothing can take it between a pick here and the bind. Stopped with
// SIGTERM, as an operator stops a server, when it goes out of scope.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& binary, const std::vector<std::string>& args,
                  std::filesystem::path log, const std::filesystem::path& out = "/dev/null");
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Whether the process is listening (its port then known) and, when `event` is not empty,
    // has logged that event (a node of a cluster turns rooms connections away until it logged
    // "cluster-joined"); false when it exits first or is not ready within a bound long enough
    // for a loaded machine.
    bool await_ready(const std::string& event = {});
    // Whether `text` turns up in the log within the same bound (false if the process exits).
    bool await_log(const std::string& text) const;
    // Waits for a process that ends by itself (an operator's command): its exit status, or -1
    // when it did not exit normally.
    int wait_for_exit();
    // SIGKILL, as a machine that fails; then reaped.
    void kill();
    // SIGTERM; then reaped.
    void stop();

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    unsigned short port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // CPU seconds (user and system) the process has used so far.
    double cpu_seconds() const;
    std::string log_text() const;
    // The last 2000 characters of the log, for failure messages.
    std::string log_tail() const;

private:
    void signal_and_reap(int signal);
    // Reaps the process when it has exited by itself.
    bool exited() const;

    std::filesystem::path log_;
    mutable pid_t pid_ = -1;
    unsigned short port_ = 0;
};

} // namespace testing_support
