// Runs flow scripts through the game's headless script driver and checks what it printed.
//
//   script_check QUORVEL [--server QUORVEL_SERVER] NAME.1.qs [NAME.2.qs ...]
//
// Each script runs as its own process of the game (so a later one sees what an earlier one
// left in the shared data folder, as after a restart), with --seed 1. Beside each script,
// NAME.K.expected lists lines that must appear in the output in this order (other lines may
// come between); a line starting with "!" must not appear at all; "count N: LINE" appears
// exactly N times; "exit N" sets the expected exit status (0 when absent); "#" starts a comment
// line. A script whose first line is "# drawn" runs with --render. A script without its
// .expected file, or with a line the runner cannot read, fails before any script runs: a flow
// whose expectations went missing must not pass for having checked nothing.
//
// Among the comment lines at the top of a script may be directives, "#! WORD ...":
//   #! device NAME   the script runs on its own data folder NAME (a second device), kept for
//                    the later scripts of the flow that name it too;
//   #! server        the flow plays against one quorvel-server (given with --server) that the
//                    runner starts on a free loopback port and stops at the end, instead of
//                    each data folder's built-in server: devices then share their accounts;
//   #! write FILE TEXT  before the script runs, FILE (a path inside its data folder) is
//                    written with TEXT and a line break, as a file damaged on the disk;
//   #! unwritable    the game is given a data folder it cannot make (its parent is a file), as
//                    on a full or read-only disk;
//   #! server-config FILE  that server serves the remote values of FILE (beside the script);
//   #! server-ads FILE     that server's operator adds the house advertisements of FILE
//                          (beside the script) before it starts;
//   #! together      the script runs at the same time as the scripts next to it that say so
//                    too (two players meeting online), each checked against its own file;
//   #! server-down   the flow's server is stopped before this script runs (an outage), and
//                    started again on the same port and database before the next script
//                    that does not say so;
//   #! push TITLE    before the script runs, the operator sends a message of that title,
//                    through the flow's server, to the push instance token that an earlier
//                    script's game was issued (kept in its data folder);
//   #! server-events after the script, the events the flow's server has stored are added to
//                    its output, as `quorvel-server events` lists them ("session N event: ...");
//   #! lang LOCALE   the game runs with LANG=LOCALE, as on a system in that language. Without
//                    it every script runs in the "C" locale, so that the system a test runs
//                    on never changes the language of the flows;
//   #! seed FILE     before the flow, other players are put on that server through its own
//                    API: FILE (beside the script) is {"players": [{"device_secret",
//                    "display_name", "scores": {leaderboard: score}, "achievements": [id],
//                    "device"?: true, "rating"?: N}]}; the player marked "device" is the
//                    game's own (its secret is written to the flow's data folder, where the
//                    game keeps it); a "rating" is put on the online ranking, which only the
//                    server writes, in the server's database, as the server does with a result;
//   #! cluster       the flow plays against two quorvel-server nodes, "a" and "b", on one
//                    throw-away PostgreSQL and one throw-away redis-server (started by the
//                    runner, stopped and removed at the end). Where PostgreSQL or redis-server
//                    is missing, or the server was built without Redis, the runner prints
//                    "skipped: REASON" and runs nothing;
//   #! node NAME     in such a flow, the game connects to node NAME ("a" when left out);
//   #! kill-node NAME when-log TEXT
//                    in such a flow, node NAME is killed (SIGKILL, as a machine that fails) once
//                    this script printed a line containing TEXT; when several scripts running
//                    together say so, once each of them did. Every script running then gets the
//                    line "runner: node NAME killed" at that point of its output;
//   #! kill-games when-log TEXT
//                    the game of this script is killed (SIGKILL, as a phone that dies, not a
//                    quit) once it printed a line containing TEXT; when several scripts running
//                    together say so, all their games at once, once each of them did. Every
//                    script running then gets the line "runner: games killed" at that point of
//                    its output (and a killed game's exit status is -1);
//   #! server-records after the script, the online records the flow's server holds are added
//                    to its output, one a line, in text order, as "server record: RankPoints=N
//                    Lives=N Wins=N Loses=N Draws=N LivesLostAt=set|none" (from its database;
//                    in a flow with #! cluster, from the database the nodes share);
//   #! server-lives-out
//                    in a flow with #! server, before the script runs, every online record the
//                    flow's server holds has lost its last life just now (Lives 0, LivesLostAt
//                    the current time, as the server writes a loss), and the script's output
//                    begins with "runner: lives run out on the server (N records)";
//   #! server-restart when-log TEXT
//                    in a flow with #! server, the server is stopped and at once started again
//                    on its port and database (an update, a crash and its restart) once this
//                    script printed a line containing TEXT; every script running then gets the
//                    line "runner: server restarted" at that point of its output;
//   #! starts-after SCRIPT
//                    the script runs together with the others, but its game starts only once
//                    SCRIPT (another script of them, by its file name) has ended: the same
//                    player starting the game again after it was closed or killed (the script
//                    command `kill`), on the same device.
// One more line may stand anywhere in a script, not only at the top:
//   #! after SCRIPT log TEXT
//                    the script runs up to that line and holds there until SCRIPT (another
//                    script running together with it, by its file name) printed a line
//                    containing TEXT; a second such line on the same SCRIPT waits for a line
//                    printed after the one that let the first go. The player who must come
//                    second starts looking for a room only once the first one waits in its
//                    own. When SCRIPT ends without printing TEXT, or when every script still
//                    running is held, the rest of the held script is not run and the flow
//                    fails, saying which line held it and why.
#include "FlowBarriers.h"
#include "FlowCluster.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Expectation {
    std::vector<std::string> in_order;
    std::vector<std::string> absent;
    std::vector<std::pair<std::size_t, std::string>> counted;
    int exit_status = 0;
};

