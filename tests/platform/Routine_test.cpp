// Time, timed routines, delayed calls by name and messages by object name.
#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"

namespace qvtest {
namespace {

using ::testing::ElementsAre;

// A component whose routines are written by the tests.
class Runner : public qv::Component {
    // Records calls by name together with the frame they ran in, so tests can compare exact
    // frames.
    QV_COMPONENT(Runner)
  public:
    int calls = 0;
    int updates = 0;
    std::vector<std::string> calledInUpdate;
    // Invoke, SendMessage and CallMethod find methods by these strings. A method missing from this
    // list cannot be called by name, even though it exists in the class.
    static void Describe(qv::TypeBuilder<Runner>& t) {
        t.method("Ping", &Runner::Ping).method("Pong", &Runner::Pong).method("Add", &Runner::Add);
    }
    void Ping() {
        ++calls;
        Events().push_back("Ping@" + std::to_string(engine().time().frameCount));
    }
    void Pong() { Events().push_back("Pong@" + std::to_string(engine().time().frameCount)); }
    // Writes the text before the number, so the arguments 3 and "x" give "x3", which shows that
    // both were converted and passed in order.
    void Add(int n, std::string what) { Events().push_back(what + std::to_string(n)); }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    // Tests store lambdas here that refer to their own locals, so no frame may run once those
    // locals are gone.
    std::function<void(Runner&)> onUpdate;
};
QV_DEFINE_FIELDS(Runner);

// The members are public because routines reach them through a plain RoutineTest pointer, and
// protected access from the derived test classes would not allow that.
class RoutineTest : public EngineTest {
  public:
    RoutineTest() {
        Register<Runner>();
        go = engine.CreateObject("Host");
        runner = go->AddComponent<Runner>();
    }
    // Reads 0 until the first step, so anything run before it is marked "@0" and the first stepped
    // frame is "@1".
    uint64_t frame() const { return engine.time().frameCount; }
    // Records an event with the frame it happened in.
    void Mark(const std::string& what) { Events().push_back(what + "@" + std::to_string(frame())); }

    // Neither pointer is owned here, and both dangle once a test destroys the host object.
    qv::GameObject* go;
    Runner* runner;
};

// ---- time --------------------------------------------------------------------------------------
TEST_F(RoutineTest, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
    Frames(60);
    EXPECT_NEAR(engine.time().time, 1.0, 1e-5);
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 1.0, 1e-5);
    engine.SetTimeScale(0);
    // Thirty frames of 1/60 s add 0.5 s of real time and no game time.
    Frames(30);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, kFrame);
    EXPECT_NEAR(engine.time().time, 1.0, 1e-5);
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 1.5, 1e-5);
    EXPECT_EQ(runner->updates, 90) << "per-frame steps still run at scale 0";
    engine.SetTimeScale(0.5f);
    // At half scale, 60 frames add 0.5 s of game time, from 1.0 to 1.5. The frame count takes in
    // the paused frames too: 60 + 30 + 60 = 150.
    Frames(60);
    EXPECT_NEAR(engine.time().time, 1.5, 1e-5);
    EXPECT_EQ(engine.time().frameCount, 150u);
}

TEST_F(RoutineTest, HeadlessStepUsesTheFixedFrameTime) {
    EXPECT_FLOAT_EQ(engine.fixedFrameTime(), 1.0f / 60.0f);
    // Without an argument, Step advances by the fixed frame time, not by measured time, which
    // keeps headless runs repeatable.
    engine.Step();
    EXPECT_NEAR(engine.time().time, 1.0 / 60.0, 1e-7);
    engine.SetFixedFrameTime(0.1f);
    engine.Step();
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.1f);
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 1.0 / 60.0 + 0.1, 1e-6);
}

