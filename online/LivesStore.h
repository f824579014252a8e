#pragma once

#include <string>

namespace online {

// Where the lives countdown outlives the app: the seconds left ("LivesCounter") and the UTC
// time of the last pause ("ExitGameTime"). The game keeps them in its preference store; tests
// may keep them anywhere.
class LivesStore {
public:
    static constexpr const char* CounterKey = "LivesCounter";
    static constexpr const char* ExitTimeKey = "ExitGameTime";

    virtual ~LivesStore() = default;
    virtual float counter() const = 0;
    virtual void set_counter(float seconds) = 0;
    virtual std::string exit_time() const = 0;
    virtual void set_exit_time(const std::string& text) = 0;
};

} // namespace online