fs::path expectation_file(const fs::path& script) {
    fs::path file = script;
    file.replace_extension(".expected");
    return file;
}

// The expectations of one script, or nullopt after saying on stderr why there are none.
std::optional<Expectation> read_expectation(const fs::path& script) {
    const fs::path file = expectation_file(script);
    std::ifstream in(file);
    if (!in) {
        std::cerr << script.filename().string() << ": no expectation file " << file.string()
                  << '\n';
        return std::nullopt;
    }
    Expectation e;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '!') {
            e.absent.push_back(line.substr(1));
        } else if (line.rfind("count ", 0) == 0) {
            const auto colon = line.find(": ");
            std::istringstream times(line.substr(6, colon == std::string::npos ? 0 : colon - 6));
            std::size_t n = 0;
            if (colon == std::string::npos || !(times >> n) || !(times >> std::ws).eof()) {
                std::cerr << file.filename().string() << ": not a count: " << line << '\n';
                return std::nullopt;
            }
            e.counted.emplace_back(n, line.substr(colon + 2));
        } else if (line.rfind("exit ", 0) == 0) {
            std::istringstream status(line.substr(5));
            if (!(status >> e.exit_status) || !(status >> std::ws).eof()) {
                std::cerr << file.filename().string() << ": not an exit status: " << line << '\n';
                return std::nullopt;
            }
        } else {
            e.in_order.push_back(line);
        }
    }
    return e;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// A script whose first line is "# drawn" runs with the offscreen renderer, for the commands
// that look at the picture (pixel, snap, changed, screenshot).
std::string render_flag(const fs::path& script) {
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    return first == "# drawn" ? " --render" : "";
}

using Sink = std::function<void(std::string)>;

// Hands each line read from `from` to `sink` as it comes.
void read_lines(FILE* from, const Sink& sink) {
    std::string current;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, from)) {
        current += buffer;
        if (!current.empty() && current.back() == '\n') {
            current.pop_back();
            sink(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) {
        sink(std::move(current));
    }
}

int exit_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the command and hands each line it prints to `sink` as it comes.
int run(const std::string& command, const Sink& sink) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    read_lines(pipe, sink);
    return exit_status(pclose(pipe));
}

// Runs the command with what `feed` writes (on a thread of its own, to the file descriptor it
// is given) as its standard input, which ends when `feed` returns. With `group`, the command
// runs in a process group of its own, whose id is stored there (for a kill of the whole game).
int run_fed(const std::string& command, const std::function<void(int)>& feed, const Sink& sink,
            std::atomic<pid_t>* group = nullptr) {
    // Close-on-exec, so that the games started meanwhile by the other threads hold no end of
    // these pipes: the game sees the end of its input as soon as `feed` is done.
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        return -1;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (group) {
            setpgid(0, 0);
        }
        dup2(in[0], 0);
        dup2(out[1], 1);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (group && pid > 0) {
        // Set on both sides, so that the group exists whichever runs first.
        setpgid(pid, pid);
        group->store(pid);
    }
    close(in[0]);
    close(out[1]);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return -1;
    }
    std::thread feeder([&] {
        feed(in[1]);
        close(in[1]);
    });
    FILE* from = fdopen(out[0], "r");
    read_lines(from, sink);
    fclose(from);
    feeder.join();
    int status = 0;
    waitpid(pid, &status, 0);
    return exit_status(status);
}

// Writes the whole text; false once the reader is gone.
bool write_all(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        const auto n = write(fd, text.data() + sent, text.size() - sent);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

int run(const std::string& command, std::vector<std::string>& lines) {
    return run(command, [&lines](std::string line) { lines.push_back(std::move(line)); });
}

bool check(const fs::path& script, const Expectation& e, const std::vector<std::string>& lines,
           int status) {
    bool ok = true;
    std::size_t at = 0;
    for (const auto& want : e.in_order) {
        while (at < lines.size() && lines[at] != want) {
            ++at;
        }
        if (at == lines.size()) {
            std::cerr << script.filename().string() << ": missing (in order): " << want << '\n';
            ok = false;
            break;
        }
        ++at;
    }
    for (const auto& banned : e.absent) {
        for (const auto& l : lines) {
            if (l == banned) {
                std::cerr << script.filename().string() << ": must not appear: " << banned << '\n';
                ok = false;
            }
        }
    }
    for (const auto& [times, wanted] : e.counted) {
        auto seen = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), wanted));
        if (seen != times) {
            std::cerr << script.filename().string() << ": " << wanted << " appears " << seen
                      << " times, expected " << times << '\n';
            ok = false;
        }
    }
    if (status != e.exit_status) {
        std::cerr << script.filename().string() << ": exit status " << status << ", expected "
                  << e.exit_status << '\n';
        ok = false;
    }
    return ok;
}

