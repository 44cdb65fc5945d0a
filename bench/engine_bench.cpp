// Engine frame costs: per-frame steps, routine resumes, trigger contacts. Each reports the heap
// allocations made per frame in steady state (goal: none besides newly started routine frames).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

namespace {
// Times the engine on synthetic scenes and counts heap allocations beside the time. The
// replacement operator new below adds to one process-wide counter, and the benchmarks that report
// allocs/frame take the difference between two readings around their timed loop. Small components
// supply the load: plain updates, waiting routines, and bodies that move and touch. Scenes
// measured this way are built and stepped before the first reading, so set-up allocations stay out
// of the result.
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// Counting global allocation: every new in the program goes through here. GCC cannot see that
// the deletes below pair with this malloc-based new, hence the pragma.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // Relaxed order is enough: only the total matters, and no other data is published through this
    // counter.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the scalar form, so an array allocation is counted exactly once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string Name(const char* prefix, int i) {
    std::string n = prefix;
    n += std::to_string(i);
    return n;
}

class Ticker : public qv::Component {
    QV_COMPONENT(Ticker)
  public:
    static void Describe(qv::TypeBuilder<Ticker>&) {}
    void Update() override { ++ticks; }
    int ticks = 0;
};
QV_DEFINE_FIELDS(Ticker);

class Waiter : public qv::Component {
    QV_COMPONENT(Waiter)
  public:
    static void Describe(qv::TypeBuilder<Waiter>&) {}
    // Starts the endless loop once per component; the warm-up frames absorb the allocation of its
    // coroutine frame.
    void Start() override { StartCoroutine(Loop()); }
    qv::Routine Loop() {
        for (;;) {
            co_await qv::NextFrame{};
            ++resumes;
        }
    }
    int resumes = 0;
};
QV_DEFINE_FIELDS(Waiter);

// Keeps its body inside the 20 x 10 area by turning back at the edges.
class Bouncer : public qv::Component {
    QV_COMPONENT(Bouncer)
  public:
    static void Describe(qv::TypeBuilder<Bouncer>&) {}
    // Update() uses this pointer unchecked, so the object needs its Rigidbody2D before Start()
    // runs.
    void Start() override { body = GetComponent<qv::Rigidbody2D>(); }
    void Update() override {
        qv::Vec3 p = transform().position();
        // The sign test flips only a body still heading outwards. At x = 10.2 with velocity 2 it
        // becomes -2; next frame x is about 10.17, still outside, but the velocity is negative and
        // stays. Without the test it would flip every frame and hang at the edge.
        if ((p.x < -10 && body->velocity.x < 0) || (p.x > 10 && body->velocity.x > 0)) body->velocity.x *= -1;
        if ((p.y < -5 && body->velocity.y < 0) || (p.y > 5 && body->velocity.y > 0)) body->velocity.y *= -1;
    }
    qv::Rigidbody2D* body = nullptr;
};
QV_DEFINE_FIELDS(Bouncer);

class Contacts : public qv::Component {
    QV_COMPONENT(Contacts)
  public:
    static void Describe(qv::TypeBuilder<Contacts>&) {}
    void OnTriggerEnter2D(qv::Collider2D&) override { ++count; }
    // Shared by all instances, so it sums over the whole crowd and outlives each engine; a
    // benchmark must zero it before use.
    static inline uint64_t count = 0;
};
QV_DEFINE_FIELDS(Contacts);

// Runs warm-up frames, then times frames and reports allocations per frame.
void RunFrames(benchmark::State& state, qv::Engine& engine) {
    // 120 frames are two seconds of game time, in which Start() calls and early buffer growth can
    // settle.
    for (int i = 0; i < 120; ++i) engine.Step(kFrame);
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) engine.Step(kFrame);
    const uint64_t allocations = gAllocations.load(std::memory_order_relaxed) - before;
    // The iteration count is read after the loop has ended. For example, 3,000 allocations over
    // 1,500 frames report as 2.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_Frame1000Components(benchmark::State& state) {
    qv::Engine engine;
    for (int i = 0; i < 1000; ++i) engine.CreateObject(Name("T", i))->AddComponent<Ticker>();
    RunFrames(state, engine);
}
BENCHMARK(BM_Frame1000Components);