// ---- routines ----------------------------------------------------------------------------------
TEST_F(RoutineTest, StartingRunsAtOnceUpToTheFirstWait) {
    // This lambda captures, and a coroutine reaches its captures through the closure object, not
    // through its own frame. The closure is therefore a named local that outlives the routine.
    auto r = [this]() -> qv::Routine {
        Mark("first");
        co_await qv::NextFrame{};
        Mark("second");
        co_await qv::NextFrame{};
        Mark("third");
    };
    Frames(1);
    // The first part runs inside this call, so "first" carries frame 1, the frame already
    // finished, and each NextFrame then costs one step.
    qv::RoutineHandle h = runner->StartCoroutine(r());
    EXPECT_THAT(Events(), ElementsAre("first@1"));
    EXPECT_TRUE(runner->IsRunning(h));
    Frames(2);
    EXPECT_THAT(Events(), ElementsAre("first@1", "second@2", "third@3"));
    EXPECT_FALSE(runner->IsRunning(h));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, NextFrameStartedInUpdateResumesInTheFollowingFrame) {
    bool started = false;
    runner->onUpdate = [&](Runner& r) {
        if (started) return;
        started = true;
        // No captures here: the closure is a temporary that dies at the end of the statement,
        // while parameters are copied into the coroutine frame. Whatever a routine needs after its
        // first wait is passed as an argument, and the other tests follow the same pattern.
        r.StartCoroutine([](RoutineTest* t) -> qv::Routine {
            co_await qv::NextFrame{};
            t->Mark("resumed");
        }(this));
    };
    Frames(3);
    // The routine phase comes after Update within a frame, so a wait begun in the Update of frame
    // 1 must skip that phase and resume in frame 2.
    EXPECT_THAT(Events(), ElementsAre("resumed@2"));
}

// A game wait ends in the first frame whose accumulated game time reaches it.
struct GameWaitCase {
    float frameSeconds;
    double waitSeconds;
    uint64_t endFrame;
    friend void PrintTo(const GameWaitCase& c, std::ostream* os) {
        *os << c.waitSeconds << " s at " << c.frameSeconds << " s a frame";
    }
};

class GameWaitTest : public RoutineTest, public ::testing::WithParamInterface<GameWaitCase> {};

TEST_P(GameWaitTest, EndsInTheFirstFrameThatReachesIt) {
    const GameWaitCase c = GetParam();
    runner->StartCoroutine([](RoutineTest* t, double s) -> qv::Routine {
        co_await qv::WaitGame{s};
        t->Mark("done");
    }(this, c.waitSeconds));
    // Five frames more than needed, so a routine that finishes late or marks twice is caught by
    // the exact match below.
    Frames(static_cast<int>(c.endFrame) + 5, c.frameSeconds);
    EXPECT_THAT(Events(), ElementsAre("done@" + std::to_string(c.endFrame)));
}

// A wait of 0.25 s at 0.1 s a frame passes 0.1 and 0.2 and ends in frame 3. The float 0.02 is
// slightly less than 0.02, so fifty exact steps fall just short of 1.0 and the wait has to absorb
// that rounding to end in frame 50. A wait of 0 still suspends until frame 1.
INSTANTIATE_TEST_SUITE_P(Frames, GameWaitTest,
                         ::testing::Values(GameWaitCase{1.0f / 60, 1.0, 60}, GameWaitCase{1.0f / 60, 0.05, 3},
                                           GameWaitCase{0.02f, 1.0, 50}, GameWaitCase{0.1f, 0.3, 3},
                                           GameWaitCase{0.1f, 0.25, 3}, GameWaitCase{1.0f / 60, 0.0, 1}),
                         [](const ::testing::TestParamInfo<GameWaitCase>& test) {
                             // Builds names such as "wait50ms_step17ms". Adding 0.5 rounds the
                             // step to the nearest millisecond, so 16.67 becomes 17.
                             return "wait" + std::to_string(static_cast<int>(test.param.waitSeconds * 1000)) +
                                    "ms_step" +
                                    std::to_string(static_cast<int>(test.param.frameSeconds * 1000 + 0.5f)) +
                                    "ms";
                         });

