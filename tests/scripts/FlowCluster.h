#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace flow {

// A child process of the runner: started with an argument vector (no shell), as the user
// `nobody` when asked, and killed with SIGKILL when the runner dies, so that a runner stopped
// by a test timeout leaves no database or server behind.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& args, const std::filesystem::path& log,
          bool as_nobody = false);
    ~Child();
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;

    bool running() const { return pid_ > 0; }
    // Whether it exited already (then it is no longer running).
    bool exited();
    void kill_now();
    // SIGTERM, then SIGKILL after `grace_ms`.
    void stop(int grace_ms = 5000);
    // Its exit status once it exited (-1 for a signal), nullopt if it still runs after `limit`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
};

// What the flows of several server nodes play against: a throw-away PostgreSQL cluster
// (initdb and postgres in a temporary folder, on a free loopback port, no Unix socket, as
// `nobody` when the runner is root, since initdb refuses root), a throw-away redis-server,
// and quorvel-server nodes named "a" and "b" on both. Everything is stopped and its folder
// removed when this goes, also after a failure.
class FlowCluster {
public:
    // Why this machine cannot run the flow ("" when it can): no PostgreSQL, no redis-server,
    // or a server built without Redis.
    static std::string missing(const std::string& server_binary);

    // `remote_config`: the remote values the nodes serve ("" for none).
    FlowCluster(std::string server_binary, std::filesystem::path folder,
                std::filesystem::path remote_config);
    ~FlowCluster();
    FlowCluster(const FlowCluster&) = delete;
    FlowCluster& operator=(const FlowCluster&) = delete;

    // "" once every part runs; else what failed.
    const std::string& failure() const { return failure_; }
    // http://127.0.0.1:PORT of a node, "" for an unknown one.
    std::string url(const std::string& node) const;
    // SIGKILL, as a crashed machine; false for an unknown or already dead node.
    bool kill(const std::string& node);
    // The stored documents under "users/" (the online records), one JSON text each, read from
    // the shared database with psql; nullopt, with `error` set, when it cannot be read.
    std::optional<std::vector<std::string>> user_records(std::string& error) const;
    // The last lines every part logged, for the report of a failed flow.
    std::vector<std::string> logs() const;

    static const std::vector<std::string>& node_names();

private:
    bool start_postgres();
    bool start_redis();
    bool start_node(const std::string& name);

    std::string server_binary_;
    std::filesystem::path folder_;
    std::filesystem::path remote_config_;
    std::string failure_;
    Child postgres_;
    int postgres_port_ = 0;
    Child redis_;
    int redis_port_ = 0;
    std::map<std::string, Child> nodes_;
    std::map<std::string, int> node_ports_;
};

} // namespace flow