struct Directives {
    std::string device;
    bool server = false;
    bool unwritable = false;
    std::vector<std::pair<std::string, std::string>> writes;
    std::string server_config;
    std::string server_ads;
    std::string seed;
    bool together = false;
    bool server_down = false;
    bool server_events = false;
    std::string lang = "C";
    std::string push_title;
    bool cluster = false;
    std::string node;
    std::string kill_node;
    std::string kill_when;
    std::string kill_games_when;
    bool server_records = false;
    bool server_lives_out = false;
    std::string starts_after;
    std::string server_restart_when;
};

Directives read_directives(const fs::path& script) {
    Directives d;
    std::ifstream in(script);
    std::string line;
    // Directives sit among the comment lines at the top of the script.
    while (std::getline(in, line) && line.rfind("#", 0) == 0) {
        if (line.rfind("#!", 0) != 0) {
            continue;
        }
        std::istringstream words(line.substr(2));
        std::string word;
        words >> word;
        if (word == "device") {
            words >> d.device;
        } else if (word == "server") {
            d.server = true;
        } else if (word == "write") {
            std::string file;
            std::string text;
            words >> file;
            std::getline(words >> std::ws, text);
            d.writes.emplace_back(file, text);
        } else if (word == "unwritable") {
            d.unwritable = true;
        } else if (word == "server-config") {
            words >> d.server_config;
        } else if (word == "server-ads") {
            words >> d.server_ads;
        } else if (word == "together") {
            d.together = true;
        } else if (word == "server-down") {
            d.server_down = true;
        } else if (word == "server-events") {
            d.server_events = true;
        } else if (word == "lang") {
            words >> d.lang;
        } else if (word == "push") {
            std::getline(words >> std::ws, d.push_title);
        } else if (word == "seed") {
            words >> d.seed;
        } else if (word == "cluster") {
            d.cluster = true;
        } else if (word == "node") {
            words >> d.node;
        } else if (word == "kill-games") {
            std::string when;
            words >> when;
            std::getline(words >> std::ws, d.kill_games_when);
            if (when != "when-log") {
                d.kill_games_when.clear();
            }
        } else if (word == "server-records") {
            d.server_records = true;
        } else if (word == "server-lives-out") {
            d.server_lives_out = true;
        } else if (word == "starts-after") {
            words >> d.starts_after;
        } else if (word == "server-restart") {
            std::string when;
            words >> when;
            std::getline(words >> std::ws, d.server_restart_when);
            if (when != "when-log" || d.server_restart_when.empty()) {
                d.server_restart_when = "?"; // refused by check_barriers
            }
        } else if (word == "kill-node") {
            std::string when;
            words >> d.kill_node >> when;
            std::getline(words >> std::ws, d.kill_when);
            if (when != "when-log" || d.kill_when.empty()) {
                d.kill_node.clear();
                d.kill_when = "?"; // refused by check_cluster_directives
            }
        }
    }
    return d;
}

// The flow server's operator token, for the messages a flow has the operator send.
fs::path operator_token_file(const fs::path& folder) {
    return folder / "operator-token";
}

