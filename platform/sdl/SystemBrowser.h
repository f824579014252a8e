#pragma once

#include "platform/engine/MainThreadQueue.h"

#include <memory>
#include <string>
#include <string_view>

namespace sdl {

// Whether `url` may be handed to the system's browser: http or https, a host, and nothing but
// printable ASCII (no spaces or control characters; anything else must come percent-encoded).
bool is_web_address(std::string_view url);

// Opens web addresses in the system's browser through xdg-open. The program is started
// directly with the address as its one argument (no shell, so nothing in the address is ever
// read as a command), only for addresses that pass is_web_address. Without the program the
// player's first link says so in one warning; xdg-open's own failure is a warning too.
// The launched process is waited for on a thread of its own, so no zombie is left behind.
class SystemBrowser {
public:
    // Results of the launched program are logged on the main thread through `queue`.
    explicit SystemBrowser(std::shared_ptr<engine::MainThreadQueue> queue,
                           std::string program = "xdg-open");

    // True when the program was started.
    bool open(const std::string& url);

private:
    std::shared_ptr<engine::MainThreadQueue> queue_;
    std::string program_;
    bool warned_missing_ = false;
};

// The full path of `program` on PATH (or `program` itself when it holds a slash and can be
// run), or "" when there is none.
std::string find_program(const std::string& program);

} // namespace sdl
