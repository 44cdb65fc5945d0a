// The end line past the left edge of the screen: whatever scrolls onto it leaves the world there,
// given back to its pool when it came from one, destroyed otherwise, without the effect a touch
// of the player would have.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "support/WorldFixture.h"
#include "world/ObjectPooler.h"
#include "world/Projectile.h"

namespace qv::testing {
namespace {

class EndLineWorld : public WorldFixture {
  protected:
    // The game scene's end line: a 2 x 14 box, here at x = -9.
    void MakeEndLine() {
        engine->InstantiateJson(Json::parse(R"({"name": "EndLine", "tag": "EndLine", "position": [-9, 0, 0],
            "components": [{"type": "BoxCollider2D", "size": [2, 14]}]})"),
                                "test");
    }
};

struct Leaver {
    const char* what;
    std::function<GameObject*(Engine&)> make;
    bool pooled;  // given back to its pool (inactive, kept) rather than destroyed
};

TEST_F(EndLineWorld, EverythingThatReachesItLeavesTheWorld) {
    const std::vector<Leaver> leavers = {
        {"a carrier",
         [](Engine& e) {
             return e.Instantiate("AirSupport", {-9, 2.5f, 0});
         },
         false},
        {"a box, uncounted",
         [](Engine& e) {
             return e.Instantiate("Box", {-9, -2, 0});
         },
         false},
        {"a spike ball, harmless",
         [](Engine& e) {
             return e.Instantiate("Spikeball", {-9, 0, 0});
         },
         false},
        {"a tank",
         [](Engine& e) {
             return e.Instantiate("Tank", {-9, 0, 0});
         },
         false},
        {"an edible of no pool",
         [](Engine& e) {
             return e.InstantiateJson(
                 Json::parse(R"({"name": "Thing", "tag": "Edible", "position": [-9, 0.2, 0],
                 "components": [{"type": "Edible", "moveSpeed": 0}, {"type": "CircleCollider2D", "radius": 0.4}]})"),
                 "test");
         },
         false},
        {"a pooled coin",
         [](Engine&) {
             GameObject* coin = ObjectPooler::current->GetPooledCoin();
             coin->transform.SetPosition({-9, 0, 0});
             coin->SetActive(true);
             return coin;
         },
         true},
        {"an enemy's bullet",
         [](Engine&) {
             GameObject* b = ObjectPooler::current->GetPooledProjectile0();
             b->GetComponent<Projectile>()->damage = 7;
             b->transform.SetPosition({-9, 0, 0});
             b->SetActive(true);
             return b;
         },
         true},
    };
    for (const Leaver& l : leavers) {
        SCOPED_TRACE(l.what);
        ResetEngine();  // a fresh world for each
        engine->random().Seed(1234);
        GameManager& gm = MakeStillRun();
        engine->Instantiate("ObjectPooler", {});
        Step();
        const float health = gm.currentHealth;
        ObjRef leaver(l.make(*engine));
        ASSERT_TRUE(leaver);
        MakeEndLine();
        Step(2);
        if (l.pooled) {
            ASSERT_TRUE(leaver) << "a pooled object is kept";
            EXPECT_FALSE(leaver->activeSelf());
        } else {
            EXPECT_FALSE(leaver);
        }
        EXPECT_FLOAT_EQ(gm.currentHealth, health);
        EXPECT_EQ(gm.getBoxNumber, 0);
    }
}

TEST_F(EndLineWorld, APooledItemGivenBackIsTheNextOneHandedOut) {
    MakeStillRun();
    engine->Instantiate("ObjectPooler", {});
    Step();
    GameObject* coin = ObjectPooler::current->GetPooledCoin();
    coin->transform.SetPosition({-9, 0, 0});
    coin->SetActive(true);
    MakeEndLine();
    Step();
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(ObjectPooler::current->GetPooledCoin(), coin);
}

}  // namespace
}  // namespace qv::testing
