// The engine's routine scheduler: routines started, resumed when their wait is over and stopped,
// delayed calls and delayed destruction, and the waits a routine can await.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace qv {

namespace {
// Game and real time are sums of float frame steps; a wait counts as reached within this margin,
// so a 1 s wait at 0.02 s a frame ends in frame 50 and not 51.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---- routines --------------------------------------------------------------------------------
// Routine states live in blocks of 64 side by side, so the routine phase walks few cache lines,
// and are used again once their routine ended.
RoutineState* Engine::NewRoutineState() {
    if (freeRoutineStates_.empty()) {
        constexpr std::size_t kBlock = 64;
        routineBlocks_.push_back(std::make_unique<RoutineState[]>(kBlock));
        RoutineState* block = routineBlocks_.back().get();
        for (std::size_t i = kBlock; i-- > 0;) freeRoutineStates_.push_back(&block[i]);
    }
    RoutineState* s = freeRoutineStates_.back();
    freeRoutineStates_.pop_back();
    return s;
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner.gameObject_->activeInHierarchy() || owner.gameObject_->pendingDestroy_) {
        h.destroy();
        log_.Write("Routine not started: " + owner.gameObject_->Path() + " is inactive");
        return {};
    }
    RoutineState* s = NewRoutineState();
    s->id = nextRoutineId_++;
    s->owner = &owner;
    s->handle = h;
    h.promise().state = s;
    routines_.push_back(s);
    routineById_[s->id] = s;
    owner.routineCount_++;
    uint64_t id = s->id;
    CallbackScope scope(*this);  // the first step may destroy its own object
    Resume(*s);
    return {id};
}

void Engine::Resume(RoutineState& r) {
    RoutineState* prev = currentRoutine_;
    currentRoutine_ = &r;
    r.running = true;
    r.wait = WaitKind::None;
    r.handle.resume();
    r.running = false;
    currentRoutine_ = prev;
    if (!r.failed) {
        if (r.dead || r.handle.done()) FreeRoutine(&r);
        return;
    }
    std::exception_ptr error = r.error;
    if (r.dead || r.handle.done()) FreeRoutine(&r);
    std::rethrow_exception(error);
}

void Engine::FreeRoutine(RoutineState* r) {
    if (!r->handle) return;
    r->handle.destroy();
    r->handle = {};
    r->dead = true;
    ++endedRoutines_;
    r->until = nullptr;
    r->owner->routineCount_--;
    routineById_.erase(r->id);
    // A sub-routine started by `co_await Sub()` is part of its parent and ends with it.
    if (uint64_t child = std::exchange(r->child, 0)) StopRoutine({child});
}

void Engine::StopRoutine(RoutineHandle h) {
    auto it = routineById_.find(h.id);
    if (it == routineById_.end()) return;
    RoutineState* r = it->second;
    if (r->running)
        r->dead = true;  // freed as soon as it suspends
    else
        FreeRoutine(r);
}

void Engine::StopRoutines(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (RoutineState* r : routines_) {
        if (r->owner != &owner || !r->handle) continue;
        if (r->running)
            r->dead = true;
        else
            FreeRoutine(r);
    }
}

bool Engine::RoutineAlive(uint64_t id) const { return id != 0 && routineById_.count(id) != 0; }

void Engine::RunRoutinePhase() {
    ++routinePhaseSerial_;
    const double now = time_.time, real = time_.realtimeSinceStartup;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* r = routines_[i];
        if (!r->handle || r->dead) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::GameTime:
                due = r->waitPhase < routinePhaseSerial_ && now + kTimeEpsilon >= r->waitTarget;
                break;
            case WaitKind::RealTime:
                due = r->waitPhase < routinePhaseSerial_ && real + kTimeEpsilon >= r->waitTarget;
                break;
            case WaitKind::NextFrame:
                due = r->waitFrame < time_.frameCount;
                break;
            case WaitKind::Until:
                due = r->waitPhase < routinePhaseSerial_ && r->until();
                break;
            case WaitKind::Routine:
                due = !RoutineAlive(r->waitRoutine);
                break;
            case WaitKind::None:
                due = true;
                break;
        }
        if (!due || !r->handle || r->dead) continue;
        const uint64_t id = r->id;
        const bool awaited = r->awaited;
        Guarded("a routine", r->owner, [this, r] { Resume(*r); });
        if (awaited && !RoutineAlive(id)) ReleaseWaiters(id);
    }
    if (endedRoutines_ > 0) {  // no sweep in the common frame where every routine waits on
        std::erase_if(routines_, [this](RoutineState* r) {
            if (r->handle) return false;
            *r = RoutineState{};
            freeRoutineStates_.push_back(r);
            return true;
        });
        endedRoutines_ = 0;
    }

    // Delayed calls: due ones run in the order they were asked for.
    const std::size_t n = invocations_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Invocation& inv = invocations_[i];
        if (inv.done || inv.phaseSerial >= routinePhaseSerial_ || now + kTimeEpsilon < inv.due) continue;
        inv.done = true;
        if (!inv.object) continue;
        Component* c = inv.component;
        std::string method = inv.method;  // the call may add invocations and move the vector
        Guarded("a delayed call", c, [this, c, &method] { CallMethod(*c, method); });
    }
    if (!invocations_.empty()) std::erase_if(invocations_, [](const Invocation& inv) { return inv.done; });

    for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
        if (now + kTimeEpsilon < delayedDestroys_[i].due) continue;
        GameObject* go = delayedDestroys_[i].object.get();
        delayedDestroys_[i].object = ObjRef();
        if (go) Destroy(go);
    }
    if (!delayedDestroys_.empty())
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
}

