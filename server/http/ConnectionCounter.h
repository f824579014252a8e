#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace server {

// Connections open per network address. A connection waiting for its request holds a file
// descriptor for up to the request deadline; without a bound one client opening thousands of
// them would take every descriptor from everyone else.
class ConnectionCounter {
public:
    explicit ConnectionCounter(std::size_t per_address) : per_address_(per_address) {}

    // Held by a connection while it is open; gives its place back when it goes.
    class Ticket {
    public:
        Ticket(std::shared_ptr<ConnectionCounter> counter, std::string address)
            : counter_(std::move(counter)), address_(std::move(address)) {}
        Ticket(Ticket&&) = default;
        Ticket& operator=(Ticket&&) = default;
        ~Ticket();

    private:
        std::shared_ptr<ConnectionCounter> counter_;
        std::string address_;
    };

    // A ticket for one more connection from `address`, or nothing when it has its fill.
    static std::optional<Ticket> admit(const std::shared_ptr<ConnectionCounter>& counter,
                                       const std::string& address);

private:
    void release(const std::string& address);

    std::size_t per_address_;
    std::mutex mutex_;
    std::map<std::string, std::size_t> open_;
};

} // namespace server
