// Notifications and their order, activity in the hierarchy, the per-frame step, destruction.
#include "EngineTestSupport.h"

namespace qvtest {
namespace {

using ::testing::ElementsAre;

// Looks up another scene object while it is created, as game managers do.
class FinderProbe : public qv::Component {
    QV_COMPONENT(FinderProbe)
  public:
    std::string target;
    // Both flags begin as false, so a callback that did not run reads the same as a lookup that
    // found nothing; a test that expects true proves both at once.
    bool foundInAwake = false;
    bool foundInStart = false;
    // The string is the key used in the scene text: an entry with "target": "Late" fills the
    // member through this line.
    static void Describe(qv::TypeBuilder<FinderProbe>& t) { t.field("target", &FinderProbe::target); }
    void Awake() override { foundInAwake = engine().Find(target) != nullptr; }
    void Start() override { foundInStart = engine().Find(target) != nullptr; }
};
QV_DEFINE_FIELDS(FinderProbe);

// Spawns a child object from its first frame, and records what the spawned one saw.
class Spawner : public qv::Component {
    QV_COMPONENT(Spawner)
  public:
    static void Describe(qv::TypeBuilder<Spawner>&) {}
    void Update() override {
        // Limits the spawn to the first Update. Without the flag, three frames would create three
        // recorders with the label "spawned", and the count of one "spawned:Start" would no longer
        // hold.
        if (done) return;
        done = true;
        auto* go = engine().CreateObject("Spawned");
        AddRecorder(go, "spawned");
    }
    bool done = false;
};
QV_DEFINE_FIELDS(Spawner);

// Destroys an object in its Update; tests read the victim afterwards in the same frame.
class Destroyer : public qv::Component {
    QV_COMPONENT(Destroyer)
  public:
    // Filled from the scene text by object name, even when that object stands later in the file.
    // The reference tests false once its object is gone, so an Update in a later frame returns at
    // the guard instead of destroying again.
    qv::ObjRef victim;
    bool victimReadable = false;
    bool destroyedFlag = false;
    static void Describe(qv::TypeBuilder<Destroyer>& t) { t.field("victim", &Destroyer::victim); }
    void Update() override {
        if (!victim) return;
        engine().Destroy(victim.get());
        // Values stay readable until the end of the frame.
        victimReadable = victim->name == "Victim" && victim->GetComponent<Recorder>() != nullptr;
        // Read after the Destroy call on purpose: the mark is set by the call itself, while the
        // object goes away later in the frame.
        destroyedFlag = victim->destroyed();
    }
};
QV_DEFINE_FIELDS(Destroyer);

// Registers the component types that scenes name in their "type" entries. Types declared further
// down, such as EarlyMeddler and PhaseProbe, are unknown at this point and are registered by their
// own tests.
class LifecycleTest : public EngineTest {
  protected:
    LifecycleTest() { Register<FinderProbe, Spawner, Destroyer>(); }
};

// The nesting fixes the expected order: a parent comes before its child, and the child before the
// parent's next sibling, so A, A1, B. With logUpdate off, the frame leaves just the Start events
// to compare.
TEST_F(LifecycleTest, LoadedSceneWakesAllObjectsBeforeAnyStart) {
    LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a", "logUpdate": false}],
         "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "a1", "logUpdate": false}]}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b", "logUpdate": false}]}
    ]})");
    // Creation, then enabling, for every object; nothing starts before the first frame.
    EXPECT_THAT(Events(),
                ElementsAre("a:Awake", "a:OnEnable", "a1:Awake", "a1:OnEnable", "b:Awake", "b:OnEnable"));
    Events().clear();
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("a:Start", "a1:Start", "b:Start"));
}

// The two objects name each other, so whichever is created first has to find one whose own Awake
// is still to come. Early is the telling case; Late would succeed even if objects were created and
// woken one by one.
TEST_F(LifecycleTest, AwakeCanFindTheOtherObjectsOfItsScene) {
    LoadScene(R"({"objects": [
        {"name": "Early", "components": [{"type": "FinderProbe", "target": "Late"}]},
        {"name": "Late", "components": [{"type": "FinderProbe", "target": "Early"}]}
    ]})");
    auto* early = engine.FindPath("Early")->GetComponent<FinderProbe>();
    auto* late = engine.FindPath("Late")->GetComponent<FinderProbe>();
    EXPECT_TRUE(early->foundInAwake) << "an object later in the file is not active yet";
    EXPECT_TRUE(late->foundInAwake);
    Frames(1);
    EXPECT_TRUE(early->foundInStart);
}

