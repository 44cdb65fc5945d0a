/*
 * Checks wires and spikeballs made from named templates: contact damage, scaling by distance and
 * gate, leftward speed and bouncing. Each test makes a still run, creates a hazard, steps the
 * engine and compares positions, damage or health. The first step activates the hazard, fixing its
 * damage and its random speed, so whatever feeds those must be set before it.
 */
#include "world/Hazard.h"

#include <gtest/gtest.h>

#include "platform/draw/SpriteRenderer.h"
#include "support/WorldFixture.h"
#include "world/Edible.h"

namespace qv::testing {
namespace {

using HazardWorld = WorldFixture;

TEST_F(HazardWorld, HurtsOnceThenGoes) {
    GameManager& gm = MakeStillRun();
    const float before = gm.currentHealth;
    ObjRef wire = engine->Instantiate("Wire", {-5, 0, 0});
    // Two creature triggers touching in the same frame still cost the damage once.
    MakeToucher("Player", "Player", {-5, 0.5f, 0});
    MakeToucher("PlayerBack", "Player", {-5, -0.5f, 0});
    Step(3);
    EXPECT_FALSE(wire);
    EXPECT_FLOAT_EQ(before - gm.currentHealth, 5);
}

TEST_F(HazardWorld, DamageGrowsWithDistanceAndGateWhenFirstActive) {
    GameManager& gm = MakeStillRun();
    DataManager::Instance()->gateLevel = 2;
    gm.distance = 1000;
    GameObject* wire = engine->Instantiate("Wire", {5, 0, 0});
    // Written before the first step, so 10 is what gets scaled; setting it later would skip the
    // scaling.
    wire->GetComponent<Hazard>()->damage = 10;
    Step();
    EXPECT_NEAR(wire->GetComponent<Hazard>()->damage, 63, 1e-3);
    gm.distance = 2000;  // applied once only
    Step(5);
    EXPECT_NEAR(wire->GetComponent<Hazard>()->damage, 63, 1e-3);
}

TEST_F(HazardWorld, ComesFasterThanTheFloorByARandomisedSpeed) {
    MakeStillRun();
    for (int seed = 0; seed < 8; ++seed) {
        // Fixed seeds 7 to 14 make each draw repeatable and give the speed eight chances to leave
        // its range.
        engine->random().Seed(7 + seed);
        GameObject* wire = engine->Instantiate("Wire", {8, 0, 0});
        Step();  // first activation draws the speed
        const float own = wire->GetComponent<Hazard>()->leftMoveSpeed;
        EXPECT_GE(own, 1.6f);
        EXPECT_LE(own, 2.4f);
        GameManager::playerMoveSpeed = 5;
        const float x0 = wire->transform.position().x;
        StepSeconds(1.0);
        const float speed = x0 - wire->transform.position().x;
        EXPECT_NEAR(speed, 5 + own, 1e-3);
        EXPECT_GE(speed, 6.6f - 1e-3f);
        EXPECT_LE(speed, 7.4f + 1e-3f);
        // The scroll speed is static, so it is cleared before the next wire is made.
        GameManager::playerMoveSpeed = 0;
        engine->Destroy(wire);
        Step();
    }
}

TEST_F(HazardWorld, BounceTurnsAtTheLimitsAndResortsOnlyThen) {
    GameManager& gm = MakeStillRun();
    GameObject* ball = engine->Instantiate("Spikeball", {3, 0, 0});
    const float speed = ball->GetComponent<Hazard>()->upDownSpeed;
    Step();
    auto* sr = ball->GetComponent<SpriteRenderer>();
    int lastOrder = sr->sortingOrder;
    // Zero means no direction yet, which stops the first frame from counting as a turn.
    float lastY = ball->transform.position().y, lastDir = 0;
    int turns = 0;
    for (int f = 0; f < 240; ++f) {
        Step();
        const float y = ball->transform.position().y;
        const float dir = y > lastY ? 1.0f : -1.0f;
        const bool turned = lastDir != 0 && dir != lastDir;
        if (sr->sortingOrder != lastOrder) {
            EXPECT_TRUE(turned) << "re-sorted without turning at frame " << f;
            // The order follows the height where it turned (one step before this frame's move).
            EXPECT_EQ(sr->sortingOrder, Edible::SortOrderAt(20, lastY));
        }
        if (turned) {
            ++turns;
            // A turn shows up one frame late, so lastY is the height that crossed the limit.
            EXPECT_TRUE(lastY >= gm.maxY || lastY <= gm.minY) << lastY;
        }
        // It may overshoot a limit by at most one frame's step.
        EXPECT_LE(y, gm.maxY + speed / 60 + 1e-4f);
        EXPECT_GE(y, gm.minY - speed / 60 - 1e-4f);
        lastOrder = sr->sortingOrder;
        lastY = y;
        lastDir = dir;
    }
    // 12 units of travel cover three crossings of 3.8, or 11.4.
    EXPECT_GE(turns, 3);  // 4 s at 3 units/s over a band of 3.8
}

}  // namespace
}  // namespace qv::testing
