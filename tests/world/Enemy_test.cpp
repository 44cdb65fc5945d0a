/*
 * Exercises enemies built from inline JSON instead of the shipped templates: damage scaling,
 * armour loss, knockback, riders, lifetime and shooting. MakeEnemy creates the object, and the
 * next Step activates it, which is when health, damage and speed take their working values. Hits
 * are then delivered by direct calls and time is advanced in sixtieths of a second. Meat and
 * bullets come from the shared ObjectPooler, so tests read its lists to see what an enemy
 * produced. The shooting tests sample those lists frame by frame through Record.
 */
#include "world/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "ScratchDataFixture.h"
#include "persistence/DataManager.h"
#include "platform/draw/SpriteRenderer.h"
#include "world/Projectile.h"

namespace qv::testing {
namespace {

class EnemyTest : public ScratchDataFixture {
  protected:
    void SetUp() override {
        ScratchDataFixture::SetUp();
        gm = &MakeRun();
        MakePools();
        // Scene start fills the pools during this step, so they are ready before a test makes an
        // enemy.
        Step();
    }

    // An enemy with the given Enemy fields and parts; scene start runs in the next step.
    Enemy& MakeEnemy(Json fields, int armour = 0, int weapons = 0, int shootPoints = 0,
                     Vec3 at = {0, -1, 0}) {
        Json comp = {{"type", "Enemy"},          {"body", "./Body"},    {"bodySpriteRenderer", "./Body"},
                     {"shadow", "./Shadow"},     {"body_idle", "idle"}, {"body_runaway", "runaway"},
                     {"body_damaged", "damaged"}};
        Json children =
            Json::array({{{"name", "Body"}, {"components", Json::array({{{"type", "SpriteRenderer"}}})}},
                         {{"name", "Shadow"}}});
        // Explicit arrays matter: with a count of zero a default Json would be written as null,
        // not as an empty list.
        Json armor = Json::array(), weapon = Json::array(), shoot = Json::array();
        for (int i = 0; i < armour; ++i) {
            children.push_back({{"name", "Armour" + std::to_string(i)}});
            armor.push_back("./Armour" + std::to_string(i));
        }
        for (int i = 0; i < weapons; ++i) {
            children.push_back({{"name", "Weapon" + std::to_string(i)}});
            weapon.push_back("./Weapon" + std::to_string(i));
        }
        for (int i = 0; i < shootPoints; ++i) {
            children.push_back({{"name", "Shoot" + std::to_string(i)}, {"position", {-0.5, 0.1 * i, 0}}});
            shoot.push_back("./Shoot" + std::to_string(i));
        }
        comp["armor"] = armor;
        comp["weapon"] = weapon;
        comp["shootPos"] = shoot;
        // Merged last so a test's fields win over the defaults. The merge replaces whole top-level
        // keys, so passing armor here would discard the list built above.
        comp.update(fields);
        GameObject* go = engine->InstantiateJson({{"name", "Enemy"},
                                                  {"tag", "Edible"},
                                                  {"components", Json::array({comp})},
                                                  {"children", children}},
                                                 "test");
        // Placed after creation but before the first step, so activation already sees this
        // position. The returned reference dies with the enemy, which can destroy itself.
        go->transform.SetPosition(at);
        return *go->GetComponent<Enemy>();
    }
    GameObject* MakeAttacker(Vec3 at) {
        GameObject* go = engine->CreateObject("Attacker");
        go->transform.SetPosition(at);
        return go;
    }
    std::string BodySprite(Enemy& e) { return e.bodySpriteRenderer->sprite.name; }
    ObjectPooler& pool() { return *ObjectPooler::current; }

