/*
 * Checks how the spawner turns distance travelled into enemies, coins and boxes. Each enemy kind
 * has distance bands, and a band draws from its own range of templates and spawn points. The
 * fixture writes inert marker templates whose names carry their index, and sets the spawn points
 * at distinct heights, so a spawned object's name and y tell what was drawn. A test makes the run,
 * then the spawner, sets the distance, calls StartSpawnObject and steps the scene. Tests that
 * depend on the box roll reseed the random source right before that call.
 */
#include "world/Spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "ScratchDataFixture.h"
#include "persistence/DataManager.h"

namespace qv::testing {
namespace {

struct KindInfo {
    Spawner::Kind kind;
    const char* field;  // prefix of the kind's three lists
    // Number of marker templates, named by the field prefix and an index from 0, such as dogEnemy0
    // to dogEnemy3.
    int templates;
};
// Tests pick entries by position, for example kKinds[4] for the rocket and kKinds[7] for the wire,
// so the order must stay as it is.
const KindInfo kKinds[] = {
    {Spawner::Normal, "normalEnemy", 23},
    {Spawner::Fat, "fatEnemy", 23},
    {Spawner::Dog, "dogEnemy", 4},
    {Spawner::Giant, "giantEnemy", 8},
    {Spawner::RocketKind, "rocket", 3},
    {Spawner::TankKind, "tank", 1},
    {Spawner::AirSupportKind, "airSupport", 1},
    {Spawner::WireKind, "wire", 1},
    {Spawner::SpikeballKind, "spikeball", 1},
};

// Spawn point i sits at y = i far to the right, so a spawned object's height tells its point.
class SpawnerTest : public ScratchDataFixture {
  protected:
    void SetUp() override {
        ScratchDataFixture::SetUp();
        for (const KindInfo& k : kKinds)
            for (int i = 0; i < k.templates; ++i) WriteMarker(std::string(k.field) + std::to_string(i));
        WriteMarker("FoundBox", "Box");
        WriteTemplate("Coin", Json::parse(R"({"name": "Coin", "tag": "ObjectPoolEdible",
            "components": [{"type": "Edible", "coin": true, "isObjectPool": true, "moveSpeed": 0}]})"));
    }

    // Every kind out of reach unless `fields` says otherwise.
    Spawner& MakeSpawner(GameManager& gm, const Json& fields = Json::object()) {
        Json comp = {{"type", "Spawner"}, {"box", "FoundBox"}};
        for (const KindInfo& k : kKinds) {
            // The band count comes from the spawner's own rules, because the lists must fit it:
            // one rate for each band, but one distance more than bands, as band b runs from bound
            // b to bound b + 1.
            int bands = Spawner::Rules()[k.kind].bands;
            Json names = Json::array();
            for (int i = 0; i < k.templates; ++i) names.push_back(std::string(k.field) + std::to_string(i));
            comp[std::string(k.field)] = names;
            comp[std::string(k.field) + "SpawnRate"] =
                std::vector<float>(static_cast<std::size_t>(bands), 10.0f);
            std::vector<float> bounds;
            // Whole numbers of this size are exact in a float, so the bounds stay distinct and
            // rising while lying far beyond the distances the tests use.
            for (int b = 0; b <= bands; ++b) bounds.push_back(1e6f + static_cast<float>(b));
            comp[std::string(k.field) + "SpawnDistance"] = bounds;
        }
        Json points = Json::array(), refs = Json::array();
        // Thirteen children, Point0 to Point12, each referred to by a path relative to the spawner
        // object.
        for (int i = 0; i < 13; ++i) {
            std::string n = "Point" + std::to_string(i);
            points.push_back({{"name", n}, {"position", {30, i, 0}}});
            refs.push_back("./" + n);
        }
        comp["spawnRight"] = refs;
        // An override replaces a whole list and is not merged into it, so a test has to give the
        // full number of bounds or rates.
        comp.update(fields);
        // The pooler is made before the scene step below, so the coin pool is there when the
        // spawner starts. It begins with two coins, and the coin test wants more than three active
        // at once, so the pool has to grow.
        engine->InstantiateJson(
            Json::parse(R"({"name": "ObjectPooler", "components": [{"type": "ObjectPooler",
            "coin": "Coin", "coinPooledAmount": 2}]})"),
            "test");
        GameObject* go = engine->InstantiateJson(
            {{"name", "Spawner"}, {"components", {comp}}, {"children", points}}, "test");
        Step();  // scene start builds the band routines
        (void)gm;
        return *go->GetComponent<Spawner>();
    }

    // Template indices and spawn points of everything of one kind spawned so far.
    struct Spawned {
        std::vector<int> templates, points;
    };
    // Markers have no components, so they stay where they were placed and the result adds up over
    // the whole test, apart from objects a test destroys. The two lists run in parallel: entry i
    // of both describes the same object.
    Spawned SpawnedOf(const KindInfo& k) {
        Spawned s;
        for (int i = 0; i < k.templates; ++i)
            for (GameObject* go : Named(std::string(k.field) + std::to_string(i))) {
                s.templates.push_back(i);
                s.points.push_back(static_cast<int>(std::lround(go->transform.position().y)));
            }
        return s;
    }
    int CountOf(const KindInfo& k) { return static_cast<int>(SpawnedOf(k).templates.size()); }

    // A seed whose first draw decides for (or against) the box routine of a run.
    static uint64_t SeedWithBoxRoll(bool wantBox) {
        // Tries seeds 1, 2, 3 and so on until the first draw falls on the wanted side of 0.35.
        // This holds only as long as the spawner's first draw is the box roll.
        for (uint64_t seed = 1;; ++seed) {
            Random r(seed);
            if ((r.Range(0.0f, 1.0f) < 0.35f) == wantBox) return seed;
        }
    }
    void StartWithSeed(Spawner& s, uint64_t seed) {
        // Seeding comes last before the start: any draw in between would use up the value
        // SeedWithBoxRoll picked.
        engine->random().Seed(seed);
        s.StartSpawnObject();
    }
};

