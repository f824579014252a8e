/*
 * Counts open connections and recent tickets for each address, in one table under one mutex.
 * entered() is paired with left(), and a ticket from take_ticket() either ages out or is given
 * back by return_ticket(). Tickets are kept as times, oldest first, so expiry works from the front
 * and a return from the back.
 */
#include "server/rooms/AddressLedger.h"

#include <algorithm>

namespace rooms {

AddressLedger::AddressLedger(std::size_t max_connections, std::size_t max_tickets,
                             std::chrono::milliseconds ticket_window)
    : max_connections_(max_connections), max_tickets_(max_tickets), ticket_window_(ticket_window) {}

bool AddressLedger::entered(const std::string& address) {
    std::lock_guard lock(mutex_);
    // The count rises even when the answer is false: with a bound of 2, the third connection is
    // refused and the count stays 3 until a left().
    return ++holdings_[address].connections <= max_connections_;
}

void AddressLedger::left(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = holdings_.find(address);
    // A left() without a counted connection is ignored; the unsigned count would otherwise wrap to
    // a huge number.
    if (it != holdings_.end() && it->second.connections > 0) {
        --it->second.connections;
        forget_if_idle(address);
    }
}

std::size_t AddressLedger::connections(const std::string& address) const {
    std::lock_guard lock(mutex_);
    auto it = holdings_.find(address);
    return it == holdings_.end() ? 0 : it->second.connections;
}

bool AddressLedger::take_ticket(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // An address that took tickets and has no connection gets no left() to erase it, so such
    // entries are cleared here. If 1500 entries remain, the next sweep comes at 3000; if 300
    // remain, at 1024.
    if (holdings_.size() >= sweep_at_) {
        for (auto it = holdings_.begin(); it != holdings_.end();) {
            forget_old_tickets(it->second, now);
            const bool idle = it->second.connections == 0 && it->second.tickets.empty();
            it = idle ? holdings_.erase(it) : std::next(it);
        }
        sweep_at_ = std::max<std::size_t>(1024, 2 * holdings_.size());
    }
    // Looked up after the sweep, which could have erased this very entry.
    Holding& holding = holdings_[address];
    forget_old_tickets(holding, now);
    // A refused attempt is not recorded, so repeated tries do not prolong the wait.
    if (holding.tickets.size() >= max_tickets_) {
        return false;
    }
    holding.tickets.push_back(now);
    return true;
}

void AddressLedger::return_ticket(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = holdings_.find(address);
    if (it != holdings_.end() && !it->second.tickets.empty()) {
        it->second.tickets.pop_back();
        forget_if_idle(address);
    }
}

void AddressLedger::forget_old_tickets(Holding& holding, Clock::time_point now) const {
    // A ticket exactly as old as the window has expired. Stopping at the first younger one relies
    // on the times being added in order.
    while (!holding.tickets.empty() && now - holding.tickets.front() >= ticket_window_) {
        holding.tickets.pop_front();
    }
}

// Erasing makes iterators to the entry invalid, so the callers do this as their last step.
void AddressLedger::forget_if_idle(const std::string& address) {
    auto it = holdings_.find(address);
    if (it != holdings_.end() && it->second.connections == 0 && it->second.tickets.empty()) {
        holdings_.erase(it);
    }
}

} // namespace rooms