    GameManager* gm = nullptr;
};

TEST(EnemyDamage, ScalesWithDistanceAndGateLevel) {
    struct Case {
        float value, distance, gate, want;
    } cases[] = {
        {10, 0, 0, 10}, {10, 1000, 2, 63}, {10, 500, 0, 35}, {30, 200, 1, 60.3f}, {50, 1000, 2, 303}};
    // The wanted values fit value + distance * 0.005 * (value + 0.3 * gate). For 10 at distance
    // 1000 and gate 2 that is 10 + 5 * 10.6 = 63.
    for (const Case& c : cases)
        EXPECT_NEAR(Enemy::ScaleByDistance(c.value, c.distance, 0.005f, c.gate), c.want, 1e-3)
            << c.distance << " " << c.gate;
}

TEST_F(EnemyTest, BulletAndReflectionDamageAreScaledWhenItFirstBecomesActive) {
    // Gate and distance must be in place before the step, because activation scales once. Results
    // of 63 from unset fields follow from a starting value of 10.
    DataManager::Instance()->gateLevel = 2;
    gm->distance = 1000;
    Enemy& reflecting = MakeEnemy({{"reflectionDamagable", true}});
    Enemy& plain = MakeEnemy({{"reflectionDamage", 10}});
    Step();
    EXPECT_NEAR(reflecting.damage, 63, 1e-3);
    EXPECT_NEAR(reflecting.reflectionDamage, 63, 1e-3);
    EXPECT_NEAR(plain.damage, 63, 1e-3);
    EXPECT_NEAR(plain.reflectionDamage, 10, 1e-3);  // not scaled without the flag
    gm->distance = 2000;
    Step();
    EXPECT_NEAR(plain.damage, 63, 1e-3);  // once only
}

// An unarmed enemy with one armour piece: the first hit strips it and it turns to run away;
// the next hit turns it into two meat pieces with 0.67 of its values each.
TEST_F(EnemyTest, HitStripsArmourKnocksBackThenRunsAwayAndTurnsToMeat) {
    Enemy& e = MakeEnemy({{"moveSpeed", 1.5}, {"recoverHealthAmount", 5}, {"increaseExpAmount", 1}}, 1);
    Step();
    // Health is the armour count plus one, so the last point is the bare body.
    EXPECT_EQ(e.hp, 2);
    EXPECT_EQ(e.moveSpeed, 0);  // armoured: stands on the floor
    EXPECT_EQ(BodySprite(e), "idle");
    GameObject* attacker = MakeAttacker({-5, -2, 0});

    e.ExcuteDamagedAndKnockback(30, attacker->transform, false);
    EXPECT_EQ(e.hp, 1);
    EXPECT_FALSE(e.armor[0]->activeSelf());
    EXPECT_EQ(BodySprite(e), "damaged");
    EXPECT_TRUE(e.shootingBlocked());
    StepSeconds(0.25);
    // 30 loses 60 per second, so after 0.25 s 15 is left. The tolerance spans about one frame,
    // worth 1.
    EXPECT_NEAR(e.moveSpeed, 15, 1.2);                       // fades by twice the amount per second
    EXPECT_NEAR(e.transform().position().y, -0.75f, 0.03f);  // pushed up, away from the lower attacker
    // The push is spent after 30 / 60 = 0.5 s. This brings the total to 0.55 s, so the enemy has
    // moved on to fleeing.
    StepSeconds(0.3);
    EXPECT_FALSE(e.attacked());
    EXPECT_EQ(BodySprite(e), "runaway");
    EXPECT_FLOAT_EQ(e.moveSpeed, 1.5f);

    Vec3 at = e.transform().position();
    // Taken before the hit because the enemy is destroyed inside the call and e must not be
    // touched afterwards. The ObjRef reads false once the object is gone.
    ObjRef self(e.gameObject());
    e.ExcuteDamagedAndKnockback(30, attacker->transform, false);
    EXPECT_FALSE(self);
    int pieces = 0;
    for (const ObjRef& m : pool().bigMeatPooledObjects) {
        if (!m->activeSelf()) continue;
        ++pieces;
        Edible* food = m->GetComponent<Edible>();
        EXPECT_NEAR(food->recoverHealthAmount, 3.35f, 1e-4);
        EXPECT_NEAR(food->increaseExpAmount, 0.67f, 1e-4);
        EXPECT_NEAR(m->transform.position().x, at.x, 0.5);  // bursting out from where it stood
    }
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(ActiveIn(pool().smallMeatPooledObjects), 0);
}

TEST_F(EnemyTest, ArmedEnemiesAndGiantsKeepStandingWithoutArmour) {
    struct Case {
        const char* what;
        bool giant;
        int weapons;
    } cases[] = {{"armed", false, 1}, {"giant", true, 0}};
    for (const Case& c : cases) {
        Enemy& e = MakeEnemy({{"isGiant", c.giant}, {"moveSpeed", 1.5}, {"projectileNum", 9}}, 1, c.weapons,
                             c.weapons);
        Step();
        e.ExcuteDamagedAndKnockback(20, MakeAttacker({-5, -1, 0})->transform, false);
        StepSeconds(0.6);
        // Down to the last point, where an unarmed ordinary enemy would flee, these stay put.
        EXPECT_EQ(e.hp, 1) << c.what;
        EXPECT_EQ(e.moveSpeed, 0) << c.what;
        EXPECT_EQ(BodySprite(e), "idle") << c.what;
    }
}

TEST_F(EnemyTest, RiderChargesUntilItsRiderIsKnockedOff) {
    Enemy& e = MakeEnemy({{"isRider", true}, {"leftSpeed", 4}, {"moveSpeed", 2}}, 1);
    // The rider's shadow offset is in place before the first step, and the hit below changes it
    // within the call.
    EXPECT_FLOAT_EQ(e.shadow->transform.localPosition.x, -0.12f);
    EXPECT_FLOAT_EQ(e.shadow->transform.localPosition.y, -0.84f);
    Step();
    // Negative speed is leftward. The bounds are 4 less and plus a fifth: 3.2 to 4.8.
    EXPECT_LE(e.moveSpeed, -3.2f);
    EXPECT_GE(e.moveSpeed, -4.8f);
    e.ExcuteDamagedAndKnockback(30, MakeAttacker({-5, -1, 0})->transform, false);
    EXPECT_FLOAT_EQ(e.shadow->transform.localPosition.x, -0.03f);
    EXPECT_FLOAT_EQ(e.shadow->transform.localPosition.y, -0.51f);
    StepSeconds(0.6);
    EXPECT_EQ(BodySprite(e), "runaway");
    EXPECT_FLOAT_EQ(e.moveSpeed, 2);
}

TEST_F(EnemyTest, APlainHitWhileOneIsHandledIsDroppedButAContinuousOneCounts) {
    Enemy& e = MakeEnemy(Json::object(), 3);
    Step();
    EXPECT_EQ(e.hp, 4);
    GameObject* attacker = MakeAttacker({-5, -1, 0});
    e.ExcuteDamagedAndKnockback(30, attacker->transform, false);
    EXPECT_EQ(e.hp, 3);
    e.ExcuteDamagedAndKnockback(30, attacker->transform, false);  // dropped, and re-opens the enemy
    EXPECT_EQ(e.hp, 3);
    EXPECT_FALSE(e.attacked());
    e.ExcuteDamagedAndKnockback(20, attacker->transform, true);
    EXPECT_EQ(e.hp, 2);
    // No step separates this from the hit above, which is still being handled. The true argument
    // lets it through where a plain hit would be dropped.
    e.ExcuteDamagedAndKnockback(20, attacker->transform, true);
    EXPECT_EQ(e.hp, 1);
    for (const ObjRef& piece : e.armor) EXPECT_FALSE(piece->activeSelf());
}

TEST_F(EnemyTest, RemovesItselfFifteenSecondsAfterItBecameActive) {
    // With scroll and own speed at zero the enemy stays where it is, so time alone is tested. 14.9
    // s and then 15.1 s bracket the limit.
    GameManager::playerMoveSpeed = 0;
    Enemy& e = MakeEnemy({{"moveSpeed", 0}});
    ObjRef ref(e.gameObject());
    StepSeconds(14.9);
    EXPECT_TRUE(ref);
    StepSeconds(0.2);
    EXPECT_FALSE(ref);
}

// Times (in seconds since the enemy became active) at which bullets were fired, and how many.
struct Volley {
    double time;
    int bullets;
};

class EnemyShooting : public EnemyTest {
  protected:
    // Infers shots from a rise in active bullets between frames, so a bullet retiring in the same
    // frame as a shot would hide it. Keep windows under the ten-second bullet lifetime. The list
    // is taken by reference, so growth of the pool is seen.
    std::vector<Volley> Record(const std::vector<ObjRef>& pooled, double seconds) {
        std::vector<Volley> out;
        int before = ActiveIn(pooled);
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            Step();
            int now = ActiveIn(pooled);
            if (now > before) out.push_back({(f + 1) / 60.0, now - before});
            before = now;
        }
        return out;
    }
};

TEST_F(EnemyShooting, SpreadFiresThreeBulletsExactlyEveryDelay) {
    GameManager::playerMoveSpeed = 0;
    const double d = 1.5;
    MakeEnemy({{"projectileNum", 2}, {"projectileShootDelay", d}}, 0, 1, 1);
    std::vector<Volley> v = Record(pool().projectile0PooledObjects, 8);
    ASSERT_GE(v.size(), 4u);
    // The first shot falls 0.3 to 0.5 delays after activation, here 0.45 to 0.75 s, with two
    // frames of slack.
    EXPECT_GE(v[0].time, 0.3 * d);
    EXPECT_LE(v[0].time, 0.5 * d + 2.0 / 60);
    for (std::size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i].bullets, 3);
        if (i > 0) {
            EXPECT_NEAR(v[i].time - v[i - 1].time, d, 1.5 / 60);
        }
    }
    std::vector<float> angles;
    for (const ObjRef& b : pool().projectile0PooledObjects) {
        EXPECT_FALSE(b->GetComponent<Projectile>()->guided);
        angles.push_back(b->transform.localEulerAngles.z);
    }
    ASSERT_GE(angles.size(), 3u);
    // 180 degrees flies left, so the fan is straight ahead and 20 degrees to each side. The first
    // three pool entries hold one volley.
    EXPECT_FLOAT_EQ(angles[0], 160);
    EXPECT_FLOAT_EQ(angles[1], 180);
    EXPECT_FLOAT_EQ(angles[2], 200);
    EXPECT_EQ(ActiveIn(pool().projectile1PooledObjects), 0);
}