TEST_F(RoutineTest, GameWaitStandsStillWhilePausedAndRealWaitRunsOn) {
    runner->StartCoroutine([](RoutineTest* t) -> qv::Routine {
        co_await qv::WaitGame{0.5};
        t->Mark("game");
    }(this));
    runner->StartCoroutine([](RoutineTest* t) -> qv::Routine {
        co_await qv::WaitReal{0.5};
        t->Mark("real");
    }(this));
    // Paused before the first frame, so the game wait has made no progress when the real wait ends
    // at frame 30.
    engine.SetTimeScale(0);
    Frames(60);
    EXPECT_THAT(Events(), ElementsAre("real@30"));
    engine.SetTimeScale(1);
    Frames(30);
    // The game wait needs 30 running frames after the 60 paused ones, hence frame 90.
    EXPECT_THAT(Events(), ElementsAre("real@30", "game@90"));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool open = false;
    runner->StartCoroutine([](RoutineTest* t, int* checked, bool* opened) -> qv::Routine {
        // The condition copies the two pointers, not the values behind them, so it sees the test
        // change open later.
        co_await qv::WaitUntil{[=] {
            ++*checked;
            return *opened;
        }};
        t->Mark("open");
    }(this, &checks, &open));
    Frames(3);
    // Three frames give three checks, so starting the routine does not evaluate the condition by
    // itself.
    EXPECT_EQ(checks, 3);
    open = true;
    Frames(2);
    EXPECT_THAT(Events(), ElementsAre("open@4"));
    // The fourth check succeeds in frame 4, and frame 5 no longer asks.
    EXPECT_EQ(checks, 4);
}

TEST_F(RoutineTest, StopOneOrAllRoutines) {
    // The name is taken by value so that each routine keeps its own copy in its frame, and the
    // captureless lambda can be started twice.
    auto loop = [](RoutineTest* t, std::string name) -> qv::Routine {
        for (;;) {
            co_await qv::NextFrame{};
            t->Mark(name);
        }
    };
    qv::RoutineHandle a = runner->StartCoroutine(loop(this, "a"));
    qv::RoutineHandle b = runner->StartCoroutine(loop(this, "b"));
    Frames(1);
    runner->StopCoroutine(a);
    EXPECT_FALSE(runner->IsRunning(a));
    EXPECT_TRUE(runner->IsRunning(b));
    Frames(1);
    runner->StopAllCoroutines();
    Frames(2);
    EXPECT_THAT(Events(), ElementsAre("a@1", "b@1", "b@2"));
    EXPECT_EQ(engine.routineCount(), 0u);
    // The routine behind this handle was stopped long before.
    runner->StopCoroutine(a);  // a stale handle is harmless
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectIsDeactivatedOrDestroyed) {
    auto loop = [](RoutineTest* t, std::string name) -> qv::Routine {
        for (;;) {
            // A zero wait still suspends until the next frame, so this endless loop cannot hang
            // inside one frame.
            co_await qv::WaitGame{0};
            t->Mark(name);
        }
    };
    qv::GameObject* child = engine.CreateObject("Child", go);
    auto* childRunner = child->AddComponent<Runner>();
    runner->StartCoroutine(loop(this, "parent"));
    childRunner->StartCoroutine(loop(this, "child"));
    Frames(1);
    // Deactivation ends the routines for good. Activating the object again does not bring them
    // back, so frame 2 adds no events.
    go->SetActive(false);  // the child goes inactive in the hierarchy too
    go->SetActive(true);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("parent@1", "child@1"));
    qv::RoutineHandle h = childRunner->StartCoroutine(loop(this, "again"));
    engine.Destroy(child);
    // Asked through the parent's runner because the child's component is gone by now.
    EXPECT_FALSE(runner->IsRunning(h));
    Frames(2);
    EXPECT_EQ(engine.routineCount(), 0u);
    EXPECT_EQ(Count("again@3"), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    go->SetActive(false);
    qv::RoutineHandle h = runner->StartCoroutine([]() -> qv::Routine { co_await qv::NextFrame{}; }());
    // A refused start still returns a handle, and it reads as not running.
    EXPECT_FALSE(runner->IsRunning(h));
    EXPECT_EQ(engine.routineCount(), 0u);
    EXPECT_FALSE(engine.log().Lines().empty());
}

