/*
 * Fires pooled bullets and shells and checks aim, flight, damage, lifetime and explosion. Fire
 * sets a bullet's fields and position and only then activates it, because activation is where a
 * guided bullet aims and the ten-second lifetime begins. A hit or the end of the lifetime
 * deactivates the object, which puts it back in the pool. Player objects come from MakeToucher, so
 * a test decides whether there is a target.
 */
#include "world/Projectile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/WorldFixture.h"
#include "world/ObjectPooler.h"

namespace qv::testing {
namespace {

class Bullets : public WorldFixture {
  protected:
    GameManager& MakeBulletRun() {
        GameManager& gm = MakeStillRun();
        engine->Instantiate("ObjectPooler", {});
        // The step fills the pools, which Fire draws from.
        Step();
        return gm;
    }
    // Fires a pooled light bullet the way an armed enemy does.
    GameObject* Fire(Vec3 at, bool guided, float angle = 0) {
        GameObject* b = ObjectPooler::current->GetPooledProjectile0();
        b->GetComponent<Projectile>()->guided = guided;
        b->GetComponent<Projectile>()->damage = 7;
        b->transform.SetPosition(at);
        b->transform.localEulerAngles = {0, 0, angle};
        b->SetActive(true);
        return b;
    }
};

TEST_F(Bullets, GuidedBulletAimsOnceAtWhereThePlayerWas) {
    MakeBulletRun();
    GameObject* player = MakeToucher("Player", "Player", {-5, 2, 0}, 0.1f);
    GameObject* b = Fire({1, -2, 0}, true);
    // Player minus bullet is (-5 - 1, 2 + 2) = (-6, 4), about 146.3 degrees once radians are
    // multiplied by 57.29578.
    const float want = std::atan2(4.0f, -6.0f) * 57.29578f;
    EXPECT_NEAR(b->transform.localEulerAngles.z, want, 1e-3);
    player->transform.SetPosition({-5, -3, 0});  // the player moves away
    const Vec3 p0 = b->transform.position();
    StepSeconds(0.25);
    EXPECT_NEAR(b->transform.localEulerAngles.z, want, 1e-3) << "does not follow";
    const Vec3 d = b->transform.position() - p0;
    EXPECT_NEAR(std::atan2(d.y, d.x) * 57.29578f, want, 0.05);
    EXPECT_GT(d.y, 0) << "fired from below: points upward";
}

TEST_F(Bullets, UnguidedBulletTurnedAroundFliesLeftAtItsSpeedPlusTheScroll) {
    MakeBulletRun();
    GameObject* b = Fire({5, 0, 0}, false, 180);
    GameManager::playerMoveSpeed = 8;
    StepSeconds(0.5);
    // Own speed 10 and scroll 8 add up: 9 units in half a second, from 5 to -4.
    EXPECT_NEAR(b->transform.position().x, 5 - 0.5f * (10 + 8), 1e-3);
    EXPECT_NEAR(b->transform.position().y, 0, 1e-3);
}

TEST_F(Bullets, HitCostsItsDamageAndReturnsItToThePool) {
    GameManager& gm = MakeStillRun();
    engine->Instantiate("ObjectPooler", {});
    Step();
    const float before = gm.currentHealth;
    MakeToucher("Player", "Player", {0, 0, 0});
    GameObject* b = Fire({0.2f, 0, 0}, true);
    Step();
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FLOAT_EQ(before - gm.currentHealth, 7);
    EXPECT_EQ(ObjectPooler::current->GetPooledProjectile0(), b);
}

TEST_F(Bullets, LifetimeEndsAfterTenSecondsAndReuseGetsAFreshOne) {
    MakeBulletRun();
    MakeToucher("Player", "Player", {-5, 0, 0});
    GameObject* b = Fire({100, 0, 0}, false);  // far away: hits nothing
    // With no speed of its own the bullet stays far off, so the timer is what ends it.
    b->GetComponent<Projectile>()->moveSpeed = 0;
    StepSeconds(9.9);
    EXPECT_TRUE(b->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(b->activeSelf());

    // Fired again, given back early at 5 s and fired once more: the first call must not cut it.
    Fire({100, 0, 0}, false);
    StepSeconds(5);
    b->SetActive(false);
    Fire({100, 0, 0}, false);
    // The cancelled call would have come due 5 s into this flight; 9.0 s is past that, and the
    // further 1.1 s passes the new limit of ten.
    StepSeconds(9.0);
    EXPECT_TRUE(b->activeSelf()) << "cut short by the cancelled 10 s call";
    StepSeconds(1.1);
    EXPECT_FALSE(b->activeSelf());
}

TEST_F(Bullets, GuidedBulletWithNoPlayerGetsNoLifetime) {
    MakeBulletRun();
    GameObject* b = Fire({100, 0, 0}, true);
    // Without a target, activation schedules nothing and leaves the angle from Fire, so such a
    // bullet stays out until something else deactivates it.
    EXPECT_FALSE(b->GetComponent<Projectile>()->IsInvoking("DeactiveProjectile"));
    EXPECT_EQ(b->transform.localEulerAngles.z, 0);
}

TEST_F(Bullets, ShellExplodesAtThePlayerNotAtItself) {
    // Explosion kind 2 is a marker template here, so its copy shows where the blast went.
    GameManager& gm = MakeStillRun(R"({"explosionEffect": ["Box", "Box", "HedgehogProjectile"]})");
    engine->Instantiate("ObjectPooler", {});
    MakeSound();
    Step();
    MakeToucher("Player", "Player", {-5, 1, 0}, 0.6f);
    GameObject* shell = ObjectPooler::current->GetPooledProjectile1();
    shell->transform.SetPosition({-4.5f, 1.5f, 0});
    shell->SetActive(true);
    Step();
    EXPECT_FALSE(shell->activeSelf());
    GameObject* blast = engine->Find("HedgehogProjectile");
    ASSERT_NE(blast, nullptr);
    // The shell starts half a unit from the player on both axes, far beyond the tolerance, so a
    // blast at the shell would fail.
    EXPECT_NEAR(blast->transform.position().x, -5, 1e-4);
    EXPECT_NEAR(blast->transform.position().y, 1, 1e-4);
    EXPECT_EQ(Plays("explosionClip"), 1u);
    EXPECT_LT(gm.currentHealth, gm.maxHealth);
}

}  // namespace
}  // namespace qv::testing