TEST_F(SpawnerTest, StartsInTheBandThatHoldsTheDistanceAndSkipsTheOnesBelow) {
    GameManager& gm = MakeRun();
    Spawner& s = MakeSpawner(gm, {{"normalEnemySpawnDistance", {0, 100, 200, 300, 400, 500, 600, 700, 800}}});
    // Bounds 0, 100, 200, 300 put 250 in band 2, which covers 200 to 300.
    gm.distance = 250;
    s.StartSpawnObject();
    StepSeconds(6);
    EXPECT_FALSE(s.BandStarted(Spawner::Normal, 0));
    EXPECT_FALSE(s.BandStarted(Spawner::Normal, 1));
    EXPECT_TRUE(s.BandStarted(Spawner::Normal, 2));
    EXPECT_TRUE(engine->log().Contains("250normalEnemyspawn"));
    Spawned band2 = SpawnedOf(kKinds[0]);
    ASSERT_FALSE(band2.templates.empty());
    // Band 2 of the normal kind draws from templates 3 to 7, so another index would show that a
    // different band had run.
    for (int t : band2.templates) EXPECT_TRUE(t >= 3 && t <= 7) << t;

    // A jump over a whole band (as in a start boost): that band never runs.
    for (int i = 0; i < 23; ++i)
        for (GameObject* go : Named("normalEnemy" + std::to_string(i))) engine->Destroy(go);
    // The earlier markers are gone, so what is counted from here on was spawned after the jump.
    // 450 lies in band 4, and band 3 (300 to 400) is passed over.
    gm.distance = 450;
    StepSeconds(6);
    EXPECT_FALSE(s.BandStarted(Spawner::Normal, 3));
    EXPECT_TRUE(s.BandStarted(Spawner::Normal, 4));
    // The spawn that was due when the distance moved still comes from band 2.
    int fromBand2 = 0, fromBand4 = 0;
    for (int t : SpawnedOf(kKinds[0]).templates) {
        if (t >= 3 && t <= 7)
            ++fromBand2;
        else if (t >= 14 && t <= 19)
            ++fromBand4;
        else
            ADD_FAILURE() << t;
    }
    EXPECT_LE(fromBand2, 1);
    EXPECT_GT(fromBand4, 0);
}

TEST_F(SpawnerTest, WaitsForTheFirstBoundary) {
    GameManager& gm = MakeRun();
    Spawner& s = MakeSpawner(gm, {{"dogEnemySpawnDistance", {100, 200, 300, 400, 500, 600, 700, 800}}});
    // One unit short of the first bound. The test relies on the distance staying where it is set
    // while the scene steps; five seconds here must not cross 100.
    gm.distance = 99;
    s.StartSpawnObject();
    StepSeconds(5);
    EXPECT_EQ(CountOf(kKinds[2]), 0);
    EXPECT_FALSE(engine->log().Contains("dogspawn"));
    // Exactly on the bound, which shows that a band's lower end belongs to the band.
    gm.distance = 100;
    StepSeconds(5);
    EXPECT_TRUE(engine->log().Contains("dogspawn"));
    EXPECT_TRUE(s.BandStarted(Spawner::Dog, 0));
    EXPECT_GT(CountOf(kKinds[2]), 0);
}

