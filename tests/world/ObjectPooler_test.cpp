/*
 * Tests pools that hand out inactive copies of a template and add more when all are busy. MakePool
 * builds a pooler from default template names plus a test's own fields, then steps once so the
 * pools fill. A request does not reserve anything: the object stays free until the caller
 * activates it, and deactivating it gives it back. Tests therefore steer the pool through
 * SetActive alone and read the public lists to check order and size.
 */
#include "world/ObjectPooler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/WorldFixture.h"
#include "world/Projectile.h"

namespace qv::testing {
namespace {

class Pool : public WorldFixture {
  protected:
    ObjectPooler& MakePool(const char* fields) {
        Json c = Json::parse(R"({"type": "ObjectPooler", "coin": "Coin", "projectile0": "EnemyBullet",
                                 "projectile1": "EnemyShell", "smallMeat": "SmallMeat", "bigMeat": "BigMeat"})");
        // The test's fields override or extend the defaults, and amounts left out keep the
        // component's own value, which the first test shows to be one.
        c.update(Json::parse(fields));
        GameObject* go =
            engine->InstantiateJson(Json{{"name", "ObjectPooler"}, {"components", Json::array({c})}}, "test");
        Step();  // scene start fills the pools
        return *go->GetComponent<ObjectPooler>();
    }
};

TEST_F(Pool, FillsEachPoolWithInactiveCopies) {
    MakeStillRun();
    // Zero and a negative amount both leave a pool empty.
    ObjectPooler& pool =
        MakePool(R"({"coinPooledAmount": 3, "projectile0PooledAmount": 0, "projectile1PooledAmount": -2})");
    EXPECT_EQ(ObjectPooler::current, &pool);
    ASSERT_EQ(pool.coinPooledObjects.size(), 3u);
    for (const ObjRef& r : pool.coinPooledObjects) {
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->activeSelf());
        EXPECT_EQ(r->tag, "ObjectPoolEdible");
    }
    EXPECT_TRUE(pool.projectile0PooledObjects.empty());
    EXPECT_TRUE(pool.projectile1PooledObjects.empty());
    EXPECT_EQ(pool.smallMeatPooledObjects.size(), 1u);
    EXPECT_EQ(pool.bigMeatPooledObjects.size(), 1u);
}

TEST_F(Pool, ReusesTheEarliestFreeObjectAndGrowsWhenAllAreInUse) {
    MakeStillRun();
    ObjectPooler& pool = MakePool("{}");
    GameObject* first = pool.GetPooledCoin();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, pool.coinPooledObjects[0].get());
    EXPECT_EQ(pool.GetPooledCoin(), first) << "not taken until made active";
    first->SetActive(true);

    GameObject* second = pool.GetPooledCoin();  // the only coin is on screen: grow
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_EQ(pool.coinPooledObjects.size(), 2u);
    EXPECT_EQ(pool.coinPooledObjects[1].get(), second);
    second->SetActive(true);

    std::vector<GameObject*> burst;
    // Each copy is activated at once; otherwise the next request would return the same object. Two
    // coins in use plus three give five.
    for (int i = 0; i < 3; ++i) {
        burst.push_back(pool.GetPooledCoin());
        burst.back()->SetActive(true);
    }
    EXPECT_EQ(pool.coinPooledObjects.size(), 5u);

    // Give back the second and fourth: the next request takes the earlier one.
    second->SetActive(false);
    // burst[1] is list entry 3, as the burst fills entries 2 to 4.
    burst[1]->SetActive(false);
    EXPECT_EQ(pool.GetPooledCoin(), second);
    second->SetActive(true);
    EXPECT_EQ(pool.GetPooledCoin(), burst[1]);

    // Everything back: the pool keeps its grown size.
    for (const ObjRef& r : pool.coinPooledObjects) r->SetActive(false);
    Step();
    EXPECT_EQ(pool.coinPooledObjects.size(), 5u);
    EXPECT_EQ(pool.GetPooledCoin(), first);
}

TEST_F(Pool, ExhaustedPoolThatMayNotGrowGivesNothing) {
    MakeStillRun();
    ObjectPooler& pool = MakePool(R"({"willGrow": false, "projectile1PooledAmount": 2})");
    GameObject* a = pool.GetPooledProjectile1();
    a->SetActive(true);
    GameObject* b = pool.GetPooledProjectile1();
    ASSERT_NE(b, a);
    b->SetActive(true);
    // With both entries active and growth off the request gives null, so a caller must check for
    // it.
    EXPECT_EQ(pool.GetPooledProjectile1(), nullptr);
    EXPECT_EQ(pool.projectile1PooledObjects.size(), 2u);
    a->SetActive(false);
    EXPECT_EQ(pool.GetPooledProjectile1(), a);
}

TEST_F(Pool, EachOperationServesItsOwnPool) {
    MakeStillRun();
    ObjectPooler& pool = MakePool("{}");
    EXPECT_EQ(pool.GetPooledCoin(), pool.coinPooledObjects[0].get());
    EXPECT_EQ(pool.GetPooledProjectile0(), pool.projectile0PooledObjects[0].get());
    EXPECT_EQ(pool.GetPooledProjectile1(), pool.projectile1PooledObjects[0].get());
    EXPECT_EQ(pool.GetPooledSmallMeat(), pool.smallMeatPooledObjects[0].get());
    EXPECT_EQ(pool.GetPooledBigMeat(), pool.bigMeatPooledObjects[0].get());
    EXPECT_NE(pool.GetPooledProjectile0()->GetComponent<Projectile>(), nullptr);
}

TEST_F(Pool, ResidentBulletsStartNoLifetimeUntilFired) {
    MakeStillRun();
    ObjectPooler& pool = MakePool("{}");
    GameObject* bullet = pool.GetPooledProjectile0();
    // The ten-second call is scheduled on activation, so a waiting copy must have none pending.
    EXPECT_FALSE(bullet->GetComponent<Projectile>()->IsInvoking("DeactiveProjectile"));
    // A grown copy comes from the same template, inactive too, so it aims only once placed.
    for (int i = 0; i < 5; ++i) pool.GetPooledProjectile0()->SetActive(true);
    // The loop uses the resident bullet and grows four, so this request adds the sixth.
    GameObject* grown = pool.GetPooledProjectile0();
    EXPECT_EQ(pool.projectile0PooledObjects.size(), 6u);
    EXPECT_FALSE(grown->activeSelf());
}

}  // namespace
}  // namespace qv::testing