// Has the operator send a message titled `title` to the push instance token the game in
// `folder` holds; what the sender printed (or why nothing was sent) is added to `lines`.
void push_message(const std::string& server_binary, const std::string& url, const fs::path& data,
                  const fs::path& folder, const std::string& title,
                  std::vector<std::string>& lines) {
    const std::regex token(R"re("instance_token":"([A-Za-z0-9_\-]+)")re");
    std::ifstream in(folder / "push-instance.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch found;
    if (!std::regex_search(text, found, token)) {
        lines.push_back("push: the game holds no instance token");
        return;
    }
    run(quote(server_binary) + " --operator-token-file " +
            quote(operator_token_file(data).string()) + " push --server " + quote(url) +
            " --instance " + quote(found[1].str()) + " --title " + quote(title) + " 2>&1",
        lines);
}

// A quorvel-server on 127.0.0.1 with a free port and its database in `folder`; stopped (and
// waited for) when this goes.
class FlowServer {
public:
    FlowServer(const std::string& binary, const fs::path& folder, const fs::path& config,
               const fs::path& ads, const std::string& port = "0") {
        if (!ads.empty() && !add_ads(binary, folder, ads)) {
            return;
        }
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 2);
            close(out[0]);
            close(out[1]);
            std::string db = (folder / "server.db").string();
            // Not "remote-config.json": the game keeps its own copy under that name in `folder`.
            std::string values =
                config.empty() ? (folder / "server-remote-config.json").string() : config.string();
            std::string listen = "127.0.0.1:" + port;
            std::string token = operator_token_file(folder).string();
            execl(binary.c_str(), binary.c_str(), "--listen", listen.c_str(), "--db", db.c_str(),
                  "--threads", "2", "--remote-config", values.c_str(), "--operator-token-file",
                  token.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // The first log line says where it listens: {"event":"listening",...,"port":N,...}.
        FILE* log = fdopen(out[0], "r");
        char line[1024];
        while (log && fgets(line, sizeof line, log)) {
            std::string l = line;
            auto at = l.find("\"port\":");
            if (l.find("\"listening\"") != std::string::npos && at != std::string::npos) {
                port_ = std::to_string(std::stoi(l.substr(at + 7)));
                url_ = "http://127.0.0.1:" + port_;
                break;
            }
        }
        log_ = log;
    }
    ~FlowServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (log_) {
            fclose(log_);
        }
    }
    FlowServer(const FlowServer&) = delete;
    FlowServer& operator=(const FlowServer&) = delete;
    const std::string& url() const { return url_; }
    const std::string& port() const { return port_; }

private:
    // The operator's command, on the database the server then opens.
    static bool add_ads(const std::string& binary, const fs::path& folder, const fs::path& ads) {
        const std::string db = (folder / "server.db").string();
        const pid_t pid = fork();
        if (pid == 0) {
            execl(binary.c_str(), binary.c_str(), "ads", "add", ads.c_str(), "--db", db.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::cerr << "the flow's advertisements " << ads << " were not added\n";
            return false;
        }
        return true;
    }

    pid_t pid_ = -1;
    FILE* log_ = nullptr;
    std::string url_;
    std::string port_;
};

// One request to the flow's server on loopback, answered whole (the server closes after
// "Connection: close"); the body of the answer, or nullopt.
std::optional<nlohmann::json> post(int port, const std::string& target, const nlohmann::json& body,
                                   const std::string& token = {}) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return std::nullopt;
    }
    const std::string text = body.dump();
    std::string request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                          "Content-Type: application/json\r\nConnection: close\r\n" +
                          (token.empty() ? "" : "Authorization: Bearer " + token + "\r\n") +
                          "Content-Length: " + std::to_string(text.size()) + "\r\n\r\n" + text;
    for (std::size_t sent = 0; sent < request.size();) {
        auto n = send(fd, request.data() + sent, request.size() - sent, 0);
        if (n <= 0) {
            close(fd);
            return std::nullopt;
        }
        sent += static_cast<std::size_t>(n);
    }
    // The answer is read up to the end of its body (Content-Length): the server may keep the
    // connection open.
    std::string answer;
    char buffer[4096];
    std::size_t want = std::string::npos;
    while (want == std::string::npos || answer.size() < want) {
        auto n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
        auto end = answer.find("\r\n\r\n");
        if (want == std::string::npos && end != std::string::npos) {
            std::string head = answer.substr(0, end);
            std::transform(head.begin(), head.end(), head.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            auto length = head.find("content-length:");
            want =
                end + 4 + (length == std::string::npos ? 0 : std::stoul(head.substr(length + 15)));
        }
    }
    close(fd);
    auto start = answer.find("\r\n\r\n");
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || start == std::string::npos) {
        std::cerr << "seed: " << target << " answered: " << answer.substr(0, 200) << '\n';
        return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(answer.substr(start + 4), nullptr, false);
    return parsed.is_discarded() ? std::nullopt : std::optional(parsed);
}

