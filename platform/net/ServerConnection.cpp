/*
 * Decides which server the game talks to. A given URL is only parsed, not contacted; otherwise a
 * running server on this machine is looked up through its endpoint file, and a built-in one is
 * started if none answers. Only in that last case does the returned connection own a server.
 */
#include "platform/net/ServerConnection.h"

#include "platform/engine/AtomicFile.h"
#include "platform/net/HttpClient.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <unistd.h>

namespace net {

namespace fs = std::filesystem;

namespace {

// Holds an exclusive lock on a file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const fs::path& path) {
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        // Close-on-exec keeps a program started from this process from inheriting the descriptor,
        // and with it the lock.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }

private:
    int fd_ = -1;
};

// Gives the address of a local server that answers now, or nothing. An endpoint file can outlive
// the server that it names, so its address counts only after a health check.
std::optional<ServerAddress> running_server(const fs::path& data_dir) {
    auto text = engine::read_file(EmbeddedServer::endpoint_file(data_dir));
    if (!text) {
        return std::nullopt;
    }
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("url") || !doc["url"].is_string()) {
        return std::nullopt;
    }
    auto address = ServerAddress::parse(doc["url"].get<std::string>());
    // Only loopback names are accepted, so the file cannot send the game to another machine.
    if (!address || (address->host != "127.0.0.1" && address->host != "localhost")) {
        return std::nullopt;
    }
    HttpClient probe(*address, std::chrono::milliseconds(500));
    if (!api_result(probe.request_and_wait("GET", "/v1/health"))) {
        return std::nullopt;
    }
    return *address;
}

} // namespace

engine::Result<ServerConnection> ServerConnection::open(const std::optional<std::string>& url,
                                                        const fs::path& data_dir,
                                                        const LocalServerStarter& starter) {
    if (url) {
        auto address = ServerAddress::parse(*url);
        if (!address) {
            return engine::Error{address.error()};
        }
        return ServerConnection{*address, nullptr};
    }
    // Held until return, over both the lookup and the start, so a second game waits here instead
    // of looking while this one is still starting its server.
    FileLock lock(data_dir / "server" / "start.lock");
    if (auto address = running_server(data_dir)) {
        return ServerConnection{*address, nullptr};
    }
    auto embedded = EmbeddedServer::start(data_dir, starter);
    if (!embedded) {
        return engine::Error{embedded.error()};
    }
    auto address = ServerAddress::parse((*embedded)->url());
    return ServerConnection{*address, std::move(*embedded)};
}

} // namespace net
