/*
 * Brings up a private cluster on loopback ports: a PostgreSQL, a Redis and the server nodes that
 * use both. The constructor starts them in that order, since a node is given the addresses of the
 * other two, and stops at the first failure with the reason in failure_. Each start takes a free
 * port, launches a process and polls until it is ready, with up to three attempts. Child owns one
 * process and reaps it. Data and logs live under one folder, from which failures are explained and
 * which goes away with the cluster.
 */
#include "FlowCluster.h"

#include "tests/support/FreePort.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <optional>
#include <pwd.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace flow {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Every wait for a part to come up ends after this long: a flow never hangs on its set-up.
constexpr auto start_limit = 30s;

struct Identity {
    uid_t uid = 0;
    gid_t gid = 0;
};

// Systems without a user of that name get the customary ids 65534.
Identity nobody() {
    const passwd* user = ::getpwnam("nobody");
    return user ? Identity{user->pw_uid, user->pw_gid} : Identity{65534, 65534};
}

bool running_as_root() {
    return ::geteuid() == 0;
}

std::string pg_bin() {
    // The variable replaces the search: if it names a folder without initdb, the result is empty
    // and the installed versions are not tried.
    if (const char* set = std::getenv("QUORVEL_PG_BIN")) {
        return fs::exists(fs::path(set) / "initdb") ? set : "";
    }
    std::string best;
    std::error_code ec;
    // With the error code, a missing folder gives no entries instead of an exception. Among
    // several versions the greatest path as text wins, so 17 comes before 16.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "postgres") && bin.string() > best) {
            best = bin.string();
        }
    }
    return best;
}

std::string redis_binary() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
        if (::access(path, X_OK) == 0) {
            return path;
        }
    }
    return "";
}

// Whether a redis-server answers PING on the port.
bool redis_answers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // 200000 microseconds, so that a server which accepts but stays silent holds up one poll for
    // 0.2 s and not for good.
    timeval timeout{0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool ok = fd >= 0 &&
              ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::send(fd, "PING\r\n", 6, MSG_NOSIGNAL) == 6;
    char answer[8] = {};
    // The answer may come in pieces, so the call waits for all five bytes; the line end after
    // +PONG is left unread.
    ok = ok && ::recv(fd, answer, 5, MSG_WAITALL) == 5 && std::string(answer, 5) == "+PONG";
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

// A file that cannot be opened gives an empty text, so polling a log that does not exist yet just
// finds nothing.
std::string file_text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls `ready` until it holds, `child` exits or the start limit passes.
template <class Ready>
bool wait_until_ready(Child& child, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + start_limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            return true;
        }
        // A process that died will not become ready, so the caller can retry at once instead of
        // sitting out the 30 s.
        if (child.exited()) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

} // namespace

// Everything that allocates or looks up a user is done before the fork. Another thread may hold
// the allocator's lock at that moment, and in the child nobody would ever release it.
Child::Child(const std::vector<std::string>& args, const fs::path& log, bool as_nobody) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& arg : copy) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string log_path = log.string();
    const Identity user = nobody();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    // The parent leaves here, also when the fork failed: pid_ is then -1, which exited() reports
    // as ended.
    if (pid_ != 0) {
        return;
    }
    // The child: only calls that are safe between fork and exec.
    int out = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) {
        // _exit, not exit: the child must not run the parent's exit handlers or flush its copies
        // of the parent's buffers.
        _exit(126);
    }
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // The user goes last, because without root's rights the groups could no longer be changed.
    if (as_nobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)) {
        _exit(126);
    }
    // Set after the change of user, which clears it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before the death signal was set, that signal will not come; a changed
    // parent id shows it.
    if (::getppid() != parent) {
        _exit(126);
    }
    ::execv(argv[0], argv.data());
    // Reached only when execv failed, as it does not return otherwise.
    _exit(127);
}

Child::~Child() {
    stop();
}

// The source gives up the process, so its destructor signals nothing.
Child::Child(Child&& other) noexcept : pid_(other.pid_) {
    other.pid_ = -1;
}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        // The process held so far is ended first, or nothing would own it any more.
        stop();
        pid_ = other.pid_;
        other.pid_ = -1;
    }
    return *this;
}

// Also true for a Child that holds no process. The id is forgotten as soon as the process is
// reaped, since the system may give it to another one, which a later signal would hit.
bool Child::exited() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
    }
    return pid_ <= 0;
}

void Child::kill_now() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

// Asks with SIGTERM, looks every 10 ms whether the process has gone, and kills it once the grace
// time is over. Either way it is reaped on return.
void Child::stop(int grace_ms) {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        if (exited()) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill_now();
}

