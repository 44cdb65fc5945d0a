#include "world/AirSupport.h"

#include <gtest/gtest.h>

#include "support/WorldFixture.h"
#include "world/Enemy.h"

namespace qv::testing {
namespace {

using AirSupportWorld = WorldFixture;

int Enemies(Engine& e) { return static_cast<int>(e.FindObjectsOfType<Enemy>().size()); }

// It leaves at the end line (EndLine_test.cpp) only if it gets there.
TEST_F(AirSupportWorld, FliesFasterThanTheWorld) {
    MakeStillRun();
    GameManager::playerMoveSpeed = 8;
    ObjRef carrier = engine->Instantiate("AirSupport", {12, 2.5f, 0});
    Step();
    const float x0 = carrier->transform.position().x;
    StepSeconds(0.5);
    EXPECT_NEAR(x0 - carrier->transform.position().x, 5.0f, 0.2f);
}

TEST_F(AirSupportWorld, DropsThreeOrFourSoldiersThatReachTheBandWithTheirColliderOn) {
    MakeStillRun();
    int three = 0, four = 0;
    for (int seed = 0; seed < 12; ++seed) {
        engine->random().Seed(50 + seed);
        const int before = Enemies(*engine);
        ObjRef carrier = engine->Instantiate("AirSupport", {4, 2.5f, 0});
        StepSeconds(2.0);
        const int dropped = Enemies(*engine) - before;
        EXPECT_GE(dropped, 3);
        EXPECT_LE(dropped, 4);
        (dropped == 3 ? three : four)++;
        for (Enemy* e : engine->FindObjectsOfType<Enemy>()) {
            EXPECT_LT(e->transform().position().y, 2.5f - 0.9f);
            if (Collider2D* c = e->gameObject()->GetComponent<Collider2D>()) {
                EXPECT_TRUE(c->enabled());
            }
            engine->Destroy(e->gameObject());
        }
        engine->Destroy(carrier.get());
        Step();
    }
    EXPECT_GT(three, 0);
    EXPECT_GT(four, 0);
}

TEST_F(AirSupportWorld, DropsNothingDuringAPuff) {
    GameManager& gm = MakeStillRun();
    gm.puffState = true;
    engine->Instantiate("AirSupport", {4, 2.5f, 0});
    StepSeconds(2.0);
    EXPECT_EQ(Enemies(*engine), 0);
}

// The drops are the carrier's, but a soldier on its way down must not hang in the air with its
// collider off when the carrier goes (eaten by the mother maggot, say): its fall finishes.
TEST_F(AirSupportWorld, ASoldierDroppingWhenItsCarrierIsRemovedStillLands) {
    MakeStillRun();
    ObjRef carrier = engine->Instantiate("AirSupport", {4, 2.5f, 0});
    Step();  // the first drop
    ASSERT_EQ(Enemies(*engine), 1);
    Enemy* soldier = engine->FindObjectsOfType<Enemy>().front();
    ObjRef dropped(soldier->gameObject());
    Collider2D* c = soldier->gameObject()->GetComponent<Collider2D>();
    EXPECT_FALSE(c->enabled());
    const float y0 = soldier->transform().position().y;
    engine->Destroy(carrier.get());
    StepSeconds(0.6);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(carrier);
    EXPECT_TRUE(c->enabled());
    EXPECT_LT(soldier->transform().position().y, y0 - 0.15f * 8 + 0.2f);
    EXPECT_EQ(Enemies(*engine), 1);  // the other drops went with the carrier
}

}  // namespace
}  // namespace qv::testing
