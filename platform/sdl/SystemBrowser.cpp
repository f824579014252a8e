/*
 * Checks a web address, finds the launcher program and starts it with that address, then watches
 * for its exit in the background. The caller gets its answer as soon as the process starts, so a
 * later failure can only show up as a log warning, passed to the main thread through the shared
 * queue.
 */
#include "platform/sdl/SystemBrowser.h"

#include "platform/engine/Log.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace sdl {

namespace {

constexpr std::size_t max_url_bytes = 2048;

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Waits for the launched program on its own thread and reports a failure on the main thread.
void reap(pid_t pid, const std::string& program, const std::string& url,
          const std::shared_ptr<engine::MainThreadQueue>& queue) {
    // Everything is captured by value because the detached thread can outlive the caller and its
    // strings; the shared pointer keeps the queue alive for it.
    std::thread([pid, program, url, queue] {
        int status = 0;
        // A signal can interrupt the wait, so it is tried again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            return;
        }
        queue->post([program, url, status] {
            engine::Log::warning(program + " could not open " + url + " (status " +
                                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                 ")");
        });
    }).detach();
}

} // namespace

bool is_web_address(std::string_view url) {
    if (url.size() > max_url_bytes) {
        return false;
    }
    std::string_view rest;
    if (starts_with(url, "https://")) {
        rest = url.substr(8);
    } else if (starts_with(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    for (char c : url) {
        // Bytes above 127 fail whether char is signed or not: they are either negative or greater
        // than '~'.
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    // A host comes first: not empty, and not a path or query straight away.
    const std::size_t host_end = rest.find_first_of("/?#");
    const std::string_view host = rest.substr(0, host_end);
    return !host.empty() && host.front() != '.' && host.front() != '-' && host.front() != ':' &&
           host.find('@') == std::string_view::npos;
}

std::string find_program(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry traditionally means the current directory; it is skipped here.
        // Otherwise the first match in PATH order wins.
        if (dir.empty()) {
            continue;
        }
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

SystemBrowser::SystemBrowser(std::shared_ptr<engine::MainThreadQueue> queue, std::string program)
    : queue_(std::move(queue)), program_(std::move(program)) {}

bool SystemBrowser::open(const std::string& url) {
    if (!is_web_address(url)) {
        engine::Log::warning("not opening " + url + ": only http and https addresses are opened");
        return false;
    }
    const std::string path = find_program(program_);
    if (path.empty()) {
        // The warning appears once per object, but the search runs on every call, so a program
        // installed later is found.
        if (!warned_missing_) {
            warned_missing_ = true;
            engine::Log::warning("cannot open links in a browser: " + program_ +
                                 " is not installed (Debian package xdg-utils); the link was " +
                                 url);
        }
        return false;
    }
    // The argument list must end in a null pointer and takes non-const pointers, though
    // posix_spawn does not change the strings.
    std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number directly instead of setting errno. The child inherits
    // this process's environment.
    if (int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        engine::Log::warning("cannot start " + path + " to open " + url + " (error " +
                             std::to_string(error) + ")");
        return false;
    }
    engine::Log::info("open url: " + url);
    reap(pid, program_, url, queue_);
    return true;
}

} // namespace sdl
