#include <gtest/gtest.h>

#include <cmath>

#include "CompanionFixture.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "player/HedgehogProjectile.h"
#include "player/Orbit.h"
#include "player/ThirdEye.h"
#include "player/Tongue.h"
#include "world/Projectile.h"

namespace qv::testing {
namespace {

// Gives the direction in degrees, from about 0 up to 360, so straight down is 270 and not -90.
// Only angles below -0.5 are wrapped: a body meant to sit at 0 may come out at -0.001 through
// rounding, and wrapping that to 359.999 would fail a comparison with 0.
float AngleOf(Vec3 from, Vec3 to) {
    float a = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
    return a < -0.5f ? a + 360 : a;
}

// ---- spines and bolts ----------------------------------------------------------------------

TEST_F(CompanionWorld, SpinesFanOutWithinSixtyFiveDegreesAndGoAfterTwentySeconds) {
    MakeStillRun();
    float lo = 0, hi = 0;
    std::vector<ObjRef> spines;
    // The sample must be large for the spread checks below. If the angles are uniform over 130
    // degrees, one draw lands in the lowest 10 degrees about once in 13, so 200 draws practically
    // always reach both ends.
    for (int i = 0; i < 200; ++i) {
        GameObject* s = engine->Instantiate("HedgehogProjectile", {0, 0, 0});
        float a = s->transform.localEulerAngles.z;
        EXPECT_LE(std::abs(a), 65.0f);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        spines.emplace_back(s);
    }
    // Independent draws over the whole range, not one angle per volley.
    EXPECT_LT(lo, -55.0f);
    EXPECT_GT(hi, 55.0f);
    // A spine flies along its own facing at 20 units per second.
    GameObject* s = spines.front().get();
    const float a = s->transform.localEulerAngles.z * kDegToRad;
    // Thirty frames are half a second, so 20 units per second gives the 10 units used as the
    // radius here.
    Step(30);
    EXPECT_NEAR(s->transform.position().x, 10 * std::cos(a), 0.05f);
    EXPECT_NEAR(s->transform.position().y, 10 * std::sin(a), 0.05f);
    StepSeconds(19.4);  // t = 19.9: nothing was met, all still flying
    for (ObjRef& r : spines) EXPECT_TRUE(r);
    // This crosses from 19.9 to 20.1 seconds, so the lifetime is pinned to within 0.1 seconds of
    // 20.
    StepSeconds(0.2);
    for (ObjRef& r : spines) EXPECT_FALSE(r);
}

struct ShotCase {
    // Becomes the last part of the generated test name, so it has to be unique within the suite
    // and made of characters GoogleTest accepts there.
    const char* name;
    const char* templateName;
};

class Shots : public CompanionWorld, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(Shots, HitTheFirstEnemyWithKnockbackTwentyAndGo) {
    MakeStillRun();
    MakeSound();
    Enemy& armoured = MakeEnemy({2, 0, 0}, 3);
    ObjRef shot = engine->Instantiate(GetParam().templateName, {0, 0, 0});
    // A spine gets a random angle when it is created, so the angle must be overwritten after
    // Instantiate and before the first step.
    shot->transform.localEulerAngles.z = 0;  // straight at the enemy
    // Long enough for the slower shot: a bolt covers 3 units at 15 per second, and the enemy's
    // near edge is at 1.6. The hit comes after the start of this wait, so the knockback has faded
    // for less than 0.2 seconds and the speed is still above 20 - 8 = 12.
    StepSeconds(0.2);
    EXPECT_FALSE(shot);
    EXPECT_EQ(armoured.hp, 2);
    // The knockback starts at 20 and fades by 40 per second.
    EXPECT_GT(armoured.moveSpeed, 20 - 40 * 0.2f);
    EXPECT_LE(armoured.moveSpeed, 20.0f);
    EXPECT_EQ(Plays("enemyAttackedClip"), 1u);
    // `canContinousAttack`: a second shot lands while the enemy still reels.
    ObjRef second =
        engine->Instantiate(GetParam().templateName, armoured.transform().position() - Vec3{0.5f, 0, 0});
    // The second shot starts from the enemy's present position, since the knockback may have moved
    // it. Half a unit away is 0.1 outside its 0.4 radius, so three frames are enough even for a
    // bolt at 0.25 units per frame.
    second->transform.localEulerAngles.z = 0;
    Step(3);
    EXPECT_EQ(armoured.hp, 1);
}

TEST_P(Shots, LeaveAtTheEndLineAndOneShotHitsOneEnemy) {
    MakeStillRun();
    ObjRef shot = engine->Instantiate(GetParam().templateName, {0, 0, 0});
    // Facing left, towards the end line at -3. In 0.3 seconds a bolt can travel 4.5 units and so
    // must meet it.
    shot->transform.localEulerAngles.z = 180;
    MakeToucher("EndLine", "EndLine", {-3, 0, 0}, 1);
    StepSeconds(0.3);
    EXPECT_FALSE(shot);

    // Two bare enemies on the same spot: the shot turns one into meat and is spent.
    MakePool();
    Enemy& a = MakeEnemy({2, 0, 0});
    Enemy& b = MakeEnemy({2, 0, 0});
    ObjRef s = engine->Instantiate(GetParam().templateName, {0, 0, 0});
    s->transform.localEulerAngles.z = 0;
    // Taken before stepping, because one of the two enemies will be gone afterwards and its
    // reference may no longer be used.
    ObjRef ra(a.gameObject()), rb(b.gameObject());
    StepSeconds(0.3);
    // Exactly one survivor is required, whichever it is. The meat count confirms it: each enemy is
    // worth two pieces, so four would mean that both were turned.
    EXPECT_EQ(static_cast<int>(static_cast<bool>(ra)) + static_cast<int>(static_cast<bool>(rb)), 1);
    EXPECT_EQ(ActiveMeat(), 2);
}

INSTANTIATE_TEST_SUITE_P(SpineAndBolt, Shots,
                         ::testing::Values(ShotCase{"Spine", "HedgehogProjectile"},
                                           ShotCase{"Bolt", "ThirdEyeProjectile"}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(CompanionWorld, ABoltThatMeetsNothingLeavesPastTheRightEdge) {
    MakeStillRun();
    ObjRef bolt = engine->Instantiate("ThirdEyeProjectile", {-5, 0, 0});
    StepSeconds(1.2);  // 15 units per second: at x = 13
    ASSERT_TRUE(bolt);
    EXPECT_NEAR(bolt->transform.position().x, 13, 0.1f);
    EXPECT_NEAR(bolt->transform.position().y, 0, 1e-4f);
    // The bolt would now be at 16, so the test places the right edge between 13 and 16.
    StepSeconds(0.2);
    EXPECT_FALSE(bolt);
}

// ---- chasers -------------------------------------------------------------------------------

struct ChaserCase {
    const char* name;
    const char* templateName;
    bool turnsToMeat;  // parasite: meat whatever the armour; scarab: a knockback hit
};

class Chasers : public CompanionWorld, public ::testing::WithParamInterface<ChaserCase> {};

TEST_P(Chasers, WithNoEnemyWaitAndLookAgainWithoutALifetime) {
    MakeStillRun();
    MakePool();
    ObjRef chaser = engine->Instantiate(GetParam().templateName, {0, 0, 0});
    GameObject* endLine = MakeToucher("EndLine", "EndLine", {0, 0, 0}, 1);  // ignored by chasers
    // A full minute is three times the life of a spine, and the end line lies on the chaser all
    // the while. Neither may remove it.
    StepSeconds(60);
    ASSERT_TRUE(chaser);
    EXPECT_EQ(chaser->transform.position(), Vec3(0, 0, 0));
    engine->Destroy(endLine);  // the meat that follows would leave by it
    Enemy& armoured = MakeEnemy({3, 1, 0}, 3);
    ObjRef target(armoured.gameObject());
    // Covers a 0.2 second pause between looks with about 0.05 seconds left for the chase, roughly
    // 0.25 units at 5 per second. That is why only 0.1 is asked for in x.
    StepSeconds(0.25);  // the next look finds it
    const Vec3 p = chaser->transform.position();
    EXPECT_GT(p.x, 0.1f);
    EXPECT_NEAR(AngleOf({0, 0, 0}, p), AngleOf({0, 0, 0}, {3, 1, 0}), 1.0f);
    StepSeconds(1.0);  // 3.16 units at 5 per second
    EXPECT_FALSE(chaser);
    if (GetParam().turnsToMeat) {
        EXPECT_FALSE(target);
        EXPECT_EQ(ActiveMeat(), 2);
    } else {
        // The armoured reference may be read only after this check, since a target that was turned
        // to meat no longer exists.
        ASSERT_TRUE(target);
        EXPECT_EQ(armoured.hp, 2);
        EXPECT_GT(armoured.moveSpeed, 0.0f);  // knocked back with 5
        EXPECT_LE(armoured.moveSpeed, 5.0f);
    }
}

TEST_P(Chasers, WhoseTargetGoesFirstHuntAnother) {
    MakeStillRun();
    MakePool();
    // Both enemies are 3 units away, so distance does not separate them. The check below relies on
    // the one made first being chosen.
    Enemy& first = MakeEnemy({0, 3, 0}, 3);
    Enemy& second = MakeEnemy({0, -3, 0}, 3);
    ObjRef chaser = engine->Instantiate(GetParam().templateName, {0, 0, 0});
    StepSeconds(0.3);
    EXPECT_GT(chaser->transform.position().y, 1.0f);  // after the first one
    engine->Destroy(first.gameObject());              // eaten by the creature, say
    // Still inside the 0.2 second wait. The next step ends 0.25 seconds after the target went,
    // leaving about 0.05 seconds of movement downwards, enough to bring y below the value noted
    // here.
    StepSeconds(0.1);
    const float y = chaser->transform.position().y;
    StepSeconds(0.15);  // waited 0.2 s before looking again
    EXPECT_LT(chaser->transform.position().y, y);
    ObjRef second_(second.gameObject());
    // The way from about 1.5 down to -3 is 4.5 units, or 0.9 seconds at 5 per second, so this
    // leaves ample time for the hit.
    StepSeconds(2.0);
    EXPECT_FALSE(chaser);
    if (GetParam().turnsToMeat)
        EXPECT_FALSE(second_);
    else
        EXPECT_EQ(second.hp, 2);
}

TEST_P(Chasers, PassOverAnEnemyThatIsBeingSwallowed) {
    MakeStillRun();
    MakePool();
    Enemy& swallowed = MakeEnemy({0, 2, 0});
    // The flag alone has to rule the enemy out: at 2 units it would otherwise be reached in 0.4
    // seconds.
    swallowed.isEatten = true;
    ObjRef chaser = engine->Instantiate(GetParam().templateName, {0, 0, 0});
    StepSeconds(1);
    ASSERT_TRUE(chaser);
    EXPECT_EQ(chaser->transform.position(), Vec3(0, 0, 0));
}

// With the creature at x = -5: an enemy close behind it, one near ahead and one far ahead. The first
// chaser goes for the near one ahead (what is coming), the next for another target, and only the
// third for the one behind; when the others are taken, a fourth shares the nearest ahead.
TEST_P(Chasers, GoForTheNearestEnemyAheadAndSpreadOverTargets) {
    MakeStillRun();
    MakePool();
    MakeCreature({-5, 0, 0});
    Enemy& behind = MakeEnemy({-6, 2.5f, 0}, 30);
    Enemy& nearAhead = MakeEnemy({-2, 2.5f, 0}, 30);
    Enemy& farAhead = MakeEnemy({4, 2.5f, 0}, 30);
    const Enemy* expected[] = {&nearAhead, &farAhead, &behind, &nearAhead};
    std::vector<ObjRef> chasers;
    for (const Enemy* e : expected) {
        chasers.emplace_back(engine->Instantiate(GetParam().templateName, {-5, 0, 0}));
        Step();
        const Vec3 p = chasers.back()->transform.position();
        EXPECT_NEAR(AngleOf({-5, 0, 0}, p), AngleOf({-5, 0, 0}, e->transform().position()), 1.0f)
            << "chaser " << chasers.size();
    }
}

INSTANTIATE_TEST_SUITE_P(ScarabAndParasite, Chasers,
                         ::testing::Values(ChaserCase{"Scarab", "ScarabProjectile", false},
                                           ChaserCase{"Parasite", "Parasite", true}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

// ---- tongue --------------------------------------------------------------------------------

class TongueWorld : public CompanionWorld {
  protected:
    // Sets the cool time while the tongue is still hidden, so the first wait after it is shown
    // already uses the test's value.
    Tongue& ShowTongue(float coolTime) {
        GameObject& t = Skill("Tongue");
        Tongue& tongue = *t.GetComponent<Tongue>();
        tongue.coolTime = coolTime;
        t.SetActive(true);
        return tongue;
    }
    // This is a scale factor, not a distance. The reach in world units is this value times
    // spriteLength, so a scale of 2 with the 1.4 wide picture reaches 2.8.
    float Length(Tongue& t) { return t.transform().localScale.x; }
};

TEST_F(TongueWorld, StretchesGrabsPullsIntoTheMouthAndCoolsDown) {
    GameManager& gm = MakeStillRun();
    MakeSound();
    MakeCreature();
    Tongue& tongue = ShowTongue(2);
    const float sprite = Field<float>(tongue, "spriteLength");
    EXPECT_NEAR(sprite, 1.4f, 1e-3f);  // the picture's width, measured when first shown
    EXPECT_EQ(Length(tongue), 0.0f);
    Enemy& enemy = MakeEnemy({-1.5f, 1.2f, 0}, 4);
    ObjRef target(enemy.gameObject());
    StepSeconds(1.9);
    EXPECT_EQ(Length(tongue), 0.0f);  // cooling down
    StepSeconds(0.2);
    EXPECT_GT(Length(tongue), 0.0f);  // reaching, turned towards the enemy
    const Vec3 mouth = tongue.transform().position();
    EXPECT_NEAR(tongue.transform().localEulerAngles.z, AngleOf(mouth, {-1.5f, 1.2f, 0}), 0.5f);
    // Grabbed once the tip is within 0.3 of it.
    for (int f = 0; f < 120 && !Field<bool>(tongue, "backward"); ++f) Step();
    ASSERT_TRUE(Field<bool>(tongue, "backward"));
    // The gap between tip and enemy may exceed 0.3 by one frame of stretching. At 5 scale units
    // per second that is 5 * 1.4 / 60, about 0.12, so the limit is about 0.42.
    EXPECT_LT(Distance(mouth.xy(), Vec2{-1.5f, 1.2f}) - sprite * Length(tongue), 0.3f + 5 * sprite / 60);
    EXPECT_TRUE(enemy.eattenInstantly);
    // The grab takes hp from 4 to 1, which leaves no armour to bounce the enemy off when it meets
    // the mouth.
    EXPECT_EQ(enemy.hp, 1);
    EXPECT_EQ(Plays("tongueClip"), 0u);  // the fixture's sound manager has no tongue clip
    // Pulled at the tip, spinning, into the mouth, where the creature eats it at once.
    const float expBefore = gm.currentExp;
    Step();
    EXPECT_NEAR(Distance(enemy.transform().position(),
                         engine->FindPath("Player/Skills/Tongue/Tip")->transform.position()),
                0, 1e-4f);
    EXPECT_NE(enemy.transform().localEulerAngles.z, 0.0f);
    StepSeconds(0.6);
    EXPECT_FALSE(target);
    // A gain of 1 matches the fixture's increaseExpAmount, which shows that the enemy was eaten
    // and did not merely vanish.
    EXPECT_NEAR(gm.currentExp - expBefore, 1, 1e-4f);
    StepSeconds(0.6);
    EXPECT_EQ(Length(tongue), 0.0f);
    EXPECT_FALSE(Field<bool>(tongue, "backward"));
    EXPECT_EQ(tongue.transform().localEulerAngles.z, 0.0f);
    // The next enemy waits for the next cool time.
    MakeEnemy({-2, -1, 0}, 4);
    StepSeconds(0.3);
    EXPECT_EQ(Length(tongue), 0.0f);
}

TEST_F(TongueWorld, DrawsInWhenTheGrabbedEnemyIsDestroyedMidPullAndGrabsAgain) {
    MakeStillRun();
    MakeCreature();
    Tongue& tongue = ShowTongue(1);
    Enemy& enemy = MakeEnemy({0, 0, 0}, 4);
    // The cool time and the reach take about 1.6 seconds, or 96 frames. The cap of 200 keeps a
    // tongue that never grabs from looping forever, and the assertion then reports it.
    for (int f = 0; f < 200 && !Field<bool>(tongue, "backward"); ++f) Step();
    ASSERT_TRUE(Field<bool>(tongue, "backward"));
    engine->Destroy(enemy.gameObject());  // hit by a spine, say
    Step(2);
    EXPECT_FALSE(tongue.holding());
    StepSeconds(0.8);
    EXPECT_EQ(Length(tongue), 0.0f);
    EXPECT_FALSE(Field<bool>(tongue, "backward"));
    // A CompRef is needed because the enemy may be swallowed and destroyed during the wait; get()
    // then returns null, which the check accepts as a successful grab.
    CompRef<Enemy> next(&MakeEnemy({0, 0, 0}, 4));
    StepSeconds(2.0);  // the rest of the cool time, then a reach of about 0.6 s
    // Grabbed again: being pulled in, or already swallowed and gone.
    EXPECT_TRUE(!next.get() || next.get()->eattenInstantly);
}

TEST_F(TongueWorld, AGrabbedEnemyTheMouthNeverMeetsIsEatenWhenTheTongueIsIn) {
    GameManager& gm = MakeStillRun();
    MakeCreature();
    Tongue& tongue = ShowTongue(1);
    // Already touching the creature when grabbed: no new contact will come at the mouth.
    Enemy& enemy = MakeEnemy({-4.1f, 0, 0}, 4);
    ObjRef target(enemy.gameObject());
    StepSeconds(0.5);
    ASSERT_TRUE(target);  // armoured: bumped back by the creature's contact, not eaten
    // The bump moved the enemy away, so it is put back in contact before the tongue reaches out at
    // 1 second. Stopping its coroutines and clearing its speed keeps leftover knockback from
    // carrying it off again.
    enemy.transform().SetPosition({-4.1f, 0, 0});
    enemy.StopAllCoroutines();
    enemy.moveSpeed = 0;
    const float exp = gm.currentExp;
    StepSeconds(1.5);
    EXPECT_FALSE(target);
    EXPECT_NEAR(gm.currentExp - exp, 1, 1e-4f);
    EXPECT_EQ(Length(tongue), 0.0f);
}

// The tongue reaches for what comes towards the creature, not for what it has passed.
TEST_F(TongueWorld, ReachesForTheNearestEnemyAhead) {
    MakeStillRun();
    MakeCreature();
    Tongue& tongue = ShowTongue(0.5f);
    const Vec3 mouth = tongue.transform().position();
    MakeEnemy(mouth + Vec3{-0.8f, 0.3f, 0}, 4);  // just passed, and the oldest
    MakeEnemy(mouth + Vec3{4.0f, -1.0f, 0}, 4);  // far ahead
    Enemy& next = MakeEnemy(mouth + Vec3{2.0f, 0.8f, 0}, 4);
    StepSeconds(0.6);
    ASSERT_GT(Length(tongue), 0.0f);
    EXPECT_NEAR(tongue.transform().localEulerAngles.z, AngleOf(mouth, next.transform().position()), 0.5f);
    for (int f = 0; f < 120 && !Field<bool>(tongue, "backward"); ++f) Step();
    EXPECT_TRUE(next.eattenInstantly);
}

TEST_F(TongueWorld, WithNoEnemyStaysInAndTriesAgainEveryCoolTime) {
    MakeStillRun();
    MakeCreature();
    Tongue& tongue = ShowTongue(2);
    // Seven seconds include the fruitless tries at 2, 4 and 6. The enemy then appears between
    // tries and must wait until 8, so a failed try has to start a whole new cool time instead of
    // looking again every frame.
    for (int f = 0; f < 60 * 7; ++f) {
        Step();
        ASSERT_EQ(Length(tongue), 0.0f);
    }
    MakeEnemy({0, 0, 0}, 4);
    StepSeconds(0.9);  // t = 7.9: the try at 8 s
    EXPECT_EQ(Length(tongue), 0.0f);
    StepSeconds(0.2);
    EXPECT_GT(Length(tongue), 0.0f);
}

// ---- orbits --------------------------------------------------------------------------------

struct OrbitCase {
    int bodies;
    // Only the direction of these positions counts. {1, 1, 0} is 1.41 long, yet the body must
    // start at its orbit radius, at 45 degrees.
    std::vector<Vec3> local;
    std::vector<float> degrees;
};

class Orbits : public CompanionWorld, public ::testing::WithParamInterface<OrbitCase> {};

TEST_P(Orbits, StartOnTheCircleInTheirDirectionAndKeepTheirSpacing) {
    MakeStillRun();
    // With the creature at the origin, a body's world position gives its orbit angle directly.
    Player& p = MakeCreature({0, 0, 0});
    const OrbitCase& c = GetParam();
    std::vector<GameObject*> bodies;
    for (int i = 0; i < c.bodies; ++i) {
        // As the card places them: the local position first, then shown.
        GameObject& b = Skill(("Teratomas/Teratoma" + std::to_string(i)).c_str());
        b.transform.localPosition = c.local[static_cast<std::size_t>(i)];
        b.SetActive(true);
        bodies.push_back(&b);
    }
    const float radius = bodies[0]->GetComponent<Orbit>()->radius;
    // Checked before any step, so the bodies must already be on the circle once SetActive returns.
    for (int i = 0; i < c.bodies; ++i) {
        const Vec3 at = bodies[static_cast<std::size_t>(i)]->transform.position();
        EXPECT_NEAR(Distance(at, p.transform().position()), radius, 1e-4f) << i;
        EXPECT_NEAR(AngleOf({}, at), c.degrees[static_cast<std::size_t>(i)], 0.01f) << i;
    }
    StepSeconds(1.5);  // 120 degrees at 80 per second, still on the circle
    for (int i = 0; i < c.bodies; ++i) {
        const Vec3 at = bodies[static_cast<std::size_t>(i)]->transform.position();
        EXPECT_NEAR(Distance(at, p.transform().position()), radius, 1e-3f) << i;
        // Wraps the expected angle as AngleOf does: the body that starts at 270 goes to 390, which
        // is 30.
        float expect = std::fmod(c.degrees[static_cast<std::size_t>(i)] + 120, 360.0f);
        EXPECT_NEAR(AngleOf({}, at), expect, 0.5f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(OneTwoThree, Orbits,
                         ::testing::Values(OrbitCase{1, {{1, 0, 0}}, {0}},
                                           OrbitCase{2, {{1, 0, 0}, {-1, 0, 0}}, {0, 180}},
                                           OrbitCase{3, {{1, 1, 0}, {-1, 1, 0}, {0, -1, 0}}, {45, 135, 270}}),
                         [](const auto& testParam) { return std::to_string(testParam.param.bodies); });

TEST_F(CompanionWorld, ABodyPushedOffItsCircleDriftsBackAtHalfAUnitPerSecond) {
    MakeStillRun();
    MakeCreature({0, 0, 0});
    GameObject& b = Skill("OrbitSpines/Spine0");
    b.SetActive(true);
    const float radius = b.GetComponent<Orbit>()->radius;
    b.transform.SetPosition({radius + 1, 0, 0});
    float last = radius + 1;
    for (int f = 0; f < 60; ++f) {
        Step();
        const float d = Distance(b.transform.position(), Vec3{});
        // Limits the inward movement of each single frame to about 0.0083 units, so a body that
        // snaps back or moves in jerks fails even if its average speed is right.
        EXPECT_LE(last - d, 0.5f / 60 + 1e-4f);
        last = d;
    }
    EXPECT_NEAR(last, radius + 0.5f, 0.02f);
    // The remaining 0.5 units need one more second. The extra 0.2 shows that the body then stays
    // on the circle and does not drift on inwards.
    StepSeconds(1.2);
    EXPECT_NEAR(Distance(b.transform.position(), Vec3{}), radius, 1e-3f);
}

TEST_F(CompanionWorld, OrbitingSpinesStabEnemiesAndTeratomasSoakUpBullets) {
    GameManager& gm = MakeStillRun();
    ObjectPooler& pool = MakePool();
    MakeCreature({0, 0, 0});
    GameObject& teratoma = Skill("Teratomas/Teratoma0");
    teratoma.transform.localPosition = {1, 0, 0};
    teratoma.SetActive(true);
    GameObject* bullet = pool.GetPooledProjectile0();
    // The bullet is made unguided and put on the teratoma before it is shown, so it begins in
    // contact and cannot steer towards the creature.
    bullet->GetComponent<Projectile>()->guided = false;
    bullet->transform.SetPosition(teratoma.transform.position());
    bullet->SetActive(true);
    const float health = gm.currentHealth;
    Step(2);
    // A pooled bullet is switched off and not destroyed, so activeSelf is what tells that it was
    // used up.
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(gm.currentHealth, health);

    GameObject& spine = Skill("OrbitSpines/Spine0");
    spine.transform.localPosition = {-1, 0, 0};
    spine.SetActive(true);
    Enemy& enemy = MakeEnemy(spine.transform.position() + Vec3{0, 0.2f, 0}, 3);
    Step(2);
    EXPECT_EQ(enemy.hp, 2);
}

// ---- magnet and horn -----------------------------------------------------------------------

TEST_F(CompanionWorld, TheMagnetPullsCoinsAndMeatButNotEnemies) {
    MakeStillRun();
    ObjectPooler& pool = MakePool();
    Player& p = MakeCreature({0, 0, 0});
    GameObject* coin = pool.GetPooledCoin();
    // Placed beyond the creature's own reach, as the first half second proves; only the magnet can
    // account for the coin being eaten later.
    coin->transform.SetPosition({1.3f, 0.2f, 0});
    coin->SetActive(true);
    Enemy& enemy = MakeEnemy({-1.3f, 0, 0}, 3);
    enemy.transform().SetPosition({0, 1.45f, 0});
    StepSeconds(0.5);
    EXPECT_TRUE(coin->activeSelf());  // no magnet yet: it stays
    EXPECT_NEAR(coin->transform.position().x, 1.3f, 1e-4f);
    Skill("Magnet").SetActive(true);
    const double gold = p.sumOfGoldThisRound;
    StepSeconds(0.5);
    EXPECT_FALSE(coin->activeSelf());  // pulled in and eaten
    EXPECT_EQ(p.sumOfGoldThisRound - gold, 1.0);
    EXPECT_NEAR(enemy.transform().position().y, 1.45f, 1e-4f);
    // A coin taken from the pool again does not keep the pull of its last life.
    Skill("Magnet").SetActive(false);
    // The same coin object is shown again with the magnet off. If it still carried the earlier
    // pull, x would move away from 5.
    coin->transform.SetPosition({5, 0, 0});
    coin->SetActive(true);
    StepSeconds(0.3);
    EXPECT_NEAR(coin->transform.position().x, 5, 1e-4f);
}

TEST_F(CompanionWorld, EachHornKnocksBackButLeavesAGrabbedEnemyAlone) {
    MakeStillRun();
    MakeCreature({0, 0, 0});
    for (int level = 0; level < 3; ++level) {
        GameObject& horn = Skill(("Unicorn/Horn" + std::to_string(level)).c_str());
        horn.SetActive(true);
        // Small and inside the horn's trigger, out of the creature's own reach.
        const Vec2 offset = horn.GetComponent<CircleCollider2D>()->offset;
        const Vec3 tip = horn.transform.TransformPoint({offset.x, offset.y, 0});
        Enemy& enemy = MakeEnemy(tip, 3, 0.1f);
        Enemy& grabbed = MakeEnemy(tip, 3, 0.1f);
        grabbed.eattenInstantly = true;
        Step(2);
        EXPECT_EQ(enemy.hp, 2) << level;
        EXPECT_EQ(grabbed.hp, 3) << level;
        horn.SetActive(false);
        engine->Destroy(enemy.gameObject());
        engine->Destroy(grabbed.gameObject());
        StepSeconds(1);
    }
}

// An enemy the creature charges head on, a little high, level or a little low, meets each horn
// before the creature's own body: the horn strikes first.
TEST_F(CompanionWorld, EachHornStrikesWhatTheCreatureChargesBeforeTheBodyMeetsIt) {
    MakeStillRun();
    Player& creature = MakeCreature({0, 0, 0});
    const CircleCollider2D& bodyCircle = *creature.GetComponent<CircleCollider2D>();
    const Vec3 scale = creature.transform().lossyScale();
    const Vec2 body = creature.transform().position().xy() + bodyCircle.offset * scale.x;
    const float bodyReach = bodyCircle.radius * std::fabs(scale.x) + 0.4f;
    for (int level = 0; level < 3; ++level) {
        GameObject& horn = Skill(("Unicorn/Horn" + std::to_string(level)).c_str());
        horn.SetActive(true);
        for (float dy : {-0.3f, 0.0f, 0.3f}) {
            Enemy& enemy = MakeEnemy({4, body.y + dy, 0}, 3, 0.4f);
            // Coming at 6 units a second, as the floor scrolls at the start.
            float struckAt = -1;
            for (int f = 0; f < 120 && struckAt < 0; ++f) {
                Vec3 p = enemy.transform().position();
                enemy.transform().SetPosition({p.x - 0.1f, body.y + dy, 0});
                Step();
                if (enemy.hp < 3) struckAt = Distance(enemy.transform().position().xy(), body);
            }
            EXPECT_GT(struckAt, bodyReach + 0.1f)
                << "horn " << level << ", " << dy << " off the body's centre";
            engine->Destroy(enemy.gameObject());
            Step();
        }
        horn.SetActive(false);
    }
}

}  // namespace
}  // namespace qv::testing
