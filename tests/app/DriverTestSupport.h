/*
 * Gives tests a set of components and a started session to run them in. SessionFixture registers
 * the components, starts a Session on a fixture data folder, and runs script text whose output can
 * be read back by line or as JSON. In the runner, RunnerSpawner makes food and hazards,
 * RunnerScroll carries its object left, and RunnerCreature turns contacts into gold, levels or the
 * end of the run. Those results live in RunnerManager, which the spawner and creature look up by
 * object name; its gameOver flag stops spawning, steering and distance.
 */
#pragma once
// Test components for the program's tests: a probe with every kind of reflected field and a few
// methods, and a tiny runner game (creature, food, hazards, a run manager) for the bot and replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempFolder.h"

namespace qv::drivertest {

struct Slot {
    int currentCardLevel = 0;
    std::string name;
    static void Describe(RecordBuilder<Slot>& b) {
        b.field("currentCardLevel", &Slot::currentCardLevel).field("name", &Slot::name);
    }
};

class DriverProbe : public Component {
    QV_COMPONENT(DriverProbe)
  public:
    int count = 0;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "probe";
    std::vector<int> numbers{1, 2, 3};
    std::vector<Slot> cardProperty{{0, "spines"}, {1, "tongue"}, {2, "eye"}, {3, "magnet"}};
    Vec2 aim{0.25f, -1};
    ObjRef target;
    int secret = 7;
    int heldFrames = 0;
    int escapes = 0;
    static inline int probeStatic = 3;
    static inline bool probeSwitch = false;

    // Plain fields, state entries, static fields and methods are all registered here, so each kind
    // has at least one example. A member left out of this list is not described to the type
    // system.
    static void Describe(TypeBuilder<DriverProbe>& t) {
        t.field("count", &DriverProbe::count)
            .field("speed", &DriverProbe::speed)
            .field("flag", &DriverProbe::flag)
            .field("label", &DriverProbe::label)
            .field("numbers", &DriverProbe::numbers)
            .field("cardProperty", &DriverProbe::cardProperty)
            .field("aim", &DriverProbe::aim)
            .field("target", &DriverProbe::target)
            .state("secret", &DriverProbe::secret)
            .state("heldFrames", &DriverProbe::heldFrames)
            .state("escapes", &DriverProbe::escapes)
            .staticField("probeStatic", &DriverProbe::probeStatic)
            .staticField("probeSwitch", &DriverProbe::probeSwitch)
            .method("Add", &DriverProbe::Add)
            .method("Reset", &DriverProbe::Reset)
            .method("Name", &DriverProbe::Name)
            .method("Write", &DriverProbe::Write)
            .method("Remember", &DriverProbe::Remember)
            .method("Recall", &DriverProbe::Recall)
            .method("Explode", &DriverProbe::Explode)
            .method("SetTimeScale", &DriverProbe::SetTimeScale);
    }
    // Returns the new total, not the amount added: from 0, Add(5) gives 5 and a following Add(2)
    // gives 7.
    int Add(int n) { return count += n; }
    void Reset() { count = 0; }
    std::string Name() { return gameObject()->name; }
    void Write(std::string line) { engine().log().Write(line); }
    void Remember(std::string key, int value) {
        auto* store = engine().service<PreferencesStore>();
        store->SetInt(key, value);
        store->Save();
    }
    // A key that was never stored reads as -1, so a remembered -1 looks the same as a missing one.
    int Recall(std::string key) { return engine().service<PreferencesStore>()->GetInt(key, -1); }
    // Lets a test see what happens when a called method throws.
    void Explode() { throw std::runtime_error("probe exploded"); }
    void SetTimeScale(float scale) { engine().SetTimeScale(scale); }