// While its scene is created, changes another object of the same file that was not told yet.
class EarlyMeddler : public qv::Component {
    QV_COMPONENT(EarlyMeddler)
  public:
    static void Describe(qv::TypeBuilder<EarlyMeddler>&) {}
    // Runs inside Early's Awake, when Late exists with its disabled Recorder but has had no
    // notification. AddRecorder puts a second Recorder behind the loaded one, and GetComponent
    // returns the first, so SetEnabled switches on "off" and not "added".
    void Awake() override {
        qv::GameObject* late = engine().Find("Late");
        AddRecorder(late, "added");
        late->GetComponent<Recorder>()->SetEnabled(true);
    }
};
QV_DEFINE_FIELDS(EarlyMeddler);

TEST_F(LifecycleTest, ChangesToALaterObjectDuringCreationNotifyItOnce) {
    Register<EarlyMeddler>();
    LoadScene(R"({"objects": [
        {"name": "Early", "components": [{"type": "EarlyMeddler"}]},
        {"name": "Late", "components": [{"type": "Recorder", "label": "off", "enabled": false, "logUpdate": false}]}
    ]})");
    // The additions were made in the order add, then enable, yet the events follow the order of
    // the components on Late: "off" first, then "added". Each of the two gets one Awake and one
    // OnEnable, both held back until Late's own turn.
    EXPECT_THAT(Events(), ElementsAre("off:Awake", "off:OnEnable", "added:Awake", "added:OnEnable"));
}

TEST_F(LifecycleTest, InactiveObjectIsWokenAtFirstActivationAndStartsOnlyOnceActive) {
    LoadScene(R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off", "logUpdate": false}]}
    ]})");
    Frames(3);
    EXPECT_TRUE(Events().empty());
    qv::GameObject* off = engine.FindPath("Off");
    // The next check runs without a frame in between, so Awake and OnEnable must be delivered
    // inside SetActive itself; Start has to wait for the frame after it.
    off->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("off:Awake", "off:OnEnable"));
    Frames(1);
    // Switching off and on in the same gap still gives both events, OnDisable and OnEnable. They
    // are not merged away, although the object is active in the frames on both sides.
    off->SetActive(false);
    off->SetActive(true);
    Frames(2);
    // Creation and start happen once; enabling follows every activation.
    EXPECT_THAT(Events(),
                ElementsAre("off:Awake", "off:OnEnable", "off:Start", "off:OnDisable", "off:OnEnable"));
}

// Start is owed from the moment the component is added, but the two frames spent inactive must not
// use it up. After activation two frames give one Start and two Updates, so Start does not cost
// the component a frame.
TEST_F(LifecycleTest, StartWaitsUntilTheComponentHasBeenActive) {
    qv::GameObject* go = engine.CreateObject("Late");
    auto* r = AddRecorder(go, "late");
    go->SetActive(false);  // deactivated before its first frame
    Frames(2);
    EXPECT_EQ(r->starts, 0);
    EXPECT_EQ(r->updates, 0);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(r->starts, 1);
    EXPECT_EQ(r->updates, 2);
    // Start ran before the first Update of that frame.
    auto mine = EventsOf("late:");
    auto start = std::find(mine.begin(), mine.end(), "late:Start");
    auto update = std::find(mine.begin(), mine.end(), "late:Update");
    // If "late:Start" were missing, find would return end(), which is not less than any other
    // position, and the check would fail.
    EXPECT_LT(start, update);
}

TEST_F(LifecycleTest, ObjectCreatedInactiveInCodeIsWokenWhenActivated) {
    // The last argument creates the object inactive, so the recorder added next gets no Awake at
    // the time of adding, unlike one added to an active object.
    qv::GameObject* go = engine.CreateObject("Hidden", nullptr, false);
    AddRecorder(go, "h");
    Frames(1);
    EXPECT_TRUE(Events().empty());
    go->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre("h:Awake", "h:OnEnable"));
}

