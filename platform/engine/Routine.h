#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A routine is a C++20 coroutine owned by the component that started it. The component's
// start_routine() runs its first step at once, in the same call; every later step runs in the
// routine phase of a frame, after the updates, once what it awaits is ready and never in the
// frame in which it suspended. Awaiting another routine starts that routine at once and resumes
// the awaiting one after it finishes.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::function<bool()> ready; // the condition a step waits for; empty: the next frame
        std::uint64_t suspended_frame = 0;
        bool started = false; // the first step has run
        Handle child;         // a routine being awaited, owned by this one
        std::exception_ptr error;

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type();

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }

    // Runs the routine as far as it can go in this frame. Returns true once it has finished.
    // A failure inside the routine is rethrown here, once, and the routine counts as finished.
    bool step();

    // Awaiting a routine from inside another one.
    struct Awaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume();
    };
    Awaiter operator co_await() && { return Awaiter{std::exchange(handle_, {}), {}}; }

    // Advances a routine; true when it has finished (also when it failed).
    static bool advance(Handle h);

private:
    Handle handle_;
};

// Resumes on a later frame once `seconds` of game time have passed.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame on which the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) {
    return WaitSeconds{seconds};
}
inline NextFrame next_frame() {
    return {};
}
inline WaitUntil wait_until(std::function<bool()> predicate) {
    return WaitUntil{std::move(predicate)};
}

} // namespace engine
