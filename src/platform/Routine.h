// Background routines: C++20 coroutines that wait scaled seconds, real seconds or one frame.
//   Routine blink() { while (true) { co_await ls::wait(0.5f); toggle(); } }
//   startRoutine(blink());
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace ls {

struct RoutineWait {
    enum class Kind { Frame, Scaled, Real } kind = Kind::Frame;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (h_) h_.destroy(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Routine() { if (h_) h_.destroy(); }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

struct RoutineAwaiter {
    RoutineWait w;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = w; }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time (stands still while the time scale is 0).
inline RoutineAwaiter wait(double seconds) { return {{RoutineWait::Kind::Scaled, seconds}}; }
/// Waits `seconds` of real time, whatever the time scale.
inline RoutineAwaiter waitReal(double seconds) { return {{RoutineWait::Kind::Real, seconds}}; }
/// Waits until the next frame.
inline RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::Frame, 0}}; }

}  // namespace ls
