#pragma once

namespace online {

// When to try again to take a seat back after a dropped connection: at once, then after
// 0.25, 0.5, 1 and 2 s, and every 2 s after that, until the rooms service's grace (10 s from
// the drop) is over. Game time, stepped by the caller.
class ReconnectBackoff {
public:
    static constexpr double grace = 10.0;
    static constexpr double first_delay = 0.25;
    static constexpr double longest_delay = 2.0;

    // The connection dropped now: the first attempt is due at once.
    void start();
    // Game time went on by `seconds`; true when an attempt is due now (it is then under way).
    bool step(double seconds);
    // The attempt under way failed; false when the grace is over and no attempt will follow.
    bool failed();
    bool over() const { return elapsed_ >= grace; }
    // The grace is over with no attempt under way: none will follow.
    bool expired() const { return over() && !attempting_; }
    double elapsed() const { return elapsed_; }

private:
    double elapsed_ = 0.0;
    double due_ = 0.0;
    double delay_ = first_delay;
    bool attempting_ = false;
};

} // namespace online
