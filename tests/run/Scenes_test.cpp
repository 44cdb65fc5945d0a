// The real scenes of data/: they load headless, hold the objects the game looks up, every reference
// in them points where the data says, and the lobby's start button runs the start sequence once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "ads/ADManager.h"
#include "ads/AdsManager.h"
#include "platform/draw/Animator.h"
#include "platform/draw/Camera.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/CardManager.h"
#include "presentation/SoundManager.h"
#include "run/BGMove.h"
#include "run/StartAnimation.h"
#include "shop/ShopManager.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

using Scenes = SceneFixture;

Json SceneData(const std::string& file) {
    return ParseJsonFile(std::filesystem::path(QV_SOURCE_DATA_DIR) / "scenes" / file);
}

// Every string of the data that names an object of the scene must come back from the loaded
// component as that same path: a reference that resolved to nothing or elsewhere shows here.
void ExpectReferencesAsWritten(const Engine& engine, const Json& data, const Json& loaded,
                               const std::string& where) {
    if (data.is_string()) {
        const std::string path = data.get<std::string>();
        // Text that names no object of the scene, such as a label, is passed over; only strings
        // that resolve to an object have to come back unchanged.
        if (!path.empty() && engine.FindPath(path)) {
            EXPECT_EQ(loaded, data) << where;
        }
    } else if (data.is_array() && loaded.is_array()) {
        // Only the length both arrays share is compared; a difference in size is not what this
        // check reports.
        for (std::size_t i = 0; i < data.size() && i < loaded.size(); ++i)
            ExpectReferencesAsWritten(engine, data[i], loaded[i], where + "[" + std::to_string(i) + "]");
    } else if (data.is_object() && loaded.is_object()) {
        for (auto it = data.begin(); it != data.end(); ++it)
            if (loaded.contains(it.key()))
                ExpectReferencesAsWritten(engine, it.value(), loaded[it.key()], where + "." + it.key());
    }
}

// Walks the raw scene data, rebuilds each object's path from the names of its parents, and
// compares every registered field with the live component at that path. The result counts the
// fields compared, not the references, so that callers can demand a minimum and a walk that
// matched nothing cannot pass.
int CheckSceneReferences(const Engine& engine, const Json& scene) {
    int checked = 0;
    std::function<void(const Json&, const std::string&)> visit = [&](const Json& o,
                                                                     const std::string& parent) {
        const std::string path =
            parent.empty() ? o.value("name", "Object") : parent + "/" + o.value("name", "Object");
        // An object no longer at its path is skipped, but its children are still visited below.
        GameObject* go = engine.FindPath(path);
        if (go && o.contains("components")) {
            for (const Json& cd : o["components"]) {
                Component* c = go->GetComponent(cd["type"].get<std::string>());
                if (!c) continue;  // a duplicate single-instance object that removed itself
                for (auto it = cd.begin(); it != cd.end(); ++it) {
                    // Keys of the data that the component type has not registered as fields have
                    // no loaded value to compare.
                    const FieldInfo* f = c->Type().FindField(it.key());
                    if (!f) continue;
                    ExpectReferencesAsWritten(engine, it.value(), f->get(*c),
                                              path + ":" + cd["type"].get<std::string>() + "." + it.key());
                    ++checked;
                }
            }
        }
        if (o.contains("children"))
            for (const Json& k : o["children"]) visit(k, path);
    };
    for (const Json& o : scene["objects"]) visit(o, "");
    return checked;
}

template <class T>
int CountOf(const Engine& e) {
    return static_cast<int>(e.FindObjectsOfType<T>(true).size());
}

