/*
 * Checks that a tank fires on its delay with damage scaled to the run, and that the tank and its
 * missile each explode on the player. The fixture writes the missile and explosion templates
 * first, then MakeTank builds a tank with a muzzle child that its shootPos refers to. By default
 * the tank has no speed of its own, so a test can work out where a missile starts.
 */
#include "world/Tank.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScratchDataFixture.h"
#include "persistence/DataManager.h"
#include "world/TankMissile.h"

namespace qv::testing {
namespace {

class TankTest : public ScratchDataFixture {
  protected:
    void SetUp() override {
        ScratchDataFixture::SetUp();
        for (const char* n : {"Boom0", "Boom1", "Boom2"}) WriteMarker(n);
        WriteTemplate("Missile", Json::parse(R"({"name": "Missile", "components": [{"type": "TankMissile"},
            {"type": "CircleCollider2D", "radius": 0.2}]})"));
        gm = &MakeRun(R"({"explosionEffect": ["Boom0", "Boom1", "Boom2"]})");
    }
    Tank& MakeTank(Vec3 at, const Json& fields = Json::object()) {
        Json comp = {{"type", "Tank"}, {"missile", "Missile"}, {"shootPos", "./Muzzle"}, {"moveSpeed", 0}};
        comp.update(fields);
        GameObject* go = engine->InstantiateJson(
            {{"name", "Tank"},
             {"tag", "Edible"},
             {"components", Json::array({comp, {{"type", "BoxCollider2D"}, {"size", {3, 1.6}}}})},
             {"children", Json::array({{{"name", "Muzzle"}, {"position", {-1.6, 0.3, 0}}}})}},
            "test");
        go->transform.SetPosition(at);
        return *go->GetComponent<Tank>();
    }
    GameManager* gm = nullptr;
};

TEST_F(TankTest, FiresAtOnceThenEveryDelayWithItsScaledDamage) {
    DataManager::Instance()->gateLevel = 2;
    gm->distance = 1000;
    // With the scroll stopped the tank stays at x = 30, so its muzzle is at 30 - 1.6 = 28.4 and
    // the missile moves by its own 20 units per second only.
    GameManager::playerMoveSpeed = 0;
    Tank& t = MakeTank({30, 0, 0}, {{"projectileShootDelay", 2}});
    Step();
    ASSERT_EQ(CountNamed("Missile"), 1);
    EXPECT_NEAR(t.damage, 63, 1e-3);
    EXPECT_NEAR(t.explosionDamage, 303, 1e-3);
    TankMissile* first = Named("Missile")[0]->GetComponent<TankMissile>();
    EXPECT_NEAR(first->damage, 63, 1e-3);
    EXPECT_NEAR(first->transform().position().x, 28.4f - 20.0f / 60, 1e-3);  // left the muzzle this frame
    // Both checks sit close around the 2 second delay: 1.9 s is too early for the second shot, 2.1
    // s is past it.
    StepSeconds(1.9);
    EXPECT_EQ(CountNamed("Missile"), 1);
    StepSeconds(0.2);
    EXPECT_EQ(CountNamed("Missile"), 2);
    gm->gameOver = true;
    StepSeconds(4);
    EXPECT_EQ(CountNamed("Missile"), 2);
}

TEST_F(TankTest, MissileFliesFasterThanTheFloorAndExplodesOnThePlayer) {
    MakePlayerShape({-5, 0, 0});
    GameObject* m = engine->Instantiate("Missile", {5, 0, 0});
    m->GetComponent<TankMissile>()->damage = 12;
    ObjRef ref(m);
    // The missile adds its own 20 to the scroll of 8. The shapes touch after 10 - 0.7 = 9.3 units,
    // at about 0.33 s, so it is still flying here and gone at 0.6 s.
    StepSeconds(0.1);
    EXPECT_NEAR(m->transform.position().x, 5 - 28 * 0.1f, 0.01f);
    StepSeconds(0.5);
    EXPECT_FALSE(ref);
    EXPECT_NEAR(gm->currentHealth, 300 - 12, 1e-3);
    EXPECT_EQ(CountNamed("Boom1"), 1);
}

TEST_F(TankTest, ExplodesOnThePlayerEvenWhilePuffing) {
    gm->puffState = true;
    MakePlayerShape({-5, 0, 0});
    // The long delay leaves only the immediate shot, which starts at x = -6.6, already left of the
    // player and flying away. The health lost is therefore the tank's own doing.
    MakeTank({-5, 0, 0}, {{"projectileShootDelay", 100}});
    Step(2);
    EXPECT_EQ(CountNamed("Boom0"), 1);
    EXPECT_LT(gm->currentHealth, 300 - 49);
}

TEST_F(TankTest, SpeedVariesAroundTheTemplateValue) {
    float lowest = 10, highest = 0;
    for (int i = 0; i < 30; ++i) {
        Tank& t = MakeTank({40, 0, 0}, {{"moveSpeed", 1}, {"projectileShootDelay", 100}});
        Step();
        lowest = std::min(lowest, t.moveSpeed);
        highest = std::max(highest, t.moveSpeed);
    }
    EXPECT_GE(lowest, 0.8f);
    EXPECT_LE(highest, 1.2f);
    // The limits alone would also pass with a constant speed of 1; the spread over 30 tanks shows
    // that it really varies.
    EXPECT_GT(highest - lowest, 0.2f);
}

}  // namespace
}  // namespace qv::testing
