/*
 * Checks two summoned helpers: the mother maggot, which clears whatever it touches and credits
 * food to the creature, and the rain of flesh, which drops pooled meat along fixed lanes. The
 * maggot tests keep the creature far away, so that effects on health and gold must have come
 * through the maggot. The rain tests call RainOfFleshStart and then follow the active meat objects
 * frame by frame, because the pieces come from a pool that has to exist beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "CompanionFixture.h"
#include "platform/draw/Animator.h"
#include "platform/physics/Physics2D.h"
#include "player/MotherMaggot.h"
#include "player/RainOfFlesh.h"
#include "world/Edible.h"
#include "world/Projectile.h"

namespace qv::testing {
namespace {

// ---- mother maggot -------------------------------------------------------------------------

class MaggotWorld : public CompanionWorld {
  protected:
    // The mother maggot held still at `at`, its charge animation off.
    MotherMaggot& MakeMaggot(Vec3 at) {
        // The position is written again after activation and with the Animator off, so that the
        // maggot ends up exactly at `at` whatever happened to it in between.
        GameObject* m = engine->Instantiate("MotherMaggot", at);
        m->SetActive(true);
        m->GetComponent<Animator>()->SetEnabled(false);
        m->transform.SetPosition(at);
        return *m->GetComponent<MotherMaggot>();
    }
};

TEST_F(MaggotWorld, EatsThroughTheCreatureSoFoodCountsAsItsOwn) {
    GameManager& gm =
        MakeStillRun(R"({"multipleIncreaseAdditionalExp": 1, "multipleIncreaseAdditionalHp": 0.5})");
    MakeSound();
    Player& p = MakeCreature({-8, 3, 0});
    // A maximum far above the result keeps the cap from hiding part of the gain.
    gm.maxHealth = 1000;
    gm.currentHealth = 100;
    MakeMaggot({4, 0, 0});
    Enemy& armoured = MakeEnemy({4, 0, 0}, 5);
    // Taken before the steps because the enemy is destroyed during them; `armoured` must not be
    // used after that.
    ObjRef enemy(armoured.gameObject());
    Step(2);
    // Eaten at once whatever its armour: 5 health x 1.5, 1 point x 2, 1 gold; no swallow, no sound.
    EXPECT_FALSE(enemy);
    EXPECT_NEAR(gm.currentHealth, 107.5f, 1e-4f);
    EXPECT_NEAR(gm.currentExp, 2.0f, 1e-4f);
    EXPECT_EQ(p.sumOfGoldThisRound, 1.0);
    EXPECT_EQ(Plays("eatMeatClip"), 0u);
}

// The targets lie within about 1.4 units of the maggot and far from the creature. Removal takes
// two forms: pooled objects are only deactivated and can be checked through their pointers, while
// the others are destroyed and need an ObjRef.
TEST_F(MaggotWorld, RemovesBulletsHazardsCarriersAndCountsBoxesAndPooledFood) {
    GameManager& gm = MakeStillRun();
    MakeSound();
    ObjectPooler& pool = MakePool();
    Player& p = MakeCreature({-8, 3, 0});
    MakeMaggot({4, 0, 0});
    GameObject* bullet = pool.GetPooledProjectile0();
    bullet->GetComponent<Projectile>()->guided = false;
    bullet->transform.SetPosition({4, 0.5f, 0});
    bullet->SetActive(true);
    GameObject* coin = pool.GetPooledCoin();
    coin->transform.SetPosition({4, -0.5f, 0});
    coin->SetActive(true);
    ObjRef spikeball = engine->Instantiate("Spikeball", {5, 0, 0});
    ObjRef carrier = engine->Instantiate("AirSupport", {5, 1, 0});
    ObjRef box = engine->Instantiate("Box", {3, -1, 0});
    const float health = gm.currentHealth;
    Step(2);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(gm.currentHealth, health);  // the bullet never reached the creature
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(p.sumOfGoldThisRound, 1.0);
    EXPECT_EQ(Plays("pickGoldClip"), 0u);
    EXPECT_FALSE(spikeball);
    EXPECT_FALSE(carrier);
    EXPECT_FALSE(box);
    EXPECT_EQ(gm.getBoxNumber, 1);
    EXPECT_EQ(Plays("successClip"), 0u);  // the box counts without the pickup sound
}

TEST_F(MaggotWorld, ItsChargeEndsTheBoostAndHidesIt) {
    GameManager& gm = MakeStillRun(R"({"moveSpeed": 8})");
    MakeCreature();
    // Made without MakeMaggot, so the Animator stays on: the charge has to play out for the boost
    // to end. That happens between 5.5 and 5.7 s, and the speed then returns from 30 to the run's
    // own 8.
    GameObject* m = engine->Instantiate("MotherMaggot", {});
    gm.MotherMaggotBoostStart();
    m->SetActive(true);
    EXPECT_EQ(GameManager::playerMoveSpeed, 30.0f);
    StepSeconds(5.5);
    EXPECT_TRUE(gm.motherMaggotSummonState);
    EXPECT_TRUE(m->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(gm.motherMaggotSummonState);
    EXPECT_FALSE(m->activeSelf());
    EXPECT_EQ(GameManager::playerMoveSpeed, 8.0f);
}

// ---- rain of flesh -------------------------------------------------------------------------

TEST_F(CompanionWorld, RainOfFleshFallsAlongItsLanesForSevenSeconds) {
    MakeStillRun();
    GameManager::playerMoveSpeed = 8;
    ObjectPooler& pool = MakePool();
    // Pooled pieces with other values from an earlier life.
    for (GameObject* g : {pool.GetPooledSmallMeat(), pool.GetPooledBigMeat()}) {
        Edible* e = g->GetComponent<Edible>();
        e->recoverHealthAmount = 99;
        e->increaseExpAmount = 99;
    }
    GameObject* rainObj = engine->Instantiate("RainOfFlesh", {});
    RainOfFlesh& rain = *rainObj->GetComponent<RainOfFlesh>();
    // Positions are kept as whole hundredths, so they can be looked up in a set. Lookups further
    // down must use the same multiplication and cast, or equal places would give different keys.
    std::set<std::pair<int, int>> starts, drops;
    for (ObjRef& s : rain.startPos)
        starts.insert({static_cast<int>(s->transform.position().x * 100),
                       static_cast<int>(s->transform.position().y * 100)});
    for (ObjRef& d : rain.dropPos)
        drops.insert({static_cast<int>(d->transform.position().x * 100),
                      static_cast<int>(d->transform.position().y * 100)});

    rain.RainOfFleshStart();
    int released = 0;
    std::set<GameObject*> seen;
    std::set<int> lanesUsed;
    // Nine seconds at 60 frames each: seven of rain and two more to see that it has stopped.
    for (int f = 0; f < 60 * 9; ++f) {
        // The scan comes before Step, so a new piece is seen while it is still at the start of its
        // lane.
        for (const auto& go : engine->objects()) {
            if (!go->activeInHierarchy() || (go->name != "SmallMeat" && go->name != "BigMeat") ||
                seen.count(go.get()))
                continue;
            seen.insert(go.get());
            ++released;
            // Released where a lane starts, with the rain's own values.
            const Vec3 p = go->transform.position();
            EXPECT_TRUE(starts.count({static_cast<int>(p.x * 100), static_cast<int>(p.y * 100)}))
                << p.x << "," << p.y;
            // The key is x alone, so lanes starting at the same x count as one.
            lanesUsed.insert(static_cast<int>(p.x * 100));
            const Edible& e = *go->GetComponent<Edible>();
            if (go->name == "SmallMeat") {
                EXPECT_EQ(e.recoverHealthAmount, 5.0f);
                EXPECT_EQ(e.increaseExpAmount, 1.0f);
            } else {
                EXPECT_EQ(e.recoverHealthAmount, 7.0f);
                EXPECT_EQ(e.increaseExpAmount, 1.5f);
            }
        }
        if (f == 60 * 3) {
            EXPECT_EQ(rain.showersRunning(), 1);
        }
        Step();
        // Pieces are given back as the creature would eat them, so the pool is reused.
        if (f % 40 != 39) continue;
        for (const auto& go : engine->objects()) {
            if (!go->activeInHierarchy() || (go->name != "SmallMeat" && go->name != "BigMeat")) continue;
            go->SetActive(false);
            // Forgetting the piece lets its next release count as a new one. Without this, reused
            // objects would be missed and `released` would fall short.
            seen.erase(go.get());
        }
    }
    // About 35 pieces in 7 s: pauses of 0.1 to 0.3 s.
    EXPECT_GE(released, 7 / 0.3);
    EXPECT_LE(released, 7 / 0.1 + 1);
    EXPECT_GE(lanesUsed.size(), 5u);
    EXPECT_EQ(rain.showersRunning(), 0);
}

TEST_F(CompanionWorld, ARainPieceLandsOnItsLaneInAboutFortyTwoHundredths) {
    MakeStillRun();
    GameManager::playerMoveSpeed = 8;
    MakePool();
    MakeSound();
    GameObject* rainObj = engine->Instantiate("RainOfFlesh", {});
    RainOfFlesh& rain = *rainObj->GetComponent<RainOfFlesh>();
    rain.RainOfFleshStart();
    // The first piece is released inside RainOfFleshStart, so it is found before any frame has run
    // and its fall is timed from zero.
    GameObject* piece = nullptr;
    for (const auto& go : engine->objects())
        if (go->activeInHierarchy() && (go->name == "SmallMeat" || go->name == "BigMeat")) piece = go.get();
    ASSERT_NE(piece, nullptr);
    std::size_t lane = 0;
    for (; lane < rain.startPos.size(); ++lane)
        if (Distance(rain.startPos[lane]->transform.position(), piece->transform.position()) < 1e-3f) break;
    // The search leaves `lane` at the size of the list when no start matches. Stopping here keeps
    // that value from being used as an index into dropPos, which runs parallel to startPos.
    ASSERT_LT(lane, rain.startPos.size());
    const Vec3 drop = rain.dropPos[lane]->transform.position();
    StepSeconds(0.40);
    EXPECT_GT(piece->transform.position().y, drop.y + 0.3f);  // still falling
    StepSeconds(0.05);
    // Landed (within the last frame's step of the fall): from now on it lies in the world and
    // scrolls with it like any meat.
    EXPECT_LT(std::abs(piece->transform.position().y - drop.y), 0.35f);
    const float x = piece->transform.position().x;
    StepSeconds(0.5);
    // Scrolling at 8 units per second moves the piece 4 units to the left in half a second.
    EXPECT_NEAR(piece->transform.position().x, x - 4, 0.01f);
}

}  // namespace
}  // namespace qv::testing