TEST_F(LifecycleTest, UpdateRunsOncePerFrameForActiveEnabledComponentsInStableOrder) {
    LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b"}, {"type": "Recorder", "label": "b2"}]},
        {"name": "C", "components": [{"type": "Recorder", "label": "c"}]},
        {"name": "D", "components": [{"type": "Recorder", "label": "d", "enabled": false}]}
    ]})");
    Frames(1);
    // The first frame also carries the Start events. Dropping them leaves a second frame with
    // nothing but Updates, in which the disabled "d" must not appear.
    Events().clear();
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("a:Update", "b:Update", "b2:Update", "c:Update"));
    // Deactivating, disabling and destroying others keeps the order of the rest.
    engine.FindPath("A")->SetActive(false);
    // Index 1 is the second Recorder, "b2". Its neighbour "b" on the same object has to keep
    // running, which shows that the switch belongs to the component and not to the object.
    engine.FindPath("B")->components()[1]->SetEnabled(false);
    Events().clear();
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("b:Update", "c:Update"));
    engine.FindPath("A")->SetActive(true);
    engine.Destroy(engine.FindPath("B"));
    // Cleared after the activation and the destruction, because both record events of their own.
    // The frame then shows that A is back in its old place ahead of C and is not started a second
    // time.
    Events().clear();
    Frames(1);
    EXPECT_THAT(EventsOf(""), ElementsAre("a:Update", "c:Update"));
}

TEST_F(LifecycleTest, ComponentEnabledFlagDrivesEnableDisableAndStart) {
    qv::GameObject* go = engine.CreateObject("G");
    auto* r = AddRecorder(go, "r");
    // Hides just the "Update" events. The counter still grows, as the last check of this test
    // relies on it being 1.
    r->logUpdate = false;
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(r->starts, 0) << "a disabled component does not start";
    r->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("r:Awake", "r:OnEnable", "r:OnDisable", "r:OnEnable", "r:Start"));
    EXPECT_EQ(r->updates, 1);
}

// An object's own switch and its effective state are separate: with Root off, Leaf still reports
// activeSelf as true while activeInHierarchy is false.
TEST_F(LifecycleTest, ActiveInHierarchyNeedsEveryParentActive) {
    qv::GameObject* root = engine.CreateObject("Root");
    qv::GameObject* mid = engine.CreateObject("Mid", root);
    qv::GameObject* leaf = engine.CreateObject("Leaf", mid);
    AddRecorder(leaf, "leaf");
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->SetActive(false);
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    // Leaf is already inactive through Root, so this records nothing. Turning Root on does not
    // wake it either, because its own switch is off now; the OnEnable comes with the leaf's own
    // SetActive(true).
    leaf->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(mid->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    // One disable for the parent's switch-off, one enable back; the leaf's own switch kept it quiet.
    EXPECT_THAT(EventsOf("leaf:"),
                ElementsAre("leaf:Awake", "leaf:OnEnable", "leaf:OnDisable", "leaf:OnEnable"));
    // Moving under an inactive parent deactivates.
    qv::GameObject* off = engine.CreateObject("Off", nullptr, false);
    // Takes effect within the call: OnDisable is expected as the last event although no frame has
    // run since.
    leaf->transform.SetParent(off);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_EQ(EventsOf("leaf:").back(), "leaf:OnDisable");
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsBeforeItsFirstUpdate) {
    engine.CreateObject("S")->AddComponent<Spawner>();
    Frames(3);
    auto spawned = EventsOf("spawned:");
    // Guards the range of four taken below. The number of Updates is left open, since this test
    // does not fix whether a spawned object already takes part in the frame that created it.
    ASSERT_GE(spawned.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(spawned.begin(), spawned.begin() + 4),
                ElementsAre("spawned:Awake", "spawned:OnEnable", "spawned:Start", "spawned:Update"));
    EXPECT_EQ(Count("spawned:Start"), 1);
}

TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrameAndValuesStayReadable) {
    LoadScene(R"({"objects": [
        {"name": "Killer", "components": [{"type": "Destroyer", "victim": "Victim"}]},
        {"name": "Victim", "components": [{"type": "Recorder", "label": "v"}],
         "children": [{"name": "Kid", "components": [{"type": "Recorder", "label": "kid", "logUpdate": false}]}]}
    ]})");
    // Taken as references before the frame because both objects are gone after it; a plain pointer
    // could not be asked whether its object still exists.
    qv::ObjRef victim(engine.FindPath("Victim"));
    qv::ObjRef kid(engine.FindPath("Victim/Kid"));
    Frames(1);
    auto* killer = engine.FindPath("Killer")->GetComponent<Destroyer>();
    EXPECT_TRUE(killer->victimReadable);
    EXPECT_TRUE(killer->destroyedFlag);
    EXPECT_FALSE(victim);
    EXPECT_FALSE(kid) << "children go with their parent";
    // The victim still took its step in the frame it was destroyed, then went away.
    EXPECT_THAT(EventsOf("v:"),
                ElementsAre("v:Awake", "v:OnEnable", "v:Start", "v:Update", "v:OnDisable", "v:OnDestroy"));
    EXPECT_EQ(Count("kid:OnDestroy"), 1);
    EXPECT_EQ(engine.FindPath("Victim"), nullptr);
}

