/*
 * Passes a coroutine frame from one owner to the next, so that one Routine at most destroys it,
 * and records in the promise when a wait ends.
 */
#include "engine/Routine.h"

#include "engine/Guarded.h"
#include "engine/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // No exception crosses the frame loop: the routine just ends.
    LogCurrentFailure("ROUTINE: a routine");
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

Routine::Handle Routine::Release() {
    Handle handle = handle_;
    handle_ = {};
    return handle;
}

void WaitForSeconds::await_suspend(Routine::Handle handle) const noexcept {
    Routine::promise_type& promise = handle.promise();
    promise.wakeTime = promise.time->timeExact + seconds;
    // Even a wait of 0 seconds begun in frame 10 is not due before frame 11.
    promise.wakeFrame = promise.time->frameCount + 1;
}

}  // namespace engine
