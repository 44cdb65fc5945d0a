// Scenes by index, survivors, finding objects, and template copies.
#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"
#include "platform/core/ObjectProperties.h"

namespace qvtest {
namespace {

using ::testing::ElementsAre;

// Survives loads and keeps a routine ticking across them; loads the game scene when asked.
class SceneKeeper : public qv::Component {
    QV_COMPONENT(SceneKeeper)
  public:
    std::string label;
    int ticks = 0;
    bool loadAsked = false;
    static void Describe(qv::TypeBuilder<SceneKeeper>& t) {
        t.field("label", &SceneKeeper::label).method("LoadGame", &SceneKeeper::LoadGame);
    }
    void Start() override { StartCoroutine(Tick()); }
    void LoadGame() { engine().LoadScene(1); }
    void Update() override {
        if (!loadAsked) return;
        loadAsked = false;
        engine().LoadScene(1);
        // Takes effect at the end of the frame: the old scene is still here.
        menuStillThere = engine().Find("Menu") != nullptr;
    }
    bool menuStillThere = false;
    qv::Routine Tick() {
        for (;;) {
            co_await qv::NextFrame{};
            ++ticks;
        }
    }
};
QV_DEFINE_FIELDS(SceneKeeper);

class SceneTest : public EngineTest {
  protected:
    SceneTest() {
        Register<SceneKeeper>();
        engine.SetDataDir(std::filesystem::path(QV_TEST_FIXTURES) / "engine");
        engine.LoadScenesIndex();
    }
};

TEST_F(SceneTest, LoadByIndexTakesEffectAtTheEndOfTheFrame) {
    engine.LoadSceneNow(0);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(engine.sceneCount(), 2);
    Frames(2);
    qv::GameObject* manager = engine.Find("Manager");
    auto* keeper = manager->GetComponent<SceneKeeper>();
    EXPECT_EQ(keeper->ticks, 1);
    qv::ObjRef menu(engine.Find("Menu"));
    qv::ObjRef hidden(engine.FindPath("Hidden"));
    Events().clear();
    keeper->loadAsked = true;
    Frames(1);
    EXPECT_TRUE(keeper->menuStillThere);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(menu);
    EXPECT_FALSE(hidden) << "inactive objects of the old scene go too";
    // Old objects go first, then the new scene's objects are created.
    auto menuGone = std::find(Events().begin(), Events().end(), "menu:OnDestroy");
    auto playerMade = std::find(Events().begin(), Events().end(), "player:Awake");
    ASSERT_NE(menuGone, Events().end());
    ASSERT_NE(playerMade, Events().end());
    EXPECT_LT(menuGone, playerMade);
    EXPECT_EQ(Count("hidden:OnDestroy"), 0) << "never woken, so never told of its end";
    // The survivor keeps its components, children and routine.
    EXPECT_EQ(engine.Find("Manager"), manager);
    EXPECT_NE(engine.Find("Manager/Helper"), nullptr);
    EXPECT_EQ(Count("manager:OnDestroy") + Count("helper:OnDestroy") + Count("helper:OnDisable"), 0);
    Frames(3);
    EXPECT_EQ(keeper->ticks, 5);
    EXPECT_NE(engine.Find("Player"), nullptr);
    EXPECT_EQ(Count("player:Start"), 1);
}

TEST_F(SceneTest, DontDestroyOnLoadInCodeKeepsAnObject) {
    engine.LoadSceneNow(0);
    qv::GameObject* kept = engine.Find("Menu");
    engine.DontDestroyOnLoad(kept);
    engine.SendMessage("Manager", "LoadGame");
    Frames(1);
    EXPECT_EQ(engine.Find("Menu"), kept);
    EXPECT_TRUE(kept->surviveLoads());
}

TEST_F(SceneTest, ABadSceneIndexIsLogged) {
    engine.LoadSceneNow(0);
    engine.LoadScene(7);
    Frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_FALSE(engine.log().Lines().empty());
}

// Keeps the first of its kind; later copies remove themselves while they are created.
class Singleton : public qv::Component {
    QV_COMPONENT(Singleton)
  public:
    static void Describe(qv::TypeBuilder<Singleton>&) {}
    static inline Singleton* instance = nullptr;
    void Awake() override {
        if (instance && instance != this) {
            engine().Destroy(gameObject());
            return;
        }
        instance = this;
        engine().DontDestroyOnLoad(gameObject());
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    int starts = 0;
    int updates = 0;
};
QV_DEFINE_FIELDS(Singleton);

TEST_F(SceneTest, ACopyDestroyingItselfInAwakeGoesAtTheEndOfThatFrame) {
    Register<Singleton>();
    Singleton::instance = nullptr;
    data.Scenes(
        {R"({"objects": [{"name": "Manager", "components": [{"type": "Singleton"}, {"type": "Recorder", "label": "m"}]}]})"});
    engine.SetDataDir(data.path());
    engine.LoadScenesIndex();
    engine.LoadSceneNow(0);  // outside a frame: destruction waits for the load to finish
    qv::GameObject* first = engine.Find("Manager");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Singleton::instance, first->GetComponent<Singleton>());
    Frames(1);
    Events().clear();
    // Reloading inside a frame makes a second manager, which removes itself at once.
    bool reload = true;
    engine.AddPhaseHook(qv::Phase::Input, [&] {
        if (std::exchange(reload, false)) engine.LoadScene(0);
    });
    Frames(1);
    std::vector<qv::GameObject*> managers;
    for (const auto& go : engine.objects())
        if (go->name == "Manager") managers.push_back(go.get());
    ASSERT_EQ(managers.size(), 1u) << "the copy outlived the frame of its load";
    EXPECT_EQ(managers[0], first);
    EXPECT_EQ(Count("m:Start"), 0);
    EXPECT_EQ(Count("m:OnDestroy"), 1);
    Frames(1);
    EXPECT_EQ(first->GetComponent<Singleton>()->starts, 1);
    Singleton::instance = nullptr;
}

TEST_F(SceneTest, FindByNamePathTypeAndTag) {
    engine.LoadSceneNow(1);
    // By name: active objects only, the first in creation order.
    qv::GameObject* enemy = engine.Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->activeInHierarchy());
    EXPECT_EQ(enemy->GetComponent<Recorder>()->label, "enemy");
    enemy->SetActive(false);
    EXPECT_EQ(engine.Find("Enemy"), nullptr) << "the other Enemy is inactive";
    enemy->SetActive(true);
    // By path: any object, and a child path.
    EXPECT_NE(engine.FindPath("Coin/Shine"), nullptr);
    EXPECT_EQ(engine.FindPath("Coin/Nope"), nullptr);
    // By tag: active ones.
    EXPECT_EQ(engine.FindGameObjectsWithTag("Enemy").size(), 1u);
    EXPECT_TRUE(engine.FindPath("Coin")->CompareTag("Coin"));
    // The tag lists follow every change at once: deactivation, a tag set at run time, a copy.
    enemy->SetActive(false);
    EXPECT_TRUE(engine.FindGameObjectsWithTag("Enemy").empty());
    enemy->SetActive(true);
    qv::GameObject* coin = engine.FindPath("Coin");
    qv::ObjectProperties::Find(qv::PropertyOwner::Object, "tag")->set(*coin, "Enemy");
    EXPECT_THAT(engine.FindGameObjectsWithTag("Enemy"), ElementsAre(enemy, coin)) << "in creation order";
    EXPECT_TRUE(engine.FindGameObjectsWithTag("Coin").empty());
    qv::ObjectProperties::Find(qv::PropertyOwner::Object, "tag")->set(*coin, "Coin");
    EXPECT_THAT(engine.FindGameObjectsWithTag("Coin"), ElementsAre(coin));
    // By type, in creation order; inactive ones only when asked.
    auto recorders = engine.FindObjectsOfType<Recorder>();
    std::vector<std::string> labels;
    for (auto* r : recorders) labels.push_back(r->label);
    EXPECT_THAT(labels, ElementsAre("player", "enemy", "coin"));
    engine.Find("Player")->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Recorder>()->label, "enemy");
    EXPECT_EQ(engine.FindObjectOfType<Recorder>(true)->label, "player");
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true).size(), 3u);
    // A destroyed object is no longer found.
    engine.Destroy(engine.Find("Coin"));
    EXPECT_EQ(engine.Find("Coin"), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<qv::CircleCollider2D>().size(), 0u);
}