// Each kind's band uses its own template range and spawn points; only the aircraft uses point 12.
TEST_F(SpawnerTest, EveryKindUsesItsTemplatesAndSpawnPoints) {
    struct Case {
        // A position in kKinds. The row {4, 2, 0, 2, 2, 8} reads: rocket, band 2, templates 0 to
        // 2, points 2 to 8, with both ends of each range included.
        int kind;
        int band;
        int firstTemplate, lastTemplate, firstPoint, lastPoint;
    } cases[] = {
        {0, 5, 14, 22, 0, 10}, {1, 1, 0, 2, 0, 10}, {2, 3, 1, 3, 0, 10}, {3, 1, 1, 3, 0, 10},
        {3, 4, 5, 7, 0, 10},   {4, 2, 0, 2, 2, 8},  {5, 7, 0, 0, 2, 8},  {6, 0, 0, 0, 12, 12},
        {6, 5, 0, 0, 12, 12},  {7, 3, 0, 0, 1, 9},  {8, 4, 0, 0, 2, 7},
    };
    for (const Case& c : cases) {
        SetUp();
        const KindInfo& k = kKinds[c.kind];
        int bands = Spawner::Rules()[k.kind].bands;
        std::vector<float> bounds;
        for (int b = 0; b <= bands; ++b) bounds.push_back(100.0f * static_cast<float>(b));
        GameManager& gm = MakeRun();
        Spawner& s = MakeSpawner(gm, {{std::string(k.field) + "SpawnDistance", bounds},
                                      {std::string(k.field) + "SpawnRate",
                                       std::vector<float>(static_cast<std::size_t>(bands), 2.0f)}});
        // The middle of the band: for band 3 the bounds are 300 and 400 and the distance is 350.
        gm.distance = 100.0f * static_cast<float>(c.band) + 50;
        s.StartSpawnObject();
        // At a scroll of 8 per second this is 240 units, so a rate of 2 gives roughly 120 spawns,
        // enough for both ends of an eleven-point range to turn up. The fixture's fixed seed makes
        // the outcome repeatable.
        StepSeconds(30);
        Spawned got = SpawnedOf(k);
        ASSERT_GT(got.templates.size(), 40u) << k.field;
        std::map<int, int> points;
        for (std::size_t i = 0; i < got.templates.size(); ++i) {
            EXPECT_TRUE(got.templates[i] >= c.firstTemplate && got.templates[i] <= c.lastTemplate)
                << k.field << " " << got.templates[i];
            EXPECT_TRUE(got.points[i] >= c.firstPoint && got.points[i] <= c.lastPoint)
                << k.field << " " << got.points[i];
            points[got.points[i]]++;
        }
        // Both ends of the ranges come up.
        EXPECT_TRUE(points.count(c.firstPoint) && points.count(c.lastPoint)) << k.field;
        TearDown();
    }
    // Leaves a live scene for the TearDown that the test framework runs after the body.
    SetUp();
}

TEST_F(SpawnerTest, LastBandGivesOneMoreSpawnThenTheKindStops) {
    GameManager& gm = MakeRun();
    Spawner& s = MakeSpawner(
        gm, {{"rocketSpawnDistance", {0, 10, 20, 30, 40, 50}}, {"rocketSpawnRate", {4, 4, 4, 4, 4}}});
    gm.distance = 45;
    s.StartSpawnObject();
    const KindInfo& rockets = kKinds[4];
    // Stops at the first rocket, so the distance below changes while the wait for the second is
    // running. The limit of 600 frames keeps a spawner that never spawns from hanging the test.
    for (int frame = 0; frame < 600 && CountOf(rockets) == 0; ++frame) Step();
    ASSERT_EQ(CountOf(rockets), 1);
    gm.distance = 50;  // past the end of the last band while the next spawn is being counted
    StepSeconds(20);
    // The wait already under way ends in one more rocket; after that the band's upper bound is
    // seen as passed, and 20 seconds add nothing further.
    EXPECT_EQ(CountOf(rockets), 2);
    for (int b = 1; b < 4; ++b) EXPECT_FALSE(s.BandStarted(Spawner::RocketKind, b)) << b;
}