TEST_F(LifecycleTest, DestroyWithDelayCountsGameTime) {
    qv::GameObject* go = engine.CreateObject("Timed");
    AddRecorder(go, "t");
    qv::ObjRef ref(go);
    engine.Destroy(go, 0.5);
    // A frame is 1/60 s, so 29 frames reach about 0.483 s, just short of the delay. The 100 paused
    // frames would add more than 1.6 s if they counted. One more running frame makes 30, which is
    // 0.5 s.
    Frames(29);
    EXPECT_TRUE(ref);
    engine.SetTimeScale(0);
    Frames(100);
    EXPECT_TRUE(ref) << "a paused game does not count down";
    engine.SetTimeScale(1);
    Frames(1);
    EXPECT_FALSE(ref) << "0.5 s of game time are reached in frame 30";
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponents) {
    AddRecorder(engine.CreateObject("On"), "on");
    AddRecorder(engine.CreateObject("Off", nullptr, false), "off");
    // Drops the Awake and OnEnable of "on". What remains comes straight from the two Raise calls,
    // with no frame needed to deliver it.
    Events().clear();
    engine.RaiseApplicationPause(true);
    engine.RaiseApplicationPause(false);
    EXPECT_THAT(Events(), ElementsAre("on:Pause", "on:Resume"));
}

TEST_F(LifecycleTest, HandlesResolveAgainAfterASecondEngineIsGone) {
    qv::ObjRef mine(engine.CreateObject("Mine"));
    {
        // Becomes the current engine for as long as this block lasts; its destruction at the
        // closing brace must hand that role back to the fixture's engine, through which "mine" is
        // resolved again.
        qv::Engine other;
        EXPECT_EQ(qv::Engine::Current(), &other);
        other.CreateObject("Theirs");
    }
    EXPECT_EQ(qv::Engine::Current(), &engine);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->name, "Mine");
}

// Each phase sees the work of the phases before it in the same frame.
class PhaseProbe : public qv::Component {
    QV_COMPONENT(PhaseProbe)
  public:
    static void Describe(qv::TypeBuilder<PhaseProbe>&) {}
    void Start() override { StartCoroutine(Loop()); }
    void Update() override { Events().push_back("update"); }
    // The wait stands ahead of the push, so starting the routine records nothing by itself; an
    // entry appears when a later routine phase resumes it.
    qv::Routine Loop() {
        for (;;) {
            co_await qv::NextFrame{};
            Events().push_back("routine");
        }
    }
    void OnTriggerEnter2D(qv::Collider2D&) override { Events().push_back("contact"); }
    void OnDestroy() override { Events().push_back("destroy"); }
};
QV_DEFINE_FIELDS(PhaseProbe);

TEST_F(LifecycleTest, PhasesRunInTheFixedOrder) {
    Register<PhaseProbe>();
    engine.AddPhaseHook(qv::Phase::Input, [] { Events().push_back("input"); });
    engine.AddPhaseHook(qv::Phase::Draw, [] { Events().push_back("draw"); });
    qv::GameObject* a = engine.CreateObject("A");
    a->AddComponent<PhaseProbe>();
    a->AddComponent<qv::CircleCollider2D>();
    // Lets A run its Start, so that the routine is already waiting when the measured frame begins.
    // B is made afterwards, which puts the first overlap of the two colliders into that frame.
    Frames(1);
    qv::GameObject* b = engine.CreateObject("B");
    b->AddComponent<qv::CircleCollider2D>();
    Events().clear();
    // The tiny delay is what keeps A alive for the frame. A plain Destroy outside a frame acts at
    // once, and then neither "update", "routine" nor "contact" would be recorded.
    engine.Destroy(a, 1e-6);  // due in the next routine phase, gone at the end of the frame
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("input", "update", "routine", "contact", "destroy", "draw"));
}

}  // namespace
}  // namespace qvtest