// Puts a player's rating on the online ranking in the flow server's database (the server
// refuses them from clients: it writes them itself with each match's result).
bool seed_rating(const fs::path& data, const std::string& player_id, std::int64_t rating) {
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2((data / "server.db").c_str(), &db, SQLITE_OPEN_READWRITE,
                                nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    done = done && sqlite3_busy_timeout(db, 10'000) == SQLITE_OK &&
           sqlite3_prepare_v2(db,
                              "INSERT INTO scores(leaderboard_id, player_id, score, submitted_at) "
                              "VALUES('leaderboard.Multiplayer', ?, ?, 0)",
                              -1, &stmt, nullptr) == SQLITE_OK &&
           sqlite3_bind_text(stmt, 1, player_id.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_bind_int64(stmt, 2, rating) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_DONE;
    if (!done) {
        std::cerr << "seed: the rating of " << player_id
                  << " was not stored: " << (db ? sqlite3_errmsg(db) : "no database") << '\n';
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return done;
}

// Puts the seed file's players, their scores, ratings and achievements on the server.
bool seed_server(const std::string& url, const fs::path& file, const fs::path& data) {
    std::ifstream in(file);
    auto seed = nlohmann::json::parse(in, nullptr, false);
    if (!seed.is_object() || !seed.contains("players")) {
        std::cerr << "seed: " << file.string() << " is not a seed file\n";
        return false;
    }
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    for (const auto& p : seed["players"]) {
        auto player = post(port, "/v1/games/signin",
                           {{"device_secret", p.at("device_secret")},
                            {"display_name", p.value("display_name", "Player")}});
        if (!player) {
            return false;
        }
        const std::string token = (*player)["token"];
        if (p.value("device", false)) {
            std::ofstream(data / "games-player.json")
                << nlohmann::json{{"device_secret", p.at("device_secret")}}.dump();
        }
        const auto scores = p.value("scores", nlohmann::json::object());
        const auto achievements = p.value("achievements", nlohmann::json::array());
        for (const auto& [board, score] : scores.items()) {
            if (!post(port, "/v1/games/leaderboards/submit", {{"id", board}, {"score", score}},
                      token)) {
                return false;
            }
        }
        if (p.contains("rating") &&
            !seed_rating(data, (*player)["player_id"], p["rating"].get<std::int64_t>())) {
            return false;
        }
        for (const auto& id : achievements) {
            if (!post(port, "/v1/games/achievements/unlock", {{"id", id}}, token)) {
                return false;
            }
        }
    }
    return true;
}

// A node killed while scripts run: once every script that names the kill printed its line.
class NodeKill {
public:
    NodeKill(flow::FlowCluster* cluster, const std::vector<Directives>& scripts)
        : cluster_(cluster) {
        for (std::size_t k = 0; k < scripts.size(); ++k) {
            if (!scripts[k].kill_node.empty()) {
                node_ = scripts[k].kill_node;
                waiting_[k] = scripts[k].kill_when;
            }
        }
    }

    // Takes script k's next line (under the lock of the group's outputs); true when the node
    // was killed just now.
    bool take(std::size_t k, const std::string& line) {
        auto it = waiting_.find(k);
        if (done_ || it == waiting_.end() || line.find(it->second) == std::string::npos) {
            return false;
        }
        waiting_.erase(it);
        if (!waiting_.empty() || !cluster_) {
            return false;
        }
        done_ = true;
        cluster_->kill(node_);
        return true;
    }
    const std::string& node() const { return node_; }

private:
    flow::FlowCluster* cluster_;
    std::string node_;
    std::map<std::size_t, std::string> waiting_;
    bool done_ = false;
};

// The games of the scripts that say "kill-games", killed at once when each of them printed its
// line, as phones that die.
class GamesKill {
public:
    GamesKill(const std::vector<Directives>& scripts, std::vector<std::atomic<pid_t>>& groups)
        : groups_(groups) {
        for (std::size_t k = 0; k < scripts.size(); ++k) {
            if (!scripts[k].kill_games_when.empty()) {
                waiting_[k] = scripts[k].kill_games_when;
                killed_.push_back(k);
            }
        }
    }
    bool wanted(std::size_t k) const {
        return std::find(killed_.begin(), killed_.end(), k) != killed_.end();
    }

    // Takes script k's next line (under the lock of the group's outputs); true when the games
    // were killed just now.
    bool take(std::size_t k, const std::string& line) {
        auto it = waiting_.find(k);
        if (done_ || it == waiting_.end() || line.find(it->second) == std::string::npos) {
            return false;
        }
        waiting_.erase(it);
        if (!waiting_.empty()) {
            return false;
        }
        done_ = true;
        for (std::size_t j : killed_) {
            if (const pid_t group = groups_[j].load(); group > 0) {
                ::kill(-group, SIGKILL);
            }
        }
        return true;
    }

private:
    std::vector<std::atomic<pid_t>>& groups_;
    std::map<std::size_t, std::string> waiting_;
    std::vector<std::size_t> killed_;
    bool done_ = false;
};

// What #! server-lives-out does to the flow's server: its line for the script's output.
std::string run_lives_out(const fs::path& data) {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const bool done = sqlite3_open_v2((data / "server.db").c_str(), &db, SQLITE_OPEN_READWRITE,
                                      nullptr) == SQLITE_OK &&
                      sqlite3_busy_timeout(db, 10'000) == SQLITE_OK &&
                      sqlite3_prepare_v2(db,
                                         "UPDATE nodes SET json = json_set(json, '$.Lives', 0, "
                                         "'$.LivesLostAt', ?) WHERE path GLOB 'users/*'",
                                         -1, &stmt, nullptr) == SQLITE_OK &&
                      sqlite3_bind_int64(stmt, 1, now) == SQLITE_OK &&
                      sqlite3_step(stmt) == SQLITE_DONE;
    std::string line = done ? "runner: lives run out on the server (" +
                                  std::to_string(sqlite3_changes(db)) + " records)"
                            : std::string("runner: lives not changed: ") +
                                  (db ? sqlite3_errmsg(db) : "no database");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return line;
}

// One stored online record as a "server record: ..." line.
std::string record_line(const std::string& text) {
    auto record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object()) {
        return "server record: not a record";
    }
    std::string line = "server record:";
    for (const char* key : {"RankPoints", "Lives", "Wins", "Loses", "Draws"}) {
        line += std::string(" ") + key + "=" + record.value(key, nlohmann::json()).dump();
    }
    return line + " LivesLostAt=" + (record.contains("LivesLostAt") ? "set" : "none");
}

// The online records the flow's server holds (its SQLite database, or the shared PostgreSQL of
// a cluster's nodes), as "server record: ..." lines in text order.
std::vector<std::string> server_records(const fs::path& data, const flow::FlowCluster* cluster) {
    std::vector<std::string> lines;
    if (cluster) {
        std::string error;
        if (const auto records = cluster->user_records(error)) {
            std::transform(records->begin(), records->end(), std::back_inserter(lines),
                           record_line);
        } else {
            lines.push_back("server records: " + error);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const bool opened = sqlite3_open_v2((data / "server.db").c_str(), &db, SQLITE_OPEN_READONLY,
                                        nullptr) == SQLITE_OK &&
                        sqlite3_busy_timeout(db, 10'000) == SQLITE_OK &&
                        sqlite3_prepare_v2(db, "SELECT json FROM nodes WHERE path GLOB 'users/*'",
                                           -1, &stmt, nullptr) == SQLITE_OK;
    while (opened && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        lines.push_back(record_line(text ? text : ""));
    }
    if (!opened) {
        lines.push_back(std::string("server records: ") +
                        (db ? sqlite3_errmsg(db) : "no database"));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The cluster lines make sense only together and with known nodes; a flow that gets them
// wrong fails before anything starts.
bool check_cluster_directives(const std::vector<Directives>& all) {
    const bool cluster =
        std::any_of(all.begin(), all.end(), [](const auto& d) { return d.cluster; });
    const auto& names = flow::FlowCluster::node_names();
    auto known = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    for (const auto& d : all) {
        const bool uses = !d.node.empty() || !d.kill_node.empty() || !d.kill_when.empty();
        if (uses && !cluster) {
            std::cerr << "#! node and #! kill-node need #! cluster\n";
            return false;
        }
        if ((!d.node.empty() && !known(d.node)) || (!d.kill_when.empty() && !known(d.kill_node))) {
            std::cerr << "unknown node, or a kill-node line not of the form "
                         "'#! kill-node NAME when-log TEXT'\n";
            return false;
        }
        if (cluster && (d.server || d.server_down)) {
            std::cerr << "#! cluster and #! server do not go together\n";
            return false;
        }
    }
    return true;
}

// The runs of a flow: a script alone, or the scripts next to each other that say "together",
// as [first, end) of `scripts`.
std::vector<std::pair<std::size_t, std::size_t>> groups(const std::vector<Directives>& scripts) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < scripts.size();) {
        std::size_t end = i + 1;
        if (scripts[i].together) {
            while (end < scripts.size() && scripts[end].together) {
                ++end;
            }
        }
        runs.emplace_back(i, end);
        i = end;
    }
    return runs;
}

// The script of [first, end) that a barrier waits for, by its file name.
std::optional<std::size_t> waited_for(const flow::Barrier& b, const std::vector<fs::path>& scripts,
                                      std::size_t first, std::size_t end) {
    for (std::size_t j = first; j < end; ++j) {
        if (scripts[j].filename() == b.script) {
            return j;
        }
    }
    return std::nullopt;
}

// A barrier waits for a script that runs at the same time: any other one would hold its script
// for ever (or for nothing), so the flow fails before anything starts.
bool check_barriers(const std::vector<fs::path>& scripts, const std::vector<Directives>& all) {
    for (const auto& [first, end] : groups(all)) {
        for (std::size_t k = first; k < end; ++k) {
            if (all[k].server_restart_when == "?" ||
                (!all[k].server_restart_when.empty() && !all[k].server)) {
                std::cerr << scripts[k].filename().string()
                          << ": not of the form '#! server-restart when-log TEXT' in a flow "
                             "with '#! server'\n";
                return false;
            }
            if (const std::string& after = all[k].starts_after; !after.empty()) {
                const auto other = waited_for(flow::Barrier{0, after, "-"}, scripts, first, end);
                if (!other || *other == k) {
                    std::cerr << scripts[k].filename().string() << ": '#! starts-after " << after
                              << "' names no other script running together with this one\n";
                    return false;
                }
            }
            for (const auto& b : flow::read_barriers(scripts[k])) {
                const auto other = waited_for(b, scripts, first, end);
                if (b.text.empty() || !other || *other == k) {
                    std::cerr << scripts[k].filename().string() << ": line " << b.line
                              << ": not of the form '#! after SCRIPT log TEXT', SCRIPT being "
                                 "another script running together with this one\n";
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string server_binary;
    if (argc > 3 && std::string(argv[2]) == "--server") {
        server_binary = argv[3];
        for (int i = 4; i <= argc; ++i) {
            argv[i - 2] = argv[i];
        }
        argc -= 2;
    }
    if (argc < 3) {
        std::cerr << "usage: script_check QUORVEL SCRIPT...\n";
        return 2;
    }
    std::vector<Expectation> expectations;
    for (int i = 2; i < argc; ++i) {
        auto e = read_expectation(argv[i]);
        if (!e) {
            std::cout << "FAILED" << '\n';
            return 1;
        }
        expectations.push_back(std::move(*e));
    }
    fs::path data = fs::temp_directory_path() / ("quorvel-script-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    // The flow's data folder goes when the runner returns, however the flow ended; the servers
    // declared after it are stopped first.
    struct RemovedOnReturn {
        fs::path dir;
        ~RemovedOnReturn() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } data_folder{data};
    bool wants_server = false;
    fs::path server_config;
    fs::path server_ads;
    fs::path seed_file;
    for (int i = 2; i < argc; ++i) {
        const Directives d = read_directives(argv[i]);
        wants_server = wants_server || d.server;
        if (!d.server_config.empty()) {
            server_config = fs::path(argv[i]).parent_path() / d.server_config;
        }
        if (!d.server_ads.empty()) {
            server_ads = fs::path(argv[i]).parent_path() / d.server_ads;
        }
        if (!d.seed.empty()) {
            seed_file = fs::path(argv[i]).parent_path() / d.seed;
        }
    }
    std::vector<Directives> all_directives;
    for (int i = 2; i < argc; ++i) {
        all_directives.push_back(read_directives(argv[i]));
    }
    const std::vector<fs::path> scripts(argv + 2, argv + argc);
    if (!check_cluster_directives(all_directives) || !check_barriers(scripts, all_directives)) {
        std::cout << "FAILED" << '\n';
        return 1;
    }
    std::unique_ptr<flow::FlowCluster> cluster;
    if (std::any_of(all_directives.begin(), all_directives.end(),
                    [](const auto& d) { return d.cluster; })) {
        const std::string missing = server_binary.empty()
                                        ? "no --server binary given"
                                        : flow::FlowCluster::missing(server_binary);
        if (!missing.empty()) {
            std::cout << "skipped: " << missing << '\n';
            return 0;
        }
        cluster =
            std::make_unique<flow::FlowCluster>(server_binary, data / "cluster", server_config);
        if (!cluster->failure().empty()) {
            std::cerr << "the flow's cluster did not start: " << cluster->failure() << '\n';
            cluster.reset();
            std::cout << "FAILED" << '\n';
            return 1;
        }
    }
    std::unique_ptr<FlowServer> server;
    std::string environment;
    std::ofstream(operator_token_file(data)) << "operator-token-of-the-flow-server\n";
    if (wants_server) {
        if (server_binary.empty()) {
            std::cerr << "the flow asks for a server, but no --server binary was given\n";
            std::cout << "FAILED" << '\n';
            return 1;
        }
        server = std::make_unique<FlowServer>(server_binary, data, server_config, server_ads);
        if (server->url().empty()) {
            std::cerr << "the flow's server did not start\n";
            std::cout << "FAILED" << '\n';
            return 1;
        }
        environment = "QUORVEL_SERVER=" + quote(server->url()) + " ";
        if (!seed_file.empty() && !seed_server(server->url(), seed_file, data)) {
            std::cerr << "the flow's server could not be seeded from " << seed_file.string()
                      << '\n';
            std::cout << "FAILED" << '\n';
            return 1;
        }
    }
    // A script with barriers is fed to the game line by line on its standard input, so that it
    // can be held at them; the game runs what came before meanwhile.
    auto command_for = [&](const fs::path& script, bool fed) {
        const Directives directives = read_directives(script);
        fs::path folder = directives.device.empty() ? data : data / directives.device;
        fs::create_directories(folder);
        for (const auto& [file, text] : directives.writes) {
            fs::create_directories((folder / file).parent_path());
            std::ofstream(folder / file, std::ios::binary | std::ios::trunc) << text << '\n';
        }
        if (directives.unwritable) {
            std::ofstream(folder / "not-a-folder")
                << "a file where the data folder's parent goes\n";
            folder = folder / "not-a-folder" / "data";
        }
        const std::string language = "LC_ALL= LC_MESSAGES= LANG=" + quote(directives.lang) + " ";
        const std::string node =
            cluster ? "QUORVEL_SERVER=" +
                          quote(cluster->url(directives.node.empty() ? "a" : directives.node)) + " "
                    : "";
        return environment + node + language + quote(argv[1]) + " --headless" +
               render_flag(script) + " --seed 1 --data-dir " + quote(folder.string()) +
               " --script " + (fed ? std::string("-") : quote(script.string())) + " 2>&1";
    };
    // A game that quits before the end of its fed script must not stop the runner.
    std::signal(SIGPIPE, SIG_IGN);
    bool ok = true;
    std::string port;
    for (const auto& group : groups(all_directives)) {
        // Plain names, not a structured binding: the lambdas below capture them (clang 14
        // cannot capture a binding).
        const std::size_t first = group.first;
        const std::size_t end = group.second;
        if (!ok) {
            break;
        }
        // An outage: the server goes before the script and comes back, on its port, after.
        const bool down = wants_server && all_directives[first].server_down;
        if (down && server) {
            port = server->port();
            server.reset();
        } else if (!down && wants_server && !server) {
            // The advertisements are in the database already: the restart adds none.
            server =
                std::make_unique<FlowServer>(server_binary, data, server_config, fs::path{}, port);
            if (server->url().empty()) {
                std::cerr << "the flow's server did not come back on port " << port << '\n';
                ok = false;
                break;
            }
        }
        const std::size_t count = end - first;
        std::vector<std::vector<std::string>> outputs(count);
        std::vector<int> statuses(count, -1);
        std::vector<std::string> held(count);
        // Which games have ended, for the scripts that start after one of them.
        std::vector<bool> finished(count, false);
        std::condition_variable finish;
        std::vector<std::thread> runs;
        std::vector<std::vector<std::string>> pushed(count);
        std::mutex outputs_mutex;
        NodeKill kill(cluster.get(),
                      std::vector<Directives>(all_directives.begin() + static_cast<long>(first),
                                              all_directives.begin() + static_cast<long>(end)));
        std::vector<std::string> names;
        for (std::size_t k = 0; k < count; ++k) {
            names.push_back(scripts[first + k].filename().string());
        }
        flow::FlowBarriers barriers(names, outputs);
        std::vector<std::atomic<pid_t>> game_groups(count);
        GamesKill games_kill(
            std::vector<Directives>(all_directives.begin() + static_cast<long>(first),
                                    all_directives.begin() + static_cast<long>(end)),
            game_groups);
        bool restarted = false;
        auto sink = [&](std::size_t k) {
            return [&, k](std::string line) {
                std::lock_guard lock(outputs_mutex);
                const bool killed = kill.take(k, line);
                const bool games_killed = games_kill.take(k, line);
                const std::string& restart_when = all_directives[first + k].server_restart_when;
                const bool restart = !restarted && server && !restart_when.empty() &&
                                     line.find(restart_when) != std::string::npos;
                outputs[k].push_back(std::move(line));
                if (restart) {
                    restarted = true;
                    port = server->port();
                    server.reset();
                    server = std::make_unique<FlowServer>(server_binary, data, server_config,
                                                          fs::path{}, port);
                    for (auto& output : outputs) {
                        output.push_back(server->url().empty() ? "runner: server not restarted"
                                                               : "runner: server restarted");
                    }
                }
                if (killed) {
                    for (auto& output : outputs) {
                        output.push_back("runner: node " + kill.node() + " killed");
                    }
                }
                if (games_killed) {
                    for (auto& output : outputs) {
                        output.push_back("runner: games killed");
                    }
                }
                barriers.printed();
            };
        };
        // Script k's lines, held at each barrier until the script it waits for printed its text;
        // the rest is not fed when that never comes.
        auto feed = [&](std::size_t k) {
            return [&, k](int fd) {
                const auto holds = flow::read_barriers(scripts[first + k]);
                auto next = holds.begin();
                std::ifstream in(scripts[first + k]);
                std::string line;
                for (std::size_t number = 1; std::getline(in, line); ++number) {
                    if (next != holds.end() && next->line == number) {
                        const std::size_t other = *waited_for(*next, scripts, first, end) - first;
                        std::unique_lock lock(outputs_mutex);
                        const std::string why = barriers.hold(lock, k, other, next->text);
                        if (!why.empty()) {
                            held[k] = "held at line " + std::to_string(number) + " (" + line +
                                      "): " + why;
                            return;
                        }
                        ++next;
                    }
                    if (!write_all(fd, line + "\n")) {
                        return;
                    }
                }
            };
        };
        for (std::size_t k = 0; k < count; ++k) {
            const fs::path& script = scripts[first + k];
            const Directives& d = all_directives[first + k];
            if (d.server_lives_out && server) {
                pushed[k].push_back(run_lives_out(data));
            }
            if (!d.push_title.empty() && server) {
                push_message(server_binary, server->url(), data,
                             d.device.empty() ? data : data / d.device, d.push_title, pushed[k]);
            }
            // A game to be killed is fed too: it runs in a process group the runner knows.
            const bool killable = games_kill.wanted(k);
            const bool fed = !flow::read_barriers(script).empty() || killable;
            std::string command = command_for(script, fed);
            std::optional<std::size_t> after;
            if (!d.starts_after.empty()) {
                after =
                    *waited_for(flow::Barrier{0, d.starts_after, "-"}, scripts, first, end) - first;
            }
            runs.emplace_back([&, k, command, fed, killable, after] {
                if (after) {
                    std::unique_lock lock(outputs_mutex);
                    finish.wait(lock, [&] { return finished[*after]; });
                }
                const int status =
                    fed ? run_fed(command, feed(k), sink(k), killable ? &game_groups[k] : nullptr)
                        : run(command, sink(k));
                std::lock_guard lock(outputs_mutex);
                statuses[k] = status;
                finished[k] = true;
                finish.notify_all();
                barriers.ended(k);
            });
        }
        for (auto& r : runs) {
            r.join();
        }
        for (std::size_t k = 0; k < count; ++k) {
            outputs[k].insert(outputs[k].begin(), pushed[k].begin(), pushed[k].end());
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (all_directives[first + k].server_records) {
                const auto records = server_records(data, cluster.get());
                outputs[k].insert(outputs[k].end(), records.begin(), records.end());
            }
            if (all_directives[first + k].server_events) {
                run(quote(server_binary) + " events --db " + quote((data / "server.db").string()) +
                        " 2>&1",
                    outputs[k]);
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            const fs::path& script = scripts[first + k];
            const bool checked = check(script, expectations[first + k], outputs[k], statuses[k]);
            if (!held[k].empty()) {
                std::cerr << script.filename().string() << ": " << held[k] << '\n';
            }
            if (!checked || !held[k].empty()) {
                ok = false;
                std::cerr << "--- output of " << script.filename().string() << " ---\n";
                for (const auto& l : outputs[k]) {
                    std::cerr << l << '\n';
                }
            }
        }
        if (!ok && cluster) {
            std::cerr << "--- the cluster's last log lines ---\n";
            for (const auto& l : cluster->logs()) {
                std::cerr << l << '\n';
            }
        }
    }
    server.reset();
    cluster.reset();
    std::cout << (ok ? "ok" : "FAILED") << '\n';
    return ok ? 0 : 1;
}