TEST_F(SpawnerTest, SpawnsFollowScrolledDistanceNotTime) {
    GameManager& gm = MakeRun();
    Spawner& s = MakeSpawner(gm, {{"tankSpawnDistance", {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}},
                                  {"tankSpawnRate", {8, 8, 8, 8, 8, 8, 8, 8}}});
    StartWithSeed(s, SeedWithBoxRoll(false));
    StepSeconds(30);  // 240 units of scrolling at 8 per second: about 30 tanks
    int atEight = CountOf(kKinds[5]);
    // The gaps between spawns are random, so the limits lie well to both sides of the expected 30.
    EXPECT_GT(atEight, 18);
    EXPECT_LT(atEight, 45);

    GameManager::playerMoveSpeed = 0;
    StepSeconds(30);
    EXPECT_LE(CountOf(kKinds[5]), atEight + 1);  // at most the spawn that was already due
}

TEST_F(SpawnerTest, NoCoinsWhileTheWorldStandsStillButTheBoxStillRolls) {
    GameManager& gm = MakeRun();
    // Boxes need this flag; the test of the box conditions below shows that none come without it.
    DataManager::Instance()->tutorial[0] = true;
    Spawner& s = MakeSpawner(gm, {{"boxSpawnProbability", 1.0}, {"boxSpawnWaitTime", 1.0}});
    // The scroll is stopped before the start, so not even a first coin can be placed while the
    // world moves.
    GameManager::playerMoveSpeed = 0;
    StartWithSeed(s, SeedWithBoxRoll(true));
    StepSeconds(20);
    EXPECT_EQ(ActiveIn(ObjectPooler::current->coinPooledObjects), 0);
    EXPECT_GT(CountNamed("FoundBox"), 0);
}

TEST_F(SpawnerTest, CoinsComeFromThePoolAndGrowWithTheGoldItem) {
    GameManager& gm = MakeRun();
    gm.consumableItemActivate[1] = true;
    Spawner& s = MakeSpawner(gm);
    StartWithSeed(s, SeedWithBoxRoll(false));
    StepSeconds(3);
    const auto& coins = ObjectPooler::current->coinPooledObjects;
    ASSERT_GT(ActiveIn(coins), 3);
    for (const ObjRef& c : coins) {
        // Coins still resting in the pool have not been placed or scaled, so they say nothing
        // about the gold item.
        if (!c->activeSelf()) continue;
        EXPECT_FLOAT_EQ(c->transform.localScale.x, 1.5f);
        EXPECT_FLOAT_EQ(c->transform.localScale.z, 1.5f);
        float y = c->transform.position().y;
        EXPECT_TRUE(y >= 0 && y <= 10.001f) << y;  // points 0 to 10 only
    }
}

TEST_F(SpawnerTest, BoxesOnlyFromTheSecondRunAndNoneOnceOneIsCollected) {
    struct Case {
        bool tutorialDone;
        bool boxRoll;
        bool wantBox;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SetUp();
        GameManager& gm = MakeRun();
        DataManager::Instance()->tutorial[0] = c.tutorialDone;
        // With a probability of 1 every later roll succeeds, which leaves the flags of the case as
        // the only thing that decides.
        Spawner& s = MakeSpawner(gm, {{"boxSpawnProbability", 1.0}, {"boxSpawnWaitTime", 2.0}});
        StartWithSeed(s, SeedWithBoxRoll(c.boxRoll));
        StepSeconds(30);
        EXPECT_EQ(CountNamed("FoundBox") > 0, c.wantBox) << c.tutorialDone << c.boxRoll;
        if (c.wantBox) {
            gm.getBoxNumber = 1;
            int before = CountNamed("FoundBox");
            StepSeconds(30);
            // Box markers never go away by themselves, so an equal count means that not one box
            // came in these 30 seconds.
            EXPECT_EQ(CountNamed("FoundBox"), before);
        }
        TearDown();
    }
    SetUp();
}

TEST_F(SpawnerTest, NothingStartsAfterTheRunIsOver) {
    GameManager& gm = MakeRun();
    // The first bound is 0, so the distance does not hold the wires back and gameOver is what has
    // to.
    Spawner& s = MakeSpawner(gm, {{"wireSpawnDistance", {0, 1000, 2000, 3000, 4000, 5000, 6000}}});
    gm.gameOver = true;
    s.StartSpawnObject();
    StepSeconds(10);
    EXPECT_EQ(CountOf(kKinds[7]), 0);
    EXPECT_EQ(ActiveIn(ObjectPooler::current->coinPooledObjects), 0);
}

}  // namespace
}  // namespace qv::testing
