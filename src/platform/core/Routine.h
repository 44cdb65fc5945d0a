#pragma once
// Timed routines on C++20 coroutines. A routine belongs to the component that started it and is
// resumed by the engine's routine phase; its frame is destroyed when it ends, when it is stopped,
// or when its object is deactivated or destroyed, so no routine outlives its component.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace qv {

class Component;
struct RoutineState;

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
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
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

    // `co_await SubRoutine()` starts the sub-routine under the same owner and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

  private:
    Handle h_;
};

// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Until, Routine };

// What the routine phase reads and the waits write every frame sits in the first cache line.
struct alignas(64) RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    uint64_t id = 0;
    double waitTarget = 0;     // absolute game or real time
    uint64_t waitFrame = 0;    // frame in which the wait began
    uint64_t waitPhase = 0;    // routine phase serial when the wait began: never resumed in that phase
    uint64_t waitRoutine = 0;  // routine id waited for
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool dead = false;
    bool awaited = false;         // another routine waits for this one's end
    bool failed = false;          // `error` holds what it threw
    uint64_t child = 0;           // sub-routine of `co_await Sub()`: stopped with this one
    std::function<bool()> until;  // condition of WaitUntil
    std::exception_ptr error;
};

// Waits, named by their time domain so the call site tells what a pause does.
struct WaitGame {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitReal {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
// Waits until a routine started earlier has ended (at once if it already has).
struct WaitFor {
    RoutineHandle routine;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Routine::Awaiter {
    Routine routine;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && { return Awaiter{std::move(*this), {}}; }

}  // namespace qv