TEST_F(RoutineTest, ARoutineAwaitsAnotherItStarts) {
    struct Steps {
        static qv::Routine Inner(RoutineTest* t) {
            t->Mark("inner-begin");
            co_await qv::NextFrame{};
            co_await qv::NextFrame{};
            t->Mark("inner-end");
        }
        static qv::Routine Instant(RoutineTest* t) {
            t->Mark("instant");
            co_return;
        }
        static qv::Routine Outer(RoutineTest* t) {
            // Awaiting a routine starts it within the current step, so "inner-begin" is marked in
            // frame 0, before any frame has been stepped.
            co_await Inner(t);
            t->Mark("after-inner");
            // Instant never suspends, so Outer carries on in the same frame and both remaining
            // marks fall in frame 2.
            co_await Instant(t);
            t->Mark("after-instant");
        }
    };
    runner->StartCoroutine(Steps::Outer(this));
    Frames(4);
    EXPECT_THAT(Events(),
                ElementsAre("inner-begin@0", "inner-end@2", "after-inner@2", "instant@2", "after-instant@2"));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineStopsTheOneItAwaits) {
    qv::RoutineHandle outer = runner->StartCoroutine([](RoutineTest* t) -> qv::Routine {
        co_await [](RoutineTest* test) -> qv::Routine {
            for (;;) {
                co_await qv::NextFrame{};
                test->Mark("inner");
            }
        }(t);
        t->Mark("outer-after");
    }(this));
    Frames(2);
    // Only the outer handle is stopped. The inner loop has no handle of its own here and must end
    // with it, or it would mark frames 3 and 4.
    runner->StopCoroutine(outer);
    Frames(2);
    EXPECT_THAT(Events(), ElementsAre("inner@1", "inner@2"));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, WaitForAHandleStartedEarlier) {
    qv::RoutineHandle slow = runner->StartCoroutine([](RoutineTest* t) -> qv::Routine {
        co_await qv::WaitGame{0.1};
        t->Mark("slow");
    }(this));
    runner->StartCoroutine([](RoutineTest* t, qv::RoutineHandle h) -> qv::Routine {
        // Unlike awaiting a routine directly, this waits for one that already runs by itself. The
        // slow one ends in frame 6, as 0.1 s is six frames of 1/60 s, and the waiter resumes in
        // that same frame.
        co_await qv::WaitFor{h};
        t->Mark("waited");
        co_await qv::WaitFor{h};  // already over: goes on at once
        t->Mark("again");
    }(this, slow));
    Frames(10);
    EXPECT_THAT(Events(), ElementsAre("slow@6", "waited@6", "again@6"));
}

TEST_F(RoutineTest, StoppingTheAwaitedRoutineReleasesTheWaiter) {
    qv::RoutineHandle forever = runner->StartCoroutine([]() -> qv::Routine {
        for (;;) co_await qv::NextFrame{};
    }());
    runner->StartCoroutine([](RoutineTest* t, qv::RoutineHandle h) -> qv::Routine {
        co_await qv::WaitFor{h};
        t->Mark("released");
    }(this, forever));
    Frames(2);
    // A stopped routine counts as over. The waiter goes on in the next frame, number 3, and is not
    // left hanging.
    runner->StopCoroutine(forever);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("released@3"));
}

