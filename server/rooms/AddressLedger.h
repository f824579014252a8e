#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rooms {

// What each network address holds of the relay, over every shard: its connections, and the
// places in rooms of other nodes it was sent to lately (on a node of a cluster). One address
// must not take what the server has for everyone: the relay refuses a connection or a ticket
// past the bound of its address. An address is the connection's peer as the kernel reports
// it; the mutex is taken when a connection comes and goes and for a random join in a
// cluster, never for a call.
class AddressLedger {
public:
    using Clock = std::chrono::steady_clock;

    AddressLedger(std::size_t max_connections, std::size_t max_tickets,
                  std::chrono::milliseconds ticket_window);

    // Counts a new connection from `address`; false when that passes its bound (the
    // connection still counts until left(), like one past the server's own limit).
    bool entered(const std::string& address);
    void left(const std::string& address);
    std::size_t connections(const std::string& address) const;

    // Takes one of the address's tickets of the window, or false when it has used them all.
    bool take_ticket(const std::string& address, Clock::time_point now);
    // Gives back the ticket taken last: the random join it was taken for sent nobody away.
    void return_ticket(const std::string& address);

private:
    struct Holding {
        std::size_t connections = 0;
        std::deque<Clock::time_point> tickets; // oldest first
    };
    void forget_old_tickets(Holding& holding, Clock::time_point now) const;
    // Erases the entry once it holds nothing; the caller holds the mutex.
    void forget_if_idle(const std::string& address);

    std::size_t max_connections_;
    std::size_t max_tickets_;
    std::chrono::milliseconds ticket_window_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Holding> holdings_;
    // Entries held only by tickets are swept when the table has doubled since the last sweep.
    std::size_t sweep_at_ = 1024;
};

} // namespace rooms