// Enters the game as a player does, through the start scene. The objects that survive the scene
// change must then stand alone beside the second scene's own copies.
TEST_F(Scenes, StartSceneThenGameSceneWithEveryReferenceResolved) {
    engine->LoadSceneNow(0);
    Step();
    EXPECT_NE(Path("Main Camera")->GetComponent<Camera>(), nullptr);
    ASSERT_NE(DataManager::Instance(), nullptr);
    ASSERT_NE(SaveAndLoad::Instance(), nullptr);
    ASSERT_NE(SoundManager::Instance(), nullptr);
    ASSERT_NE(ADManager::Instance(), nullptr);
    EXPECT_GT(CheckSceneReferences(*engine, SceneData("start.json")), 0);

    Click("Canvas/StartButton");
    // The first frame runs the click, and the scene load it asks for waits until that frame's end;
    // the second frame runs in the new scene.
    Step(2);
    ASSERT_EQ(engine->activeSceneIndex(), 1);
    EXPECT_TRUE(engine->log().Contains("ShowAD:ShowStart"));

    // The second scene's single-instance objects removed themselves.
    EXPECT_EQ(CountOf<DataManager>(*engine), 1);
    EXPECT_EQ(CountOf<SaveAndLoad>(*engine), 1);
    EXPECT_EQ(CountOf<SoundManager>(*engine), 1);
    EXPECT_EQ(CountOf<AdsManager>(*engine), 1);
    // The threshold is far above zero because a broken path walk would compare few fields and
    // report no mismatch.
    EXPECT_GT(CheckSceneReferences(*engine, SceneData("game.json")), 100);

    EXPECT_FLOAT_EQ(Path("Main Camera")->GetComponent<Camera>()->orthographicSize, 5);
    for (const char* name : {"GameManager", "Spawner", "CardManager", "ShopManager", "BoxcardManager",
                             "IAPManager", "TutorialManager", "Canvas", "World"})
        EXPECT_NE(engine->Find(name), nullptr) << name;
    ASSERT_NE(Path("Player"), nullptr);
    EXPECT_TRUE(Path("Player")->CompareTag("Player"));
    EXPECT_FALSE(Path("Player")->activeSelf()) << "the creature waits in its cell until the start";
    EXPECT_EQ(engine->FindGameObjectsWithTag("EndLine").size(), 1u);
    EXPECT_TRUE(engine->HasTemplate("LevelFlag"));
}

