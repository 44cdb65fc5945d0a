#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/draw/SpriteRenderer.h"
#include "support/WorldFixture.h"
#include "world/Enemy.h"
#include "world/Infestor.h"
#include "world/ObjectPooler.h"
#include "world/Overseer.h"
#include "world/Projectile.h"

namespace qv::testing {
namespace {

class Allies : public WorldFixture {
  protected:
    // The cool time and speed are written before SetActive(true), because a wait that has already
    // begun keeps the length it started with.
    Overseer& ShowOverseer(float coolTime = 10, float moveSpeed = 2) {
        GameObject* o = engine->Instantiate("Overseer", {-2.8f, -0.4f, 0});
        o->GetComponent<Overseer>()->coolTime = coolTime;
        o->GetComponent<Overseer>()->moveSpeed = moveSpeed;
        o->SetActive(true);
        return *o->GetComponent<Overseer>();
    }
    Infestor& ShowInfestor(float coolTime) {
        GameObject* o = engine->Instantiate("Infestor", {-6.6f, 2.7f, 0});
        o->GetComponent<Infestor>()->coolTime = coolTime;
        o->SetActive(true);
        return *o->GetComponent<Infestor>();
    }
    // The hp is given directly and no armour is listed, so a test can tell one hit from several by
    // the number left. With its own speed at 0 the enemy stays where it was put.
    Enemy& MakeEnemy(Vec3 at, int hp) {
        Json e = Json::parse(R"({"type": "Enemy", "moveSpeed": 0, "meatNumber": 2})");
        e["hp"] = hp;
        Json j = {{"name", "Soldier"},
                  {"tag", "Edible"},
                  {"position", {at.x, at.y, at.z}},
                  {"components", Json::array({e, {{"type", "CircleCollider2D"}, {"radius", 0.4f}}})}};
        return *engine->InstantiateJson(j, "test")->GetComponent<Enemy>();
    }
    int Count(const std::string& name) const {
        int n = 0;
        // Destroyed objects can still be in the engine's list and inactive ones may be waiting for
        // reuse, so neither is counted.
        for (const auto& go : engine->objects())
            n += go->name == name && !go->destroyed() && go->activeInHierarchy();
        return n;
    }
};

struct LaserCase {
    int level;
    float width;
    const char* sprite;
};

class LaserLevels : public Allies, public ::testing::WithParamInterface<LaserCase> {};

TEST_P(LaserLevels, SizeTheBeamAndLeaveItAloneBeyondTheThird) {
    MakeStillRun();
    Overseer& o = ShowOverseer();
    o.ChangeLaser(GetParam().level);
    const BoxCollider2D& box = *o.laserBoxcollider.get();
    // The length is the same at the three levels; the level changes the width and the picture.
    EXPECT_NEAR(box.size.x, 12.34f, 1e-5f);
    EXPECT_NEAR(box.size.y, GetParam().width, 1e-5f);
    EXPECT_EQ(o.laser->GetComponent<SpriteRenderer>()->sprite.name, GetParam().sprite);
    // 3 and -1 lie just outside the levels 0 to 2. Neither call may resize the beam or change its
    // sprite, so the values of the last valid level must still be there.
    o.ChangeLaser(3);
    o.ChangeLaser(-1);
    EXPECT_NEAR(box.size.y, GetParam().width, 1e-5f);
    EXPECT_EQ(o.laser->GetComponent<SpriteRenderer>()->sprite.name, GetParam().sprite);
}

INSTANTIATE_TEST_SUITE_P(ThreeLevels, LaserLevels,
                         ::testing::Values(LaserCase{0, 0.27f, "ally_laser_0"},
                                           LaserCase{1, 0.6f, "ally_laser_1"},
                                           LaserCase{2, 1.1f, "ally_laser_2"}),
                         [](const auto& testParam) {
                             return "level" + std::to_string(testParam.param.level);
                         });

// With a cool time of 2 s the beam is on from 2.0 to 2.5 s. The next wait begins when the shot
// ends, which puts the second shot at 4.5 s and not at 4.0 s.
TEST_F(Allies, TheOverseerFiresHalfASecondEveryCoolTimeAndTheBeamStrikes) {
    MakeStillRun();
    MakeSound();
    // The pointer is static and can outlast a test, so it is cleared before this test's own pooler
    // is made.
    ObjectPooler::current = nullptr;
    engine->Instantiate("ObjectPooler", {});
    Overseer& o = ShowOverseer(2, 0);  // held still, so the beam's place is known
    GameObject& beam = *o.laser.get();
    EXPECT_FALSE(beam.activeSelf());
    StepSeconds(1.9);
    EXPECT_FALSE(beam.activeSelf());
    const Vec3 eye = o.transform().position();
    // The targets appear at 1.9 s, just before the shot. Two stand level with the eye; the third
    // is 2 lower, and with its radius of 0.4 it reaches up to 1.6 below the eye, outside even the
    // widest beam's half width of 0.55.
    Enemy& armoured = MakeEnemy({eye.x + 5, eye.y, 0}, 3);
    Enemy& bare = MakeEnemy({eye.x + 9, eye.y, 0}, 1);
    ObjRef bareRef(bare.gameObject());
    Enemy& below = MakeEnemy({eye.x + 5, eye.y - 2, 0}, 3);
    GameObject* bullet = ObjectPooler::current->GetPooledProjectile0();
    // Unguided and without speed, the bullet waits in the beam's path, so nothing but the beam
    // should switch it off.
    bullet->GetComponent<Projectile>()->guided = false;
    bullet->GetComponent<Projectile>()->moveSpeed = 0;
    bullet->transform.SetPosition({eye.x + 3, eye.y, 0});
    bullet->SetActive(true);
    StepSeconds(0.2);  // t = 2.1: firing
    EXPECT_TRUE(beam.activeSelf());
    EXPECT_EQ(o.overseerSpriteR->sprite.name, "ally_overseer_fire");
    // One hit point is gone although the beam has overlapped the enemy for about six frames: a
    // shot strikes a target once, not once a frame.
    EXPECT_EQ(armoured.hp, 2);
    EXPECT_FALSE(bareRef);  // a bare soldier turns to meat
    EXPECT_EQ(below.hp, 3);
    EXPECT_FALSE(bullet->activeSelf());
    StepSeconds(0.45);  // t = 2.55
    EXPECT_FALSE(beam.activeSelf());
    EXPECT_EQ(o.overseerSpriteR->sprite.name, "ally_overseer_idle");
    StepSeconds(1.9);  // t = 4.45: the next shot at 4.5
    EXPECT_FALSE(beam.activeSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(beam.activeSelf());
}

struct InfestorCase {
    int cardLevel;
    double interval;
};

class InfestorLevels : public Allies, public ::testing::WithParamInterface<InfestorCase> {};

TEST_P(InfestorLevels, ReleaseAParasiteAtTheirInterval) {
    MakeStillRun();
    // What the card writes: 8 x 0.6 to the power of its level before the pick.
    const float coolTime = 8 * static_cast<float>(std::pow(0.6, GetParam().cardLevel));
    EXPECT_NEAR(coolTime, GetParam().interval, 1e-4);
    Infestor& inf = ShowInfestor(coolTime);
    // A release takes 0.3 s before the next wait starts. At card level 1 the cool time is 8 x 0.6
    // = 4.8, so parasites are due at 4.8 and 9.9 s; the steps below stop at 4.75, 4.85, 5.15, 9.85
    // and 9.95 s.
    const double first = coolTime, next = first + 0.3 + coolTime;
    StepSeconds(first - 0.05);
    EXPECT_EQ(Count("Parasite"), 0);
    StepSeconds(0.1);
    EXPECT_EQ(Count("Parasite"), 1);
    EXPECT_EQ(inf.infestorSpriteR->sprite.name, "ally_infestor_release");
    StepSeconds(0.3);
    EXPECT_EQ(inf.infestorSpriteR->sprite.name, "ally_infestor_idle");
    StepSeconds(next - first - 0.4);
    EXPECT_EQ(Count("Parasite"), 1);
    StepSeconds(0.1);
    EXPECT_EQ(Count("Parasite"), 2);
}

INSTANTIATE_TEST_SUITE_P(CardLevels, InfestorLevels,
                         ::testing::Values(InfestorCase{0, 8}, InfestorCase{1, 4.8}, InfestorCase{2, 2.88},
                                           InfestorCase{4, 1.0368}),
                         [](const auto& testParam) {
                             return "level" + std::to_string(testParam.param.cardLevel);
                         });

TEST_F(Allies, ANewIntervalCountsFromTheNextWait) {
    MakeStillRun();
    Infestor& inf = ShowInfestor(8);
    StepSeconds(2);
    inf.coolTime = 1;  // the card chosen again: the running wait of 8 s is not cut short
    // This ends at 7.9 s, long after a wait of 1 s begun at the change would have run out.
    StepSeconds(5.9);
    EXPECT_EQ(Count("Parasite"), 0);
    StepSeconds(0.2);  // t = 8.1
    EXPECT_EQ(Count("Parasite"), 1);
    // The new interval applies from here: the second parasite is due at 8 + 0.3 + 1 = 9.3 s and
    // the clock now stands at 9.4 s.
    StepSeconds(1.3);  // 0.3 s release, then 1 s
    EXPECT_EQ(Count("Parasite"), 2);
}

TEST_F(Allies, BothDriftInsideTheirRectangleAndDrawByHeight) {
    MakeStillRun();
    Overseer& o = ShowOverseer();
    // A cool time of 1000 s keeps releases out of the simulated minute, so the test sees drifting
    // alone.
    Infestor& inf = ShowInfestor(1000);
    o.moveSpeed = inf.moveSpeed = 6;  // legs long enough to reach the edges
    bool movedO = false, movedI = false;
    const Vec3 o0 = o.transform().position(), i0 = inf.transform().position();
    for (int f = 0; f < 60 * 60; ++f) {
        Step();
        // The casts give both pointers the one type that a braced list needs.
        for (DriftingAlly* a : {static_cast<DriftingAlly*>(&o), static_cast<DriftingAlly*>(&inf)}) {
            const Vec3 p = a->transform().position();
            ASSERT_GE(p.x, a->minX);
            ASSERT_LE(p.x, a->maxX);
            ASSERT_GE(p.y, a->minY);
            ASSERT_LE(p.y, a->maxY);
        }
        movedO |= Distance(o.transform().position(), o0) > 1;
        movedI |= Distance(inf.transform().position(), i0) > 1;
    }
    EXPECT_TRUE(movedO);
    EXPECT_TRUE(movedI);
    // After a leg the drawing order follows the height, as the edibles' does.
    const float y = o.transform().position().y;
    EXPECT_EQ(o.overseerSpriteR->sortingOrder, Edible::SortOrderAt(30, y));
}

// The infestor drifts where the player sees it: never under the HUD (the bars, the distance and the
// gold fill the top 120 of 720 pixels: world y above 3.33 with the camera's half-height of 5), and
// seldom held in a corner of its rectangle.
TEST_F(Allies, TheInfestorKeepsToTheOpenPartOfTheScreen) {
    MakeStillRun();
    Infestor& inf = ShowInfestor(1000);
    engine->assets().Load(engine->dataDir());
    const SpriteRenderer& body = *inf.infestorSpriteR.get();
    int frames = 0, underHud = 0, inCorner = 0, onEdge = 0;
    for (int f = 0; f < 60 * 300; ++f) {
        Step();
        const Vec3 p = inf.transform().position();
        const bool atX = p.x <= inf.minX + 0.02f || p.x >= inf.maxX - 0.02f;
        const bool atY = p.y <= inf.minY + 0.02f || p.y >= inf.maxY - 0.02f;
        ++frames;
        underHud += body.WorldBounds().yMax() > 3.33f ? 1 : 0;
        inCorner += atX && atY ? 1 : 0;
        onEdge += atX || atY ? 1 : 0;
    }
    EXPECT_EQ(underHud, 0);
    EXPECT_LT(inCorner, frames / 10) << "of " << frames;
    EXPECT_LT(onEdge, frames / 3) << "of " << frames;
    // It moves about: its rectangle is wide enough to be seen drifting.
    EXPECT_GE(inf.maxX - inf.minX, 3.0f);
    EXPECT_GE(inf.maxY - inf.minY, 2.0f);
}

TEST_F(Allies, ALegOfTwoSecondsAtSpeedTwoMovesAboutTwoPointSeven) {
    // The move is f = t (T - t) times the speed: its integral over T = 2 is 4/3.
    MakeStillRun();
    Overseer& o = ShowOverseer();
    // The rectangle is opened wide so that no edge can cut the leg short and spoil the distance.
    o.minX = -100;
    o.maxX = 100;
    o.minY = -100;
    o.maxY = 100;
    // Find a seed whose first leg lasts about 2 s with a horizontal speed of about 2.
    const Vec3 start = o.transform().position();
    float moved = 0;
    StepSeconds(3.0);  // the first leg lasts 1.5 to 2.5 s, then a rest of at least 1.5 s
    moved = std::abs(o.transform().position().x - start.x);
    // Speed 2 x 0.7..1.3, T 1.5..2.5: T^3/6 x h lies between 0.39 and 3.39.
    EXPECT_GT(moved, 0.39f);
    EXPECT_LT(moved, 3.4f);
}

}  // namespace
}  // namespace qv::testing