// Gives the exit code, or -1 for a process ended by a signal. No value means that the time ran
// out, with the process still running and owned, or that there was none to wait for.
std::optional<int> Child::wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

const std::vector<std::string>& FlowCluster::node_names() {
    static const std::vector<std::string> names{"a", "b"};
    return names;
}

// Returns what keeps the cluster from running here, or an empty text when it can start.
std::string FlowCluster::missing(const std::string& server_binary) {
    if (pg_bin().empty()) {
        return "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)";
    }
    if (redis_binary().empty()) {
        return "redis-server is not installed";
    }
    std::string help;
    if (FILE* pipe = ::popen(("'" + server_binary + "' --help 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            help.append(buffer, n);
        }
        ::pclose(pipe);
    }
    // The server's own help tells whether it was built with Redis: the option is looked for there.
    if (help.find("--redis") == std::string::npos) {
        return "quorvel-server was built without Redis (no libhiredis-dev)";
    }
    return "";
}

FlowCluster::FlowCluster(std::string server_binary, fs::path folder, fs::path remote_config)
    : server_binary_(std::move(server_binary)), folder_(std::move(folder)),
      remote_config_(std::move(remote_config)) {
    fs::create_directories(folder_);
    if (!start_postgres() || !start_redis()) {
        return;
    }
    for (const auto& name : node_names()) {
        if (!start_node(name)) {
            return;
        }
    }
}

FlowCluster::~FlowCluster() {
    // Nodes first (a clean stop leaves the cluster), then what they stand on.
    for (auto& [name, node] : nodes_) {
        node.stop();
    }
    // Redis is started without snapshots or an append-only file, so it has nothing to save and
    // needs no grace.
    redis_.kill_now();
    // On SIGTERM PostgreSQL waits for its clients to disconnect, which is why the nodes stop
    // before it.
    postgres_.stop();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool FlowCluster::start_postgres() {
    const std::string bin = pg_bin();
    const fs::path dir = folder_ / "postgres";
    fs::create_directories(dir);
    // PostgreSQL refuses to run as root, so under root both initdb and the server run as nobody.
    const bool as_nobody = running_as_root();
    if (as_nobody) {
        // nobody must reach its folder whatever the umask made of the folders above it.
        std::error_code ec;
        for (const fs::path& above : {folder_.parent_path(), folder_}) {
            fs::permissions(above, fs::perms::others_exec, fs::perm_options::add, ec);
        }
        const Identity user = nobody();
        // initdb creates the data folder inside this one, so its user must own it.
        if (ec || ::chown(dir.c_str(), user.uid, user.gid) != 0) {
            failure_ = "cannot hand " + dir.string() + " to the user nobody";
            return false;
        }
    }
    const fs::path log = dir / "postgres.log";
    Child initdb({bin + "/initdb", "-D", (dir / "data").string(), "-U", "quorvel", "--auth=trust",
                  "--no-locale", "-E", "UTF8", "-N"},
                 log, as_nobody);
    // True for a timeout as well, since an empty optional differs from 0. If initdb still runs
    // then, its Child stops it on return.
    if (initdb.wait_for_exit(start_limit) != 0) {
        failure_ = "initdb failed: " + file_text(log);
        return false;
    }
    // Another process can take the port between the moment it is found free and the moment the
    // server binds it; a new attempt takes a new port.
    for (int attempt = 0; attempt < 3; ++attempt) {
        postgres_port_ = quorvel_test::free_loopback_port();
        const std::string port = std::to_string(postgres_port_);
        // The empty -k turns the Unix socket off, leaving only loopback TCP. -F skips the forced
        // disk writes, as the data is thrown away afterwards.
        postgres_ = Child({bin + "/postgres", "-D", (dir / "data").string(), "-k", "", "-h",
                           "127.0.0.1", "-p", port, "-F", "-c", "max_connections=100"},
                          log, as_nobody);
        auto accepting = [&] {
            return file_text(log).find("ready to accept connections") != std::string::npos;
        };
        if (wait_until_ready(postgres_, accepting)) {
            return true;
        }
        // After a timeout the server may still be running, and a second one cannot use the same
        // data folder.
        postgres_.kill_now();
    }
    failure_ = "PostgreSQL did not start: " + file_text(log);
    return false;
}

bool FlowCluster::start_redis() {
    const fs::path dir = folder_ / "redis";
    fs::create_directories(dir);
    for (int attempt = 0; attempt < 3; ++attempt) {
        redis_port_ = quorvel_test::free_loopback_port();
        redis_ =
            Child({redis_binary(), "--port", std::to_string(redis_port_), "--bind", "127.0.0.1",
                   "--save", "", "--appendonly", "no", "--dir", dir.string(), "--daemonize", "no"},
                  dir / "redis.log");
        // Readiness is asked of Redis itself, not read from its log: it must answer on the port.
        if (wait_until_ready(redis_, [&] { return redis_answers(redis_port_); })) {
            return true;
        }
        redis_.kill_now();
    }
    failure_ = "redis-server did not start: " + file_text(dir / "redis.log");
    return false;
}

bool FlowCluster::start_node(const std::string& name) {
    const fs::path dir = folder_ / ("node-" + name);
    fs::create_directories(dir);
    const fs::path log = dir / "server.log";
    const std::string db =
        "postgresql://quorvel@127.0.0.1:" + std::to_string(postgres_port_) + "/postgres";
    const std::string redis = "redis://127.0.0.1:" + std::to_string(redis_port_);
    // Without a given file each node gets a path in its own folder, so the nodes share remote
    // values only when remote_config_ is set.
    const fs::path values = remote_config_.empty() ? dir / "remote-config.json" : remote_config_;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int port = quorvel_test::free_loopback_port();
        const std::string address = "127.0.0.1:" + std::to_string(port);
        std::error_code ignored;
        // Child appends to the log, so lines of an earlier attempt would otherwise count for this
        // one.
        fs::remove(log, ignored);
        Child node({server_binary_, "--listen", address, "--db", db, "--redis", redis, "--node-id",
                    name, "--node-address", address, "--threads", "2", "--remote-config",
                    values.string()},
                   log);
        auto listening = [&] {
            const std::string text = file_text(log);
            // Both are needed: a node that listens but has not joined the cluster is not ready.
            return text.find("\"listening\"") != std::string::npos &&
                   text.find("cluster-joined") != std::string::npos;
        };
        if (wait_until_ready(node, listening)) {
            // Only a node that came up is kept, together with its port; one that failed is stopped
            // by its destructor before the next attempt.
            nodes_[name] = std::move(node);
            node_ports_[name] = port;
            return true;
        }
    }
    failure_ = "node " + name + " did not start: " + file_text(log);
    return false;
}

// The port outlives the node, so a killed node still has its URL; a name that never started gives
// an empty text.
std::string FlowCluster::url(const std::string& node) const {
    auto it = node_ports_.find(node);
    return it == node_ports_.end() ? "" : "http://127.0.0.1:" + std::to_string(it->second);
}

bool FlowCluster::kill(const std::string& node) {
    auto it = nodes_.find(node);
    if (it == nodes_.end() || !it->second.running()) {
        return false;
    }
    // SIGKILL leaves the node no chance to leave the cluster, unlike the clean stop in the
    // destructor.
    it->second.kill_now();
    return true;
}

// An empty list means that there are no records; no value means that the query failed, with the
// reason in `error`.
std::optional<std::vector<std::string>> FlowCluster::user_records(std::string& error) const {
    const fs::path psql = fs::path(pg_bin()) / "psql";
    if (!fs::exists(psql)) {
        error = "no psql beside initdb";
        return std::nullopt;
    }
    // -A and -t leave the bare values, with no header or alignment, and -X ignores the user's psql
    // settings. Error output joins the rest, so a failure can be reported with psql's own words.
    const std::string command = "'" + psql.string() + "' -X -A -t -h 127.0.0.1 -p " +
                                std::to_string(postgres_port_) +
                                " -U quorvel -d postgres -c \"SELECT json FROM nodes WHERE path "
                                "LIKE 'users/%'\" 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        error = "psql did not start";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, n);
    }
    if (::pclose(pipe) != 0) {
        error = "psql: " + text;
        return std::nullopt;
    }
    std::vector<std::string> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            records.push_back(line);
        }
    }
    return records;
}

std::vector<std::string> FlowCluster::logs() const {
    std::vector<std::string> lines;
    auto tail = [&](const std::string& part, const fs::path& file) {
        std::vector<std::string> all;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        // Keeps the last 20 lines of each log: of 50 lines, those at index 30 to 49.
        const std::size_t from = all.size() > 20 ? all.size() - 20 : 0;
        for (std::size_t i = from; i < all.size(); ++i) {
            lines.push_back(part + ": " + all[i]);
        }
    };
    tail("postgres", folder_ / "postgres" / "postgres.log");
    tail("redis", folder_ / "redis" / "redis.log");
    for (const auto& name : node_names()) {
        tail("node " + name, folder_ / ("node-" + name) / "server.log");
    }
    return lines;
}

} // namespace flow