void BM_Resume1000Routines(benchmark::State& state) {
    qv::Engine engine;
    for (int i = 0; i < 1000; ++i) engine.CreateObject(Name("W", i))->AddComponent<Waiter>();
    RunFrames(state, engine);
    state.counters["routines"] = static_cast<double>(engine.routineCount());
}
BENCHMARK(BM_Resume1000Routines);

void BM_Contacts500MovingTriggers(benchmark::State& state) {
    qv::Engine engine;
    // The fixed seed gives the same crowd on every run, so timings can be compared.
    qv::Random rng(7);
    for (int i = 0; i < 500; ++i) {
        qv::GameObject* go = engine.CreateObject(Name("C", i));
        go->transform.localPosition = {rng.Range(-10.0f, 10.0f), rng.Range(-5.0f, 5.0f), 0};
        // Alternating shapes gives 250 circles and 250 boxes, so circle-circle, box-box and mixed
        // pairs can all occur.
        if (i % 2 == 0)
            go->AddComponent<qv::CircleCollider2D>()->radius = rng.Range(0.1f, 0.4f);
        else
            go->AddComponent<qv::BoxCollider2D>()->size = {rng.Range(0.2f, 0.8f), rng.Range(0.2f, 0.8f)};
        go->AddComponent<qv::Rigidbody2D>()->velocity = {rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f)};
        go->AddComponent<Bouncer>();
        go->AddComponent<Contacts>();
    }
    Contacts::count = 0;
    RunFrames(state, engine);
    // The count was zeroed before RunFrames(), so it includes the warm-up. 1,000 timed frames are
    // divided as 1,120; the 120 must match the warm-up length there.
    state.counters["contacts/frame"] = benchmark::Counter(static_cast<double>(Contacts::count) /
                                                          static_cast<double>(state.iterations() + 120));
    state.counters["overlaps"] = static_cast<double>(engine.System<qv::Physics2D>().overlapCount());
}
BENCHMARK(BM_Contacts500MovingTriggers);

// The contact phase alone, on the same kind of crowd standing still.
void BM_ContactPhase500Triggers(benchmark::State& state) {
    qv::Engine engine;
    // Same seed as the moving crowd, but no velocities are drawn here, so the two layouts differ
    // from the second object on.
    qv::Random rng(7);
    for (int i = 0; i < 500; ++i) {
        qv::GameObject* go = engine.CreateObject(Name("C", i));
        go->transform.localPosition = {rng.Range(-10.0f, 10.0f), rng.Range(-5.0f, 5.0f), 0};
        if (i % 2 == 0)
            go->AddComponent<qv::CircleCollider2D>()->radius = rng.Range(0.1f, 0.4f);
        else
            go->AddComponent<qv::BoxCollider2D>()->size = {rng.Range(0.2f, 0.8f), rng.Range(0.2f, 0.8f)};
    }
    engine.Step(kFrame);
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    // Steps the physics system directly, which leaves component updates and routines out of the
    // time.
    for (auto _ : state) engine.System<qv::Physics2D>().Step(kFrame);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load(std::memory_order_relaxed) - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ContactPhase500Triggers);

// Starting routines allocates their frames; this shows the cost of one start.
void BM_StartRoutine(benchmark::State& state) {
    qv::Engine engine;
    // The Ticker serves only as an owner for the routines.
    auto* w = engine.CreateObject("W")->AddComponent<Ticker>();
    int n = 0;
    for (auto _ : state) {
        // The lambda captures nothing, so the coroutine does not depend on the closure, which is
        // destroyed at the end of this statement.
        w->StartCoroutine([]() -> qv::Routine { co_return; }());
        // The step runs inside the timed loop, so one frame's cost is spread over 1,024 starts.
        // Without it ended routines would pile up for the whole run.
        if (++n % 1024 == 0) engine.Step(kFrame);  // ended routines are swept by the routine phase
    }
}
BENCHMARK(BM_StartRoutine);

}  // namespace
