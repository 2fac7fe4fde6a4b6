#pragma once
#include <coroutine>

namespace engine {

struct Time;

/// A timed routine: a coroutine that waits between its steps with
/// `co_await Wait(seconds)`. Start it with `Component::StartRoutine`; it then
/// belongs to that component and ends, frame freed, with the component's
/// object (destroyed or deactivated).
///
/// NOTE: write routines as member functions or free functions; a lambda's
/// captures do not live in the coroutine frame.
class Routine {
public:
    struct promise_type {
        // Set when the routine is started; a wait reads the scene clock through it.
        const Time* time = nullptr;
        double wakeTime = 0;
        int wakeFrame = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the coroutine over; the Routine is empty afterwards.
    Handle Release();

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// The awaitable of `Wait`.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// Inside a routine: resume at the first frame whose game time is at least
/// `seconds` past now; 0 or less resumes next frame.
inline WaitForSeconds Wait(float seconds) {
    return WaitForSeconds{seconds};
}

}  // namespace engine