TEST_F(EnemyShooting, AimedPatternsUseTheirOwnPoolAndVaryTheirInterval) {
    struct Case {
        int pattern;
        bool launcher;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        SetUp();
        GameManager::playerMoveSpeed = 0;
        MakePlayerShape({-200, 100, 0});  // far enough that no bullet reaches it
        const double d = 1;
        Enemy& e = MakeEnemy({{"projectileNum", c.pattern}, {"projectileShootDelay", d}, {"damage", 7}}, 0, 1,
                             1, {6, -1, 0});
        const auto& used = c.launcher ? pool().projectile1PooledObjects : pool().projectile0PooledObjects;
        const auto& unused = c.launcher ? pool().projectile0PooledObjects : pool().projectile1PooledObjects;
        std::vector<Volley> v = Record(used, 9.5);
        ASSERT_GE(v.size(), 6u) << c.pattern;
        double shortest = 10, longest = 0;
        for (std::size_t i = 1; i < v.size(); ++i) {
            EXPECT_EQ(v[i].bullets, 1);
            shortest = std::min(shortest, v[i].time - v[i - 1].time);
            longest = std::max(longest, v[i].time - v[i - 1].time);
        }
        EXPECT_GE(shortest, 0.6 * d - 1e-6);
        EXPECT_LE(longest, 1.4 * d + 1.5 / 60);
        EXPECT_GT(longest - shortest, 0.1);  // drawn anew each time
        EXPECT_EQ(ActiveIn(unused), 0);
        // Aimed: up and to the left, at the creature above-left of the enemy.
        GameObject* first = used.front().get();
        Projectile* p = first->GetComponent<Projectile>();
        EXPECT_TRUE(p->guided);
        EXPECT_FLOAT_EQ(p->damage, 7);
        // From about (5.5, -1) to (-200, 100) the angle is near 154 degrees, inside the upper-left
        // quarter.
        EXPECT_GT(first->transform.localEulerAngles.z, 90);
        EXPECT_LT(first->transform.localEulerAngles.z, 180);
        (void)e;
        TearDown();
    }
    // googletest calls TearDown after the body, so the world torn down by the last pass must be
    // set up again.
    SetUp();
}

