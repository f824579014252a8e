/*
 * Paces reconnection attempts: the caller feeds time to step(), makes the attempt it announces and
 * reports a failure to failed().
 */
#include "online/ReconnectBackoff.h"

#include <algorithm>

namespace online {

void ReconnectBackoff::start() {
    *this = ReconnectBackoff{};
}

bool ReconnectBackoff::step(double seconds) {
    elapsed_ += seconds;
    if (attempting_ || elapsed_ < due_ || over()) {
        return false;
    }
    attempting_ = true;
    return true;
}

bool ReconnectBackoff::failed() {
    attempting_ = false;
    if (over()) {
        return false;
    }
    // The wait counts from the failure: failing at 1.0 s with a 0.5 s delay makes 1.5 s due.
    due_ = elapsed_ + delay_;
    delay_ = std::min(delay_ * 2.0, longest_delay);
    return true;
}

} // namespace online
