/*
 * Drives coroutines one step at a time. step() calls advance(), which descends to the innermost
 * awaited child and resumes a parent once its child is done. The wait types leave a frame number
 * and a condition in the promise for advance() to check. An exception is kept in the promise and
 * passes up through await_resume until step() rethrows it.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"

namespace engine {

// Destroying a suspended parent destroys its child, whose promise does the same for its own.
Routine::promise_type::~promise_type() {
    if (child) {
        child.destroy();
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

bool Routine::advance(Handle h) {
    auto& p = h.promise();
    if (h.done()) {
        return true;
    }
    if (!p.started) {
        p.started = true;
    } else if (p.child) {
        if (!advance(p.child)) {
            return false;
        }
        // The child has finished: its failure becomes the parent's, seen in await_resume.
    } else {
        // This comes before the condition, so even a wait of 0 seconds lasts until a later frame.
        if (Time::frame_count() <= p.suspended_frame) {
            return false;
        }
        if (p.ready && !p.ready()) {
            return false;
        }
    }
    // Cleared before resuming, because the next await stores its own condition during resume().
    p.ready = nullptr;
    h.resume();
    return h.done();
}

bool Routine::step() {
    if (!handle_) {
        return true;
    }
    Handle h = handle_;
    bool finished = advance(h);
    if (finished && h.promise().error) {
        // Taking the error out makes a later step() return true instead of throwing again.
        auto error = std::exchange(h.promise().error, nullptr);
        std::rethrow_exception(error);
    }
    return finished;
}

bool Routine::Awaiter::await_suspend(Handle awaiting) {
    parent = awaiting;
    if (!child) {
        // Returning false continues the awaiting routine without suspending it: an empty routine
        // is nothing to wait for.
        return false;
    }
    // The parent owns the child from here on; the child's first step runs at once, as if it
    // had been started on its own.
    parent.promise().child = std::exchange(child, {});
    parent.promise().child.promise().started = true;
    parent.promise().child.resume();
    // A child that finished in its first step does not cost the parent a frame.
    return !parent.promise().child.done();
}

void Routine::Awaiter::await_resume() {
    if (!parent) {
        return;
    }
    Handle finished = std::exchange(parent.promise().child, {});
    // Copied out first, as destroying the child also destroys the promise that holds it.
    std::exception_ptr error = finished ? finished.promise().error : nullptr;
    if (finished) {
        finished.destroy();
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    double target = Time::time() + seconds;
    h.promise().suspended_frame = Time::frame_count();
    h.promise().ready = [target] { return Time::time() + 1e-9 >= target; };
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().suspended_frame = Time::frame_count();
    h.promise().ready = nullptr;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().suspended_frame = Time::frame_count();
    h.promise().ready = predicate;
}

} // namespace engine
