/*
 * Checks a rocket's life in a stepped scene: drifting in, holding its place, dashing left, leaving
 * the screen and hitting the player. The fixture writes the explosion markers before the run that
 * names them, then each test places a rocket from JSON with its own field overrides. The tests
 * step frame by frame and tell the rocket's phase from its moveSpeed, since that speed is taken
 * off the world's scroll.
 */
#include "world/Rocket.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ScratchDataFixture.h"

namespace qv::testing {
namespace {

class RocketTest : public ScratchDataFixture {
  protected:
    void SetUp() override {
        ScratchDataFixture::SetUp();
        for (const char* n : {"Boom0", "Boom1", "Boom2"}) WriteMarker(n);
        gm = &MakeRun(R"({"explosionEffect": ["Boom0", "Boom1", "Boom2"]})");
    }
    Rocket& MakeRocket(Vec3 at, const Json& fields = Json::object()) {
        Json comp = {{"type", "Rocket"}};
        comp.update(fields);
        GameObject* go = engine->InstantiateJson(
            {{"name", "Rocket"},
             {"tag", "Edible"},
             {"components", Json::array({comp, {{"type", "CircleCollider2D"}, {"radius", 0.4}}})}},
            "test");
        go->transform.SetPosition(at);
        return *go->GetComponent<Rocket>();
    }
    GameManager* gm = nullptr;
};

TEST_F(RocketTest, DriftsInWaitsShakingThenDashes) {
    Rocket& r = MakeRocket({8, 0, 0});  // 6 units per second in: at the waiting place after 0.5 s
    ObjRef ref(r.gameObject());
    double waitedFrom = -1, dashedAt = -1;
    float lowest = 100, highest = -100;
    for (int f = 1; f <= 60 * 4 && dashedAt < 0; ++f) {
        Step();
        double t = f / 60.0;
        float x = r.transform().position().x;
        // At a moveSpeed equal to the scroll speed the two cancel, so the rocket stands still on
        // screen, near 8 - 6 * 0.5 = 5.
        if (waitedFrom < 0 && r.moveSpeed == GameManager::playerMoveSpeed) waitedFrom = t;
        if (waitedFrom >= 0 && dashedAt < 0) {
            if (r.moveSpeed == -r.dashSpeed) {
                dashedAt = t;
            } else {
                lowest = std::min(lowest, x);
                highest = std::max(highest, x);
            }
        }
    }
    EXPECT_NEAR(waitedFrom, 0.5, 2.0 / 60);
    EXPECT_NEAR(dashedAt - waitedFrom, 2.0, 2.0 / 60);
    // It holds its place on screen while it shakes.
    EXPECT_GT(lowest, 4.0f);
    EXPECT_LT(highest, 6.0f);
    EXPECT_GT(highest - lowest, 0.05f);
    // Then it flies at the scroll speed plus its dash speed.
    float x0 = r.transform().position().x;
    StepSeconds(0.25);
    // Scroll 8 plus dash 10 gives 18 units per second, so 4.5 units in this quarter second.
    EXPECT_NEAR(x0 - r.transform().position().x, 18 * 0.25f, 0.1f);
}

TEST_F(RocketTest, DashesAtOnceDuringTheStartBoost) {
    gm->boostState = true;
    Rocket& r = MakeRocket({8, 0, 0});
    StepSeconds(0.45);
    EXPECT_EQ(r.moveSpeed, 2);  // still drifting in
    StepSeconds(0.1);
    EXPECT_EQ(r.moveSpeed, -10);  // no wait, no shake
}

TEST_F(RocketTest, IsRemovedOnceItHasLeftTheScreen) {
    // Drift 0.5 s and wait 0.5 s put the dash at about 1 s, so the check at 1.5 s finds the rocket
    // near x = -4, still alive.
    Rocket& r = MakeRocket({8, 0, 0}, {{"waitTime", 0.5}});
    ObjRef ref(r.gameObject());
    StepSeconds(1.5);
    ASSERT_TRUE(ref);  // dashing
    StepSeconds(1.0);  // 18 units per second from about x = 5
    EXPECT_FALSE(ref);
}

TEST_F(RocketTest, HitsThePlayerWithAnExplosionExceptWhilePuffing) {
    struct Case {
        bool puff;
        int explosions;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        // A fresh scene for each case keeps health and effects from carrying over; the SetUp after
        // the loop leaves a scene for the test framework's own TearDown.
        SetUp();
        gm->puffState = c.puff;
        MakePlayerShape({-5, 0, 0});
        MakeRocket({-5, 0, 0});
        Step(2);
        EXPECT_EQ(CountNamed("Boom1"), c.explosions) << c.puff;
        EXPECT_NEAR(gm->currentHealth, 300 - 30, 1e-3) << c.puff;  // the damage call is made either way
        TearDown();
    }
    SetUp();
}

}  // namespace
}  // namespace qv::testing
