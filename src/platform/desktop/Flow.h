#pragma once
// A chain of requests written as one coroutine: `co_await` a request, then the next. A flow starts
// at once and runs as far as it can: where every answer is there when asked for (the desktop's
// services thread, which waits for each), it runs to its end in one go; in the browser, whose page
// has one thread that must never wait, it stops at a request and goes on when the browser hands
// the answer back.
#include <coroutine>
#include <deque>
#include <exception>
#include <optional>
#include <utility>

namespace qv {

// Flows whose awaited flow has ended, to be resumed by whoever resumed that one.
inline std::deque<std::coroutine_handle<>>& ReadyFlows() {
    thread_local std::deque<std::coroutine_handle<>> ready;
    return ready;
}
inline void RunReadyFlows() {
    auto& ready = ReadyFlows();
    while (!ready.empty()) {
        std::coroutine_handle<> h = ready.front();
        ready.pop_front();
        h.resume();
    }
}

template <class T>
class Flow {
  public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> next;  // the flow waiting for this one, if it had to wait

        Flow get_return_object() { return Flow(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            // The waiting flow goes on once this one has stopped for good (RunReadyFlows): resumed
            // from here, it would free this frame while it is still being left.
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (std::coroutine_handle<> waiting = h.promise().next) ReadyFlows().push_back(waiting);
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Flow(Handle h) : h_(h) {}
    Flow(Flow&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Flow(const Flow&) = delete;
    Flow& operator=(const Flow&) = delete;
    Flow& operator=(Flow&&) = delete;
    ~Flow() {
        if (h_) h_.destroy();
    }

    bool Done() const { return h_ && h_.done(); }
    // Awaited: at once when it has ended already, else when it ends.
    bool await_ready() const noexcept { return h_.done(); }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { h_.promise().next = waiting; }
    T await_resume() {
        if (h_.promise().error) std::rethrow_exception(h_.promise().error);
        return std::move(*h_.promise().value);
    }

  private:
    Handle h_;
};

// A flow's end without a value.
struct FlowDone {};

// A flow nobody waits for: it runs until its end and frees itself.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
};

}  // namespace qv
