/*
 * Counts open connections per address under one mutex: admit takes a place and the ticket's
 * destructor gives it back.
 */
#include "server/http/ConnectionCounter.h"

namespace server {

ConnectionCounter::Ticket::~Ticket() {
    // Moving a ticket leaves its counter null, so the emptied temporary in admit does not call
    // release while the mutex is held.
    if (counter_) {
        counter_->release(address_);
    }
}

std::optional<ConnectionCounter::Ticket>
ConnectionCounter::admit(const std::shared_ptr<ConnectionCounter>& counter,
                         const std::string& address) {
    std::lock_guard lock(counter->mutex_);
    auto& open = counter->open_[address];
    if (open >= counter->per_address_) {
        return std::nullopt;
    }
    ++open;
    return Ticket(counter, address);
}

void ConnectionCounter::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = open_.find(address);
    if (it != open_.end() && --it->second == 0) {
        open_.erase(it);
    }
}

} // namespace server