TEST_F(EnemyShooting, EveryShootingPointFiresAndOtherPatternsFireNothing) {
    GameManager::playerMoveSpeed = 0;
    MakeEnemy({{"projectileNum", 2}, {"projectileShootDelay", 1}}, 0, 1, 2);
    MakeEnemy({{"projectileNum", 3}, {"projectileShootDelay", 1}}, 0, 1, 2);
    std::vector<Volley> v = Record(pool().projectile0PooledObjects, 3.2);
    int bullets = 0;
    for (const Volley& x : v) bullets += x.bullets;
    // First shots come at 0.3 to 0.5 s and repeat each second, so the third is out by about 2.5 s
    // and a fourth is not due before 3.3 s.
    EXPECT_EQ(bullets, 2 * 3 * 3);  // two points, three volleys of three, from the first enemy only
    EXPECT_EQ(ActiveIn(pool().projectile1PooledObjects), 0);
}

TEST_F(EnemyShooting, AKnockbackWhenAShotIsDueStopsShootingForGood) {
    GameManager::playerMoveSpeed = 0;
    // Two armour pieces keep the enemy alive through the hit. The 0.3 s delay is shorter than the
    // 0.5 s push, so a shot falls due while shooting is blocked.
    Enemy& e = MakeEnemy({{"projectileNum", 2}, {"projectileShootDelay", 0.3}}, 2, 1, 1);
    StepSeconds(0.5);
    ASSERT_GT(ActiveIn(pool().projectile0PooledObjects), 0);
    e.ExcuteDamagedAndKnockback(30, MakeAttacker({-5, -1, 0})->transform, false);
    int before = ActiveIn(pool().projectile0PooledObjects);
    std::vector<Volley> v = Record(pool().projectile0PooledObjects, 5);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(ActiveIn(pool().projectile0PooledObjects), before);
}

}  // namespace
}  // namespace qv::testing