TEST_F(RoutineTest, ARoutineMayDeactivateOrDestroyItsOwnObject) {
    // A separate object, so that deactivating the host and destroying this one can happen in the
    // same frame without affecting each other.
    qv::GameObject* other = engine.CreateObject("Other");
    auto* otherRunner = other->AddComponent<Runner>();
    runner->StartCoroutine([](RoutineTest* t, qv::GameObject* self) -> qv::Routine {
        co_await qv::NextFrame{};
        t->Mark("deactivating");
        self->SetActive(false);
        co_await qv::NextFrame{};  // never resumed: the routine stopped with its object
        t->Mark("after");
    }(this, go));
    otherRunner->StartCoroutine([](RoutineTest* t, qv::GameObject* self) -> qv::Routine {
        co_await qv::NextFrame{};
        t->Mark("destroying");
        // Destroys the owner while its routine is running. The step still reaches the co_await
        // below, so the coroutine frame must stay valid until then and be dropped without
        // resuming.
        self->engine().Destroy(self);
        co_await qv::NextFrame{};
        t->Mark("after-destroy");
    }(this, other));
    Frames(4);
    EXPECT_THAT(Events(), ElementsAre("deactivating@1", "destroying@1"));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, DestroyOutsideAFrameFromAFirstStepIsSafe) {
    // The first step runs inside StartCoroutine; destroying the owner there must not free the
    // component under the running routine.
    runner->StartCoroutine([](qv::GameObject* self) -> qv::Routine {
        self->engine().Destroy(self);
        co_await qv::NextFrame{};
    }(go));
    Frames(2);
    EXPECT_EQ(engine.FindPath("Host"), nullptr);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, NoRoutineFrameOutlivesItsComponent) {
    // Locals of a suspended frame are destroyed with the routine; the sanitizer build checks
    // the frames are never touched afterwards.
    auto tracker = std::make_shared<int>(0);
    std::weak_ptr<int> watch = tracker;
    // The pointer is moved into the parameter, which leaves the coroutine frame as its only owner.
    // The weak pointer therefore expires exactly when that frame is destroyed.
    runner->StartCoroutine([](std::shared_ptr<int> held) -> qv::Routine {
        for (;;) {
            co_await qv::WaitReal{1};
            ++*held;
        }
    }(std::move(tracker)));
    Frames(1);
    EXPECT_FALSE(watch.expired());
    engine.Destroy(go);
    // No frame is stepped after Destroy, so the routine has to be freed right away and not at the
    // next routine phase.
    EXPECT_TRUE(watch.expired());
    // A routine still waiting when the engine goes is freed with it.
    {
        qv::Engine local;
        auto held = std::make_shared<int>(0);
        watch = held;
        local.CreateObject("Other")->AddComponent<Runner>()->StartCoroutine(
            [](std::shared_ptr<int> h) -> qv::Routine {
                // Far longer than the single step below, so the routine is still suspended when
                // the local engine goes out of scope.
                co_await qv::WaitReal{100};
                ++*h;
            }(std::move(held)));
        local.Step(kFrame);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

// ---- delayed calls -----------------------------------------------------------------------------
TEST_F(RoutineTest, ZeroDelayCallRunsAtTheNextRoutinePhaseNotInsideTheCaller) {
    bool asked = false;
    runner->onUpdate = [&](Runner& r) {
        if (asked) return;
        asked = true;
        r.Invoke("Ping", 0);
        EXPECT_EQ(r.calls, 0) << "ran inside the caller's step";
        Events().push_back("after-invoke");
    };
    Frames(2);
    // The routine phase of the same frame follows Update, so the call still runs in frame 1, but
    // after the caller has returned.
    EXPECT_THAT(Events(), ElementsAre("after-invoke", "Ping@1"));
    // Asked from inside the routine phase, it waits for the next one.
    Events().clear();
    runner->StartCoroutine([](Runner* r) -> qv::Routine {
        co_await qv::NextFrame{};
        // A call added during the routine phase must wait for the next one. Otherwise a method
        // that invokes itself with no delay would keep the phase from ever ending.
        r->Invoke("Pong", 0);
        Events().push_back("asked@" + std::to_string(r->engine().time().frameCount));
    }(runner));
    Frames(3);
    EXPECT_THAT(Events(), ElementsAre("asked@3", "Pong@4"));
}

TEST_F(RoutineTest, DelayedCallCountsGameTime) {
    runner->Invoke("Ping", 0.5);
    EXPECT_TRUE(runner->IsInvoking("Ping"));
    Frames(10);
    engine.SetTimeScale(0);
    Frames(100);
    EXPECT_EQ(runner->calls, 0);
    engine.SetTimeScale(1);
    Frames(20);
    // Ten running frames, 100 paused ones and 20 more running ones make frame 130.
    EXPECT_THAT(Events(), ElementsAre("Ping@130"))
        << "0.5 s of game time are reached in the 30th running frame";
    EXPECT_FALSE(runner->IsInvoking("Ping"));
}

TEST_F(RoutineTest, CancelOneNameOrAll) {
    runner->Invoke("Ping", 0.1);
    runner->Invoke("Pong", 0.1);
    // Cancels by name only, so Pong, due at the same moment, still runs in frame 6.
    runner->CancelInvoke("Ping");
    EXPECT_FALSE(runner->IsInvoking("Ping"));
    EXPECT_TRUE(runner->IsInvoking("Pong"));
    Frames(10);
    EXPECT_THAT(Events(), ElementsAre("Pong@6"));
    runner->Invoke("Ping", 0.1);
    runner->Invoke("Pong", 0.2);
    runner->CancelInvoke();
    Frames(20);
    // The single entry is the Pong from the first round. Nothing from the second round ran.
    EXPECT_THAT(Events(), ElementsAre("Pong@6"));
}

TEST_F(RoutineTest, DeactivationDoesNotCancelDelayedCalls) {
    runner->Invoke("Ping", 0.1);
    go->SetActive(false);
    Frames(10);
    // This differs from routines, which stop on deactivation: a delayed call fires even on an
    // inactive object.
    EXPECT_EQ(runner->calls, 1);
}

TEST_F(RoutineTest, DestructionDropsDelayedCalls) {
    runner->Invoke("Ping", 0.1);
    engine.Destroy(go);
    Frames(10);
    EXPECT_TRUE(Events().empty());
}

TEST_F(RoutineTest, UnknownNameIsALoggedErrorNotACrash) {
    runner->Invoke("Nope", 0);
    EXPECT_FALSE(runner->IsInvoking("Nope"));
    Frames(2);
    ASSERT_FALSE(engine.log().Lines().empty());
    EXPECT_NE(engine.log().Lines().back().find("Nope"), std::string::npos);
    // CallMethod runs the method directly, without a delay, and reports failure through an empty
    // result.
    EXPECT_FALSE(engine.CallMethod(*runner, "Missing").has_value());
    EXPECT_NE(engine.log().Lines().back().find("Missing"), std::string::npos);
}

TEST_F(RoutineTest, CallByNameWithArgumentsChecksThem) {
    EXPECT_TRUE(engine.CallMethod(*runner, "Add", qv::Json::array({3, "x"})).has_value());
    EXPECT_THAT(Events(), ElementsAre("x3"));
    EXPECT_FALSE(engine.CallMethod(*runner, "Add", qv::Json::array({"three", "x"})).has_value());
    // Arguments are counted from 1 in the message, so this is the text given where a number
    // belongs.
    EXPECT_NE(engine.log().Lines().back().find("argument 1"), std::string::npos);
    // A missing argument is refused, not filled with a default.
    EXPECT_FALSE(engine.CallMethod(*runner, "Add", qv::Json::array({3})).has_value());
}

// ---- messages by object name ---------------------------------------------------------------------
TEST_F(RoutineTest, SendMessageCallsTheMethodOnTheActiveObjectWithThatName) {
    qv::GameObject* manager = engine.CreateObject("ADManager");
    manager->AddComponent<Runner>();
    manager->AddComponent<Recorder>();  // has no such method: skipped
    // Succeeds because one component has the method, even though another on the same object lacks
    // it.
    EXPECT_TRUE(engine.SendMessage("ADManager", "Ping"));
    EXPECT_EQ(manager->GetComponent<Runner>()->calls, 1);
    EXPECT_EQ(runner->calls, 0);
    EXPECT_FALSE(engine.SendMessage("ADManager", "Unknown"));
    manager->SetActive(false);
    // Inactive objects are not found by name, so this fails just as an unknown object does.
    EXPECT_FALSE(engine.SendMessage("ADManager", "Ping"));
    EXPECT_FALSE(engine.SendMessage("Nobody", "Ping"));
    EXPECT_EQ(manager->GetComponent<Runner>()->calls, 1);
    // Each of the three failed sends leaves at least one line in the log.
    EXPECT_GE(engine.log().Lines().size(), 3u);
}

}  // namespace
}  // namespace qvtest