TEST_F(SceneTest, TemplateCopiesAtPositionAndRotationWithTheirOwnComponents) {
    engine.LoadSceneNow(1);
    qv::GameObject* a = engine.Instantiate("coin", {4, -1, 0}, {0, 0, 30});
    qv::GameObject* b = engine.Instantiate("coin", {-2, 2, 0});
    EXPECT_EQ(a->name, "Coin");
    EXPECT_EQ(a->transform.position(), (qv::Vec3{4, -1, 0}));
    EXPECT_FLOAT_EQ(a->transform.rotationZ(), 30);
    EXPECT_EQ(b->transform.position(), (qv::Vec3{-2, 2, 0}));
    auto* ca = a->GetComponent<qv::CircleCollider2D>();
    auto* cb = b->GetComponent<qv::CircleCollider2D>();
    ASSERT_NE(ca, nullptr);
    EXPECT_NE(ca, cb);
    EXPECT_FLOAT_EQ(ca->radius, 0.25f);
    EXPECT_FLOAT_EQ(cb->radius, 0.25f);
    // Copies are independent of each other and of later copies.
    ca->radius = 3;
    a->GetComponent<Recorder>()->label = "changed";
    qv::GameObject* c = engine.Instantiate("coin", {});
    EXPECT_FLOAT_EQ(cb->radius, 0.25f);
    EXPECT_FLOAT_EQ(c->GetComponent<qv::CircleCollider2D>()->radius, 0.25f);
    EXPECT_EQ(c->GetComponent<Recorder>()->label, "coin");
    // The copy in the scene file was placed by the scene.
    EXPECT_EQ(engine.FindPath("Coin")->transform.position(), (qv::Vec3{3, 1, 0}));
    // A child copy under a parent is placed in world space.
    qv::GameObject* parent = engine.CreateObject("Holder");
    parent->transform.localPosition = {10, 0, 0};
    qv::GameObject* d = engine.Instantiate("coin", {11, 1, 0}, {}, parent);
    EXPECT_EQ(d->transform.parentObject(), parent);
    EXPECT_EQ(d->transform.position(), (qv::Vec3{11, 1, 0}));
    EXPECT_EQ(d->transform.Find("Shine")->transform.position(), (qv::Vec3{11, 1.5f, 0}));
}

TEST_F(SceneTest, CopyMadeInAFrameWakesAtOnceAndStartsNextFrame) {
    engine.LoadSceneNow(1);
    Frames(1);
    Events().clear();
    qv::GameObject* copy = engine.Instantiate("coin", {});
    EXPECT_THAT(EventsOf("coin:"), ElementsAre("coin:Awake", "coin:OnEnable"));
    Frames(1);
    EXPECT_THAT(EventsOf("coin:"), ElementsAre("coin:Awake", "coin:OnEnable", "coin:Start"));
    EXPECT_TRUE(copy->activeInHierarchy());
}

}  // namespace
}  // namespace qvtest
