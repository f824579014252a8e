#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cluster::bench {

// One real quorvel-server process on a loopback port the kernel picks, its log in a file.
// Started by the constructor, which waits for its "listening" line and then for `ready` (an
// event such as "cluster-joined", if not empty), and throws with the log's tail if the node
// exits or is not ready in time; stopped with SIGTERM by the destructor, as an operator stops
// a node.
class NodeProcess {
public:
    NodeProcess(const std::filesystem::path& binary, const std::vector<std::string>& args,
                const std::filesystem::path& log, const std::string& ready = {});
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    unsigned short port() const { return port_; }
    // CPU seconds (user and system) the process has used so far.
    double cpu_seconds() const;

private:
    void await_ready(const std::string& ready);
    std::string log_tail() const;

    std::filesystem::path log_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};

} // namespace cluster::bench