// A routine waiting for one that just ended goes on in the same phase, wherever it sits in the list.
void Engine::ReleaseWaiters(uint64_t endedId) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* w = routines_[i];
        if (!w->handle || w->dead || w->running || w->wait != WaitKind::Routine || w->waitRoutine != endedId)
            continue;
        const uint64_t id = w->id;
        const bool awaited = w->awaited;
        if (insideFrame_)
            Guarded("a routine", w->owner, [this, w] { Resume(*w); });
        else
            Resume(*w);
        if (awaited && !RoutineAlive(id)) ReleaseWaiters(id);
    }
}

void Engine::MarkAwaited(RoutineHandle h) {
    if (auto it = routineById_.find(h.id); it != routineById_.end()) it->second->awaited = true;
}

void Engine::AddInvoke(Component& c, const std::string& method, double delaySeconds) {
    if (!c.Type().FindMethod(method)) {
        log_.Write("Unknown method " + c.Type().name + "." + method + " on " + c.gameObject()->Path());
        return;
    }
    invocations_.push_back(
        {ObjRef(c.gameObject()), &c, method, time_.time + std::max(0.0, delaySeconds), routinePhaseSerial_});
}

void Engine::CancelInvoke(Component& c, const std::string* method) {
    for (auto& inv : invocations_)
        if (inv.component == &c && (!method || inv.method == *method)) inv.done = true;
}

bool Engine::IsInvoking(const Component& c, const std::string& method) const {
    for (const auto& inv : invocations_)
        if (!inv.done && inv.component == &c && inv.method == method) return true;
    return false;
}

// ---- routine waits ---------------------------------------------------------------------------
namespace {
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }

// Marks the routine as waiting from now on: never resumed in the phase or frame the wait began.
RoutineState& BeginWait(Routine::Handle h, WaitKind kind) {
    Engine& e = *Engine::Current();
    RoutineState& s = StateOf(h);
    s.wait = kind;
    s.waitFrame = e.time().frameCount;
    s.waitPhase = e.routinePhaseSerialForWaits();
    return s;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    if (state) {
        state->error = std::current_exception();
        state->failed = true;
    }
}

void WaitGame::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::GameTime).waitTarget = Engine::Current()->time().time + seconds;
}
void WaitReal::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::RealTime).waitTarget = Engine::Current()->time().realtimeSinceStartup + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::NextFrame); }
void WaitUntil::await_suspend(Routine::Handle h) {
    BeginWait(h, WaitKind::Until).until = std::move(condition);
}
bool WaitFor::await_ready() const { return !Engine::Current()->RoutineAlive(routine.id); }
void WaitFor::await_suspend(Routine::Handle h) const {
    RoutineState& s = StateOf(h);
    s.wait = WaitKind::Routine;
    s.waitRoutine = routine.id;
    Engine::Current()->MarkAwaited(routine);
}

bool Routine::Awaiter::await_suspend(Routine::Handle parent) {
    Engine& e = *Engine::Current();
    RoutineState& s = StateOf(parent);
    started = e.StartRoutine(*s.owner, std::move(routine));
    if (!e.RoutineAlive(started.id)) return false;  // finished at once: go on without waiting
    s.wait = WaitKind::Routine;
    s.waitRoutine = started.id;
    s.child = started.id;
    e.MarkAwaited(started);
    return true;
}

}  // namespace qv