TEST_F(Scenes, GameSceneStartsOnItsOwnWithEveryRunFieldSet) {
    engine->LoadSceneNow(1);
    Step();
    ASSERT_NE(DataManager::Instance(), nullptr);
    ASSERT_NE(SaveAndLoad::Instance(), nullptr);
    ASSERT_NE(SoundManager::Instance(), nullptr);
    EXPECT_GT(CheckSceneReferences(*engine, SceneData("game.json")), 100);

    GameManager& gm = Run();
    EXPECT_EQ(gm.nextGateDistance, (std::vector<float>{750, 1000, 1400, 2500, 7500}));
    EXPECT_FLOAT_EQ(gm.multipleDefencePoint, 1);
    EXPECT_FLOAT_EQ(gm.multipleDecreaseHpDownSpeed, 1);
    EXPECT_EQ(gm.levelFlag.name, "LevelFlag");
    ASSERT_EQ(gm.consumableItemImage.size(), 5u);
    ASSERT_EQ(gm.consumableItemText.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(gm.consumableItemImage[static_cast<std::size_t>(i)]) << i;
        EXPECT_TRUE(gm.consumableItemText[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_GE(gm.explosionEffect.size(), 3u);
    // No reference of the run manager is left empty: an unset object or component reads as null.
    int refs = 0;
    for (const FieldInfo& f : gm.Type().fields) {
        if (!f.loadable) continue;
        const Json v = f.get(gm);
        EXPECT_FALSE(v.is_null()) << "GameManager." << f.name;
        if (v.is_array()) {
            for (const Json& e : v) EXPECT_FALSE(e.is_null()) << "GameManager." << f.name << " entry";
        }
        refs += v.is_string() && engine->FindPath(v.get<std::string>()) ? 1 : 0;
    }
    EXPECT_GT(refs, 40);

    // Every clip field of the sound manager names a clip; the indexed arrays have one entry per use.
    SoundManager& sm = *SoundManager::Instance();
    for (const FieldInfo& f : sm.Type().fields) {
        if (f.name.find("Clip") == std::string::npos && f.name.find("BGM") == std::string::npos) continue;
        Json v = f.get(sm);
        EXPECT_FALSE(v.is_null() || (v.is_string() && v.get<std::string>().empty()) ||
                     (v.is_array() && v.empty()))
            << "SoundManager." << f.name;
    }
    EXPECT_GE(sm.boosterClip.size(), 2u);
    EXPECT_GE(sm.resultClip.size(), 2u);
    EXPECT_TRUE(sm.BGMSource && sm.SFXSource);

    ShopManager& shop = Get<ShopManager>("ShopManager");
    ASSERT_EQ(shop.upgradePro.size(), 15u);
    for (const auto& row : shop.upgradePro) {
        EXPECT_FALSE(row.engName.empty() || row.korName.empty() || row.romName.empty() ||
                     row.chsName.empty());
        EXPECT_GT(row.increaseStatsAmount, 0);
        EXPECT_GT(row.basicPrice, 0);
        EXPECT_GT(row.maxLevel, 0);
    }
    EXPECT_EQ(shop.normalHatPro.size(), 75u);
    EXPECT_EQ(shop.normalHatSetInfo.size(), 25u);
}

TEST_F(Scenes, TheLobbyStandsStillUntilTheStart) {
    engine->LoadSceneNow(1);
    Step();
    BGMove& bg = Get<BGMove>("World");
    std::vector<Vec3> before;
    // Floor pieces go in first, then wall pieces. The comparison after the wait walks both lists
    // in the same order with one running index, so the two orders must stay alike.
    for (const ObjRef& r : bg.floorTransform) before.push_back(r->transform.position());
    for (const ObjRef& r : bg.wallTransform) before.push_back(r->transform.position());
    ASSERT_EQ(before.size(), 5u);  // two floor pieces, three wall pieces
    EXPECT_FLOAT_EQ(bg.floorBounds(), 24);
    // Since the speed is already above zero, the scenery stands still because scrolling has not
    // begun, not because it would move by nothing.
    EXPECT_GT(GameManager::playerMoveSpeed, 0);  // already the run's speed
    // At 8 units/s a scroll begun too early would carry a piece 24 units in this time, well short
    // of the 48 and 60 unit cycles, so it could not be back in its old place.
    StepSeconds(3);
    std::size_t i = 0;
    for (const ObjRef& r : bg.floorTransform) EXPECT_EQ(r->transform.position().x, before[i++].x);
    for (const ObjRef& r : bg.wallTransform) EXPECT_EQ(r->transform.position().x, before[i++].x);
    EXPECT_FALSE(Path("Player")->activeSelf());
    EXPECT_FALSE(Path("Canvas/HealthHUD")->activeSelf());
    EXPECT_TRUE(Path("Canvas/TitlePanel")->activeSelf()) << "the title greets the first start";
}

// The death zoom (camera 1 unit right of the creature at x = -5, orthographic size down to about 4)
// shows x from -11.1 on; the scrolling floor and wall must cover that and the normal view at every
// moment of their recycling.
TEST_F(Scenes, TheScrollingSceneryCoversTheDeathZoomView) {
    engine->LoadSceneNow(1);
    Step();
    BGMove& bg = Get<BGMove>("World");
    // Scrolling is started directly, without the start sequence, so the scenery is tested alone
    // and from its first layout.
    bg.StartScrollingBG();
    // The left edge is taken 0.1 beyond the -11.1 that the zoom shows, as a small margin.
    const float left = -11.2f, right = 8.9f;
    // Sorts the pieces by left edge and extends the covered stretch from the left. From -11.2, a
    // piece spanning -12 to 12 moves the reach to 12, which passes 8.9. If a piece starts beyond
    // the reach, all later ones do too, so the reach stops at the gap and the result is false. The
    // 0.001 allows for float rounding where two pieces meet.
    auto covered = [&](const std::vector<ObjRef>& pieces) {
        std::vector<Rect> spans;
        for (const ObjRef& r : pieces) spans.push_back(r->GetComponent<SpriteRenderer>()->WorldBounds());
        std::sort(spans.begin(), spans.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        float reach = left;
        for (const Rect& r : spans)
            if (r.x <= reach + 1e-3f) reach = std::max(reach, r.xMax());
        return reach >= right;
    };
    // Past a whole recycling cycle of both (floor 48 units, wall 60 units, at 8 units/s).
    for (int frame = 0; frame < 60 * 9; ++frame) {
        // The check comes before the step, so the layout at rest is tested too. In all, 540 frames
        // at 8 units/s move the scenery 72 units, more than the wall's 60.
        ASSERT_TRUE(covered(bg.floorTransform)) << "floor gap at frame " << frame;
        ASSERT_TRUE(covered(bg.wallTransform)) << "wall gap at frame " << frame;
        Step();
    }
}

// The settings panel: in the lobby (no give-up) Resume sits in the middle of the frame; in a run
// Resume and Give Up sit side by side, the pair centred, neither over the other.
TEST_F(Scenes, TheSettingsButtonsAreCentredWhateverIsShown) {
    for (bool inRun : {false, true}) {
        SCOPED_TRACE(inRun ? "in a run" : "in the lobby");
        // Each case gets its own engine, so the panel opened in the lobby case is gone before the
        // run case begins.
        TearDown();
        SetUp();
        engine->LoadSceneNow(1);
        Step();
        DataManager::Instance()->tutorial = {true, true};
        // The flag is set by hand in place of playing the start sequence; the panel needs it
        // before the button is clicked.
        GameManager::gameStart = inRun;
        Run().ClickSettingButton();
        Step(2);
        const Rect frame = RectTransform::CanvasRectOf(*Path("Canvas/SettingPanel/Frame"));
        const Rect resume = RectTransform::CanvasRectOf(*Path("Canvas/SettingPanel/Frame/Buttons/Resume"));
        GameObject* giveUp = Path("Canvas/SettingPanel/Frame/Buttons/GiveUp");
        ASSERT_EQ(giveUp->activeInHierarchy(), inRun);
        const float middle = frame.x + frame.w / 2;
        if (!inRun) {
            EXPECT_NEAR(resume.x + resume.w / 2, middle, 0.5f);
        } else {
            const Rect other = RectTransform::CanvasRectOf(*giveUp);
            EXPECT_FALSE(resume.Overlaps(other));
            // The pair is measured from Resume's left edge to Give Up's right edge. Buttons at 100
            // to 200 and 220 to 320 have their middle at 210. This holds only with Resume on the
            // left, which the next check confirms.
            EXPECT_NEAR((resume.x + other.xMax()) / 2, middle, 0.5f);
            EXPECT_LT(resume.x, other.x);
        }
    }
}

// The lobby's top-right buttons and their labels stay clear of the shop's tabs.
TEST_F(Scenes, TheRankLabelStaysClearOfTheShopTabs) {
    engine->LoadSceneNow(1);
    Step();
    for (const char* top : {"Canvas/TopRight/RankButton/Label", "Canvas/TopRight/RankButton",
                            "Canvas/TopRight/SettingsButton"}) {
        const Rect r = RectTransform::CanvasRectOf(*Path(top));
        for (const char* tab : {"Canvas/Shop/Tab0", "Canvas/Shop/Tab1", "Canvas/Shop/Tab2"}) {
            const Rect t = RectTransform::CanvasRectOf(*Path(tab));
            // Two rectangles are apart if one ends before the other begins on either axis. Edges
            // that just touch count as apart, so a label may border a tab but not enter it.
            const bool apart = r.xMax() <= t.x || t.xMax() <= r.x || r.yMax() <= t.y || t.yMax() <= r.y;
            EXPECT_TRUE(apart) << top << " overlaps " << tab << ": " << r.x << "," << r.y << " " << r.w << "x"
                               << r.h << " / " << t.x << "," << t.y << " " << t.w << "x" << t.h;
        }
    }
}

// The popup pictures carry an icon at their top centre (a door, a star, an ad sign): no text of
// a panel drawn on one lies over it, in either scene.
TEST_F(Scenes, NoTextLiesOverAPopupsIcon) {
    int popups = 0;
    for (int scene : {0, 1}) {
        engine->LoadSceneNow(scene);
        Step();
        for (const auto& object : engine->objects()) {
            const Image* image = object->GetComponent<Image>();
            if (!image || image->sprite.name.rfind("ui_popup_", 0) != 0) continue;
            ++popups;
            const Rect frame = RectTransform::CanvasRectOf(*object);
            // The icon: the middle fifth of the width, the top eighth of the height.
            const Rect icon{frame.x + frame.w * 0.4f, frame.yMax() - frame.h * 0.125f, frame.w * 0.2f,
                            frame.h * 0.125f};
            std::vector<GameObject*> below{object.get()};
            while (!below.empty()) {
                GameObject* go = below.back();
                below.pop_back();
                for (GameObject* child : go->transform.children()) below.push_back(child);
                const Text* text = go->GetComponent<Text>();
                if (!text || go == object.get()) continue;
                const Rect r = RectTransform::CanvasRectOf(*go);
                const bool apart =
                    r.xMax() <= icon.x || icon.xMax() <= r.x || r.yMax() <= icon.y || icon.yMax() <= r.y;
                EXPECT_TRUE(apart) << "scene " << scene << ": " << go->name << " of " << object->name << " ("
                                   << image->sprite.name << ") lies over its icon";
            }
        }
    }
    EXPECT_GT(popups, 0);
}

// ---- the start sequence on the real game scene -------------------------------------------------
class StartSequence : public SceneFixture {
  protected:
    // Must come before PressStart. The profile is filled after the scene is loaded, because the
    // DataManager comes with the scene, and before the start sequence uses the items and the hat.
    void Prepare(std::array<int, 5> items, int hat) {
        engine->LoadSceneNow(1);
        Step();
        DataManager& p = *DataManager::Instance();
        p.tutorial = {true, true};
        p.consumableItem = items;
        p.wearHatNumber = hat;
    }
    // Only queues the press; nothing happens until the next Step.
    void PressStart() { Click("Canvas/StartGroup/StartButton"); }
    // The sum lets a test check how many cards a hat gave even when the cards themselves are
    // random.
    int CardLevels() {
        int sum = 0;
        for (const auto& c : Get<CardManager>("CardManager").cardProperty) sum += c.currentCardLevel;
        return sum;
    }
    // Reads the pause counter through its registered field. It tells one pause from two, which a
    // time scale of 0 cannot.
    int PauseCount() {
        return SaveAndLoad::Instance()
            ->Type()
            .FindField("timeScaleZeroNumber")
            ->get(*SaveAndLoad::Instance())
            .get<int>();
    }
    bool Icon(int i) { return Run().consumableItemImage[static_cast<std::size_t>(i)]->activeSelf(); }
};

TEST_F(StartSequence, DoublePressStartsOnceAndUsesOneOfEachItem) {
    Prepare({3, 3, 3, 3, 3}, 37);
    GameManager& gm = Run();
    // Taken before the press, since the position reached later is measured as a share of the way
    // from here.
    const Vec3 from = Path("Player")->transform.position();
    PressStart();
    // Both presses are run in the same input phase, so the second arrives before a later frame
    // could hide or disable the button.
    PressStart();
    Step();
    // One start takes each count from 3 to 2; a start run twice would leave 1.
    for (int n : DataManager::Instance()->consumableItem) EXPECT_EQ(n, 2);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Icon(i)) << i;
    EXPECT_FALSE(Path("Canvas/ItemSet")->activeSelf());
    EXPECT_FALSE(Path("Canvas/TopRight/RankButton")->activeSelf());
    EXPECT_EQ(Get<Animator>("World").currentClip(), "GameStart");

    StepSeconds(0.6);  // the cue: the cell opens, the creature steps out
    EXPECT_TRUE(Path("Player")->activeSelf());
    EXPECT_EQ(CardLevels(), 3) << "hat 37: three random cards, once";
    EXPECT_FLOAT_EQ(gm.currentHealth, gm.maxHealth);
    EXPECT_EQ(gm.currentPuffNumber, gm.maxPuffNumber);
    EXPECT_FALSE(GameManager::gameStart);

    StepSeconds(1.0);  // one second after the cue the run starts, and the start item stops time
    ASSERT_TRUE(GameManager::gameStart);
    // The creature must have covered between 0.75 and 0.7625 of its way to x = -5. The width of
    // that band, 0.0125, is one frame's share at 0.75 per second, so one frame more or less at the
    // cue is allowed. From a start at -9 the band would be -6 to -5.95.
    const float x = Path("Player")->transform.position().x;
    EXPECT_GE(x, from.x + (-5 - from.x) * 0.75f - 1e-3f);
    EXPECT_LE(x, from.x + (-5 - from.x) * 0.7625f + 1e-3f);
    EXPECT_EQ(PauseCount(), 1) << "the run was started once";
    EXPECT_EQ(engine->timeScale(), 0);
    EXPECT_TRUE(Icon(0));
    // Still three: the beginning of the run must not apply the hat a second time.
    EXPECT_EQ(CardLevels(), 3);

    // Time is stopped when these 66 frames begin, so whatever ends the pause cannot depend on
    // scaled time passing.
    StepSeconds(1.1);
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_EQ(engine->timeScale(), 1);
    EXPECT_FALSE(Icon(0)) << "the start-distance icon goes after its animation";
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(Icon(i)) << i;
    for (int n : DataManager::Instance()->consumableItem) EXPECT_EQ(n, 2);
}

TEST_F(StartSequence, WornHatAppliesItsCards) {
    // Hats 37 and 74 give three random cards, and -1 is no hat. Hat 5 lists card 2 twice and card
    // 9 once, so card 2 reaches level 2, card 9 level 1, and the sum is 3. Hat 6 has an empty list
    // and gives nothing.
    struct Case {
        int hat;
        std::vector<int> listed;  // the hat's own cards, for a normal hat
        int levels;
    } cases[] = {{37, {}, 3}, {74, {}, 3}, {-1, {}, 0}, {5, {2, 2, 9}, 3}, {6, {}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hat);
        Prepare({0, 0, 0, 0, 0}, c.hat);
        // The list replaces the one in the scene data, so the expected levels do not change when
        // the shop's hats do. For 37 and 74 it is emptied, which proves that their three levels do
        // not come from a list. The guard keeps -1 from being used as an index.
        if (c.hat >= 0)
            Get<ShopManager>("ShopManager").normalHatPro[static_cast<std::size_t>(c.hat)].cardAbilityNum =
                c.listed;
        PressStart();
        // Long enough to pass the cue at which the hat's cards are given, but too short for the
        // run to begin.
        StepSeconds(0.7);
        EXPECT_EQ(CardLevels(), c.levels);
        const auto& cards = Get<CardManager>("CardManager").cardProperty;
        // Matters most for the random hats, whose draw must stay within the first 17 cards.
        for (std::size_t i = 17; i < cards.size(); ++i)
            EXPECT_EQ(cards[i].currentCardLevel, 0) << "only cards 0 to 16";
        if (c.hat == 5) {
            EXPECT_EQ(cards[2].currentCardLevel, 2);
            EXPECT_EQ(cards[9].currentCardLevel, 1);
        }
        // The next case needs card levels of zero and a start button not yet pressed, so the
        // engine is rebuilt.
        TearDown();
        SetUp();
    }
}

// Only one creature is ever seen: the sleeper in the tank goes as the creature steps out.
TEST_F(StartSequence, TheSleeperGoesWhenTheCreatureStepsOut) {
    Prepare({0, 0, 0, 0, 0}, -1);
    GameObject* sleeper = Path("World/JailCell/Glass/Sleeper");
    GameObject* player = Path("Player");
    ASSERT_TRUE(sleeper->activeInHierarchy());
    ASSERT_FALSE(player->activeSelf());
    PressStart();
    // Remembers that the creature appeared at all. Without it the test would pass when the start
    // never happens, as the check inside the loop would never run.
    bool stepped = false;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Step();
        stepped = stepped || player->activeSelf();
        // Looked at after every frame, so the sleeper has to be gone by the end of the very frame
        // that shows the creature.
        if (player->activeSelf()) {
            ASSERT_FALSE(sleeper->activeInHierarchy()) << "two creatures at frame " << frame;
        }
    }
    EXPECT_TRUE(stepped);
}

// The death zoom on a creature at the bottom of its band: the floor and what lies under it
// fill the whole zoomed view below the floor's top, so no unpainted band shows.
TEST_F(StartSequence, TheFloorReachesBelowTheDeathZoom) {
    Prepare({0, 0, 0, 0, 0}, -1);
    PressStart();
    // Waits for the run to begin, three seconds at most; the assertion after it turns a start that
    // never comes into a clear failure.
    for (int frame = 0; frame < 60 * 3 && !GameManager::gameStart; ++frame) Step();
    ASSERT_TRUE(GameManager::gameStart);
    GameManager& gm = Run();
    // The lowest position the band allows brings the view furthest under the floor, the hardest
    // case for the painted ground.
    Path("Player")->transform.SetPosition({-5, gm.minY, 0});
    // Health is emptied and the game's own frames are left to notice it, so the game over and its
    // zoom come about as in play.
    gm.currentHealth = 0;
    gm.maxHealth = 1;
    for (int frame = 0; frame < 60 * 2 && !gm.gameOver; ++frame) Step();
    ASSERT_TRUE(gm.gameOver);
    StepSeconds(1);  // the zoom has ended
    const Rect view = Path("Main Camera")->GetComponent<Camera>()->WorldView();
    // Renderers on child objects are gathered too, because the ground beneath a floor piece may be
    // painted by its children.
    std::vector<Rect> floor;
    for (const ObjRef& piece : Get<BGMove>("World").floorTransform)
        for (SpriteRenderer* r : piece->GetComponentsInChildren<SpriteRenderer>(true))
            floor.push_back(r->WorldBounds());
    float floorTop = -1e9f;
    for (const Rect& r : floor) floorTop = std::max(floorTop, r.yMax());
    // If the view ended above the floor, the loops below would have no point to test and would
    // pass for nothing.
    ASSERT_LT(view.y, floorTop) << "the view should reach under the floor";
    // Samples the view every quarter unit, from its bottom up to 0.05 under the floor's top, which
    // keeps the points off the edge itself. A point is covered if any one rectangle holds it, so
    // overlapping pieces do no harm.
    for (float x = view.x; x <= view.xMax(); x += 0.25f) {
        for (float y = view.y; y <= floorTop - 0.05f; y += 0.25f) {
            bool covered = false;
            for (const Rect& r : floor)
                covered = covered || (x >= r.x && x <= r.xMax() && y >= r.y && y <= r.yMax());
            ASSERT_TRUE(covered) << "unpainted at (" << x << ", " << y << ")";
        }
    }
}

// The counterpart of the double press test: with empty counts and no hat, the same start must show
// no icon and never stop time.
TEST_F(StartSequence, WithoutItemsNoIconAndNoPause) {
    Prepare({0, 0, 0, 0, 0}, -1);
    const Vec3 wallBefore = Get<BGMove>("World").wallTransform[0]->transform.position();
    PressStart();
    // Four seconds cover the cue, the walk and the first part of the run; in the double press test
    // the run had begun by frame 97 of these 240.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        Step();
        for (int i = 0; i < 5; ++i) ASSERT_FALSE(Icon(i)) << i << " at frame " << frame;
        ASSERT_EQ(engine->timeScale(), 1) << "frame " << frame;
    }
    EXPECT_TRUE(GameManager::gameStart);
    // The time scale is checked on every frame above; this also shows that no pause was left
    // counted at the end.
    EXPECT_EQ(PauseCount(), 0);
    EXPECT_FALSE(Run().boostState) << "no start boost without the item or the upgrade";
    // The background scrolls from the cue on.
    EXPECT_NE(Get<BGMove>("World").wallTransform[0]->transform.position().x, wallBefore.x);
}

}  // namespace
}  // namespace qv::testing