    void Update() override {
        // Counts frames, not presses: a pointer held for ten updates adds ten.
        if (engine().input().pointerHeld) ++heldFrames;
        if (engine().input().escapeDown) ++escapes;
    }
    void OnApplicationPause(bool paused) override {
        engine().log().Write(paused ? "probe paused" : "probe resumed");
    }
    void OnApplicationQuit() override {
        auto* store = engine().service<PreferencesStore>();
        // Adds to the stored number instead of setting it, so quits add up over starts that share
        // a store: the first leaves 1, the second 2.
        store->SetInt("quits", store->GetInt("quits", 0) + 1);
        store->Save();
    }
};
QV_DEFINE_FIELDS_INLINE(DriverProbe);

// ---- the tiny runner -------------------------------------------------------------------------
class RunnerManager : public Component {
    QV_COMPONENT(RunnerManager)
  public:
    // The statics belong to the process, not to a scene. Awake resets gameStart, but nothing here
    // resets playerMoveSpeed, so a changed speed carries over to the next session in the same
    // process.
    static inline bool gameStart = false;
    static inline float playerMoveSpeed = 8;
    float distance = 0;
    bool gameOver = false;
    float sumOfGoldThisRound = 0;
    int currentPuffNumber = 0;
    bool puffState = false;
    int level = 0;
    int eaten = 0;
    static void Describe(TypeBuilder<RunnerManager>& t) {
        t.field("distance", &RunnerManager::distance)
            .field("gameOver", &RunnerManager::gameOver)
            .field("sumOfGoldThisRound", &RunnerManager::sumOfGoldThisRound)
            .field("currentPuffNumber", &RunnerManager::currentPuffNumber)
            .field("puffState", &RunnerManager::puffState)
            .state("level", &RunnerManager::level)
            .state("eaten", &RunnerManager::eaten)
            .staticField("gameStart", &RunnerManager::gameStart)
            .staticField("playerMoveSpeed", &RunnerManager::playerMoveSpeed);
    }
    // Clears a true left by an earlier scene, so gameStart stays false until this manager's own
    // Start.
    void Awake() override { gameStart = false; }
    void Start() override { gameStart = true; }
    void Update() override {
        if (!gameOver) distance += playerMoveSpeed * engine().time().deltaTime;
    }
    // Null when the scene has no GameManager object; callers check for that and do nothing.
    static RunnerManager* Of(Engine& e) {
        GameObject* go = e.Find("GameManager");
        return go ? go->GetComponent<RunnerManager>() : nullptr;
    }
};
QV_DEFINE_FIELDS_INLINE(RunnerManager);

class RunnerCreature : public Component {
    QV_COMPONENT(RunnerCreature)
  public:
    float riseSpeed = 5;
    static void Describe(TypeBuilder<RunnerCreature>& t) { t.field("riseSpeed", &RunnerCreature::riseSpeed); }
    void Update() override {
        RunnerManager* gm = RunnerManager::Of(engine());
        if (!gm || gm->gameOver) return;
        Vec3 p = transform().localPosition;
        // There is no hovering: the creature rises while the pointer is held and falls at the same
        // speed otherwise. At speed 5, crossing the whole clamped range of 6.2 units takes 1.24
        // seconds.
        p.y += (engine().input().pointerHeld ? riseSpeed : -riseSpeed) * engine().time().deltaTime;
        p.y = std::clamp(p.y, -3.2f, 3.0f);
        transform().localPosition = p;
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        RunnerManager* gm = RunnerManager::Of(engine());
        // Contacts after the end are ignored, so a second hazard writes no second log line and
        // late food adds no gold.
        if (!gm || gm->gameOver) return;
        GameObject* go = other.gameObject();
        if (go->CompareTag("Edible")) {
            gm->sumOfGoldThisRound += 1;
            // The count goes up before the test, so the level rises on the 5th, 10th and 15th
            // food, not on the first.
            if (++gm->eaten % 5 == 0) ++gm->level;
            engine().Destroy(go);
        } else if (go->CompareTag("Hazard")) {
            gm->gameOver = true;
            engine().log().Write("creature hit at " + std::to_string(gm->distance));
        }
    }
};
QV_DEFINE_FIELDS_INLINE(RunnerCreature);

class RunnerScroll : public Component {
    QV_COMPONENT(RunnerScroll)
  public:
    static void Describe(TypeBuilder<RunnerScroll>&) {}
    void Update() override {
        // The speed is read from the static, with no look at gameOver, so objects keep scrolling
        // after the run has ended.
        transform().Translate(Vec3{-RunnerManager::playerMoveSpeed * engine().time().deltaTime, 0, 0});
        // At speed 8, an object that starts at x 9 covers the 21 units to this edge in a little
        // over 2.6 seconds.
        if (transform().position().x < -12) engine().Destroy(gameObject());
    }
};
QV_DEFINE_FIELDS_INLINE(RunnerScroll);

class RunnerSpawner : public Component {
    QV_COMPONENT(RunnerSpawner)
  public:
    float interval = 0.35f;
    float timer = 0;
    static void Describe(TypeBuilder<RunnerSpawner>& t) {
        t.field("interval", &RunnerSpawner::interval).state("timer", &RunnerSpawner::timer);
    }
    void Update() override {
        RunnerManager* gm = RunnerManager::Of(engine());
        if (!gm || gm->gameOver) return;
        timer += engine().time().deltaTime;
        if (timer < interval) return;
        // Time beyond the interval is dropped, not carried over: with steps of 0.1 s and an
        // interval of 0.35 s, an object comes every 0.4 s.
        timer = 0;
        // Each spawn draws the kind first and the height second. Changing the order or number of
        // draws changes the course a given seed produces.
        bool food = engine().random().Value() < 0.55f;
        // These heights lie inside the creature's range of -3.2 to 3.0, so it can reach the height
        // of any food.
        float y = engine().random().Range(-3.0f, 2.8f);
        engine().Instantiate(food ? "food" : "hazard", Vec3{9, y, 0});
    }
};
QV_DEFINE_FIELDS_INLINE(RunnerSpawner);

// SessionFixture calls this directly and also hands it to the session settings, so repeated
// registration has to be harmless.
inline void RegisterDriverTestTypes() {
    RegisterType<DriverProbe>();
    RegisterType<RunnerManager>();
    RegisterType<RunnerCreature>();
    RegisterType<RunnerScroll>();
    RegisterType<RunnerSpawner>();
}

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(QV_TEST_FIXTURES) / name;
}

// A started session on a fixture data folder and a fresh save folder.
struct SessionFixture {
    // Members are destroyed in reverse order: the script goes before the streams and session it
    // was given, and the session before its save folder.
    test::TempFolder save;
    std::unique_ptr<Session> session;
    std::ostringstream out, err;
    std::unique_ptr<Script> script;

    explicit SessionFixture(const std::string& fixture, uint64_t seed = 1) {
        RegisterDriverTestTypes();
        SessionSettings s;
        s.game.dataDir = Fixture(fixture);
        s.game.saveDir = save.path();
        s.game.seed = seed;
        s.game.registerExtraTypes = RegisterDriverTestTypes;
        session = std::make_unique<Session>(s);
        std::string why;
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow. After a failed start the script is still made, so the test body runs on.
        EXPECT_TRUE(session->Start(&why)) << why;
        script = std::make_unique<Script>(*session, out, err);
    }
    int Run(const std::string& text) { return script->RunText(text, "test"); }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        // Reads everything written since the fixture was made, not just the last Run. A final
        // newline adds no empty line.
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    Json LastJson() const {
        auto lines = OutLines();
        // No output gives a null Json; a last line that is not JSON makes the parse throw.
        return lines.empty() ? Json() : Json::parse(lines.back());
    }
};

}  // namespace qv::drivertest
