// The motion of the game's own templates: the creature's idle bob and bite squash, the enemies'
// walk, run-away and recoil cycles, played by the real data at the fixed step.
#include <gtest/gtest.h>

#include "platform/draw/Animator.h"
#include "platform/draw/SpriteRenderer.h"
#include "player/Player.h"
#include "support/WorldFixture.h"
#include "world/Edible.h"
#include "world/Enemy.h"

namespace qv::testing {
namespace {

class Animation : public WorldFixture {
  protected:
    GameObject* MakeCreature() { return engine->Instantiate("PlayerCreature", {-5, 0, 0}); }
    static Animator& AnimatorOf(GameObject* go, const char* path) {
        return *go->transform.Find(path)->GetComponent<Animator>();
    }
    static Transform& Part(GameObject* go, const char* path) { return go->transform.Find(path)->transform; }
    // A bite that makes the creature chew (coins do not).
    static Edible Bite() {
        Edible e;
        e.recoverHealthAmount = 1;
        return e;
    }
};

TEST_F(Animation, IdleBobReturnsExactlyToItsStartAfterManyCycles) {
    MakeStillRun();
    GameObject* creature = MakeCreature();
    Animator& body = AnimatorOf(creature, "Body");
    const AnimationClip* idle = body.FindClip("Idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(idle->loop);
    Step();
    const Vec3 bodyStart = Part(creature, "Body").localPosition;
    const Vec3 shadowStart = Part(creature, "Shadow").localScale;
    float highest = bodyStart.y, lowest = bodyStart.y;
    // Fifty loops at the fixed step: the phase must come back to where it began.
    const int frames = static_cast<int>(std::lround(idle->length * 60)) * 50;
    for (int i = 0; i < frames; ++i) {
        Step();
        highest = std::max(highest, Part(creature, "Body").localPosition.y);
        lowest = std::min(lowest, Part(creature, "Body").localPosition.y);
    }
    EXPECT_NEAR(Part(creature, "Body").localPosition.y, bodyStart.y, 1e-3);
    EXPECT_NEAR(Part(creature, "Shadow").localScale.x, shadowStart.x, 1e-3);
    EXPECT_NEAR(Part(creature, "Body").localPosition.x, 0, 1e-6) << "the bob moves the body sideways";
    EXPECT_GT(highest - lowest, 0.03f) << "the body does not bob";
    EXPECT_LT(highest, 0.2f);
    EXPECT_GE(lowest, -1e-4f) << "the bob sinks below the body's rest height";
    // The shadow shrinks while the body is up: both play the same loop in step.
    EXPECT_EQ(AnimatorOf(creature, "Shadow").clipTime(), body.clipTime());
    EXPECT_EQ(creature->transform.position().y, 0) << "the animation moved the object the player steers";
}

TEST_F(Animation, IdleBobDoesNotFightTheCreatureRising) {
    MakeStillRun();
    GameObject* creature = MakeCreature();
    GameManager::gameStart = true;
    engine->SetPointerHeld(true);
    StepSeconds(0.3);
    // 6.5 units a second, whatever the body does (within a frame of when the input arrives).
    EXPECT_NEAR(creature->transform.position().y, 6.5f * 0.3f, 6.5f / 60 + 1e-3f);
    GameManager::gameStart = false;
}

TEST_F(Animation, EatingSquashesShowsTheEatingFaceThenReturnsToIdle) {
    MakeStillRun();
    GameObject* creature = MakeCreature();
    Player& player = *creature->GetComponent<Player>();
    Animator& body = AnimatorOf(creature, "Body");
    Animator& shadow = AnimatorOf(creature, "Shadow");
    StepSeconds(0.5);  // somewhere in the bob
    Edible bite = Bite();
    player.Eat(bite);
    Step();
    EXPECT_EQ(body.currentClip(), "Eat");
    EXPECT_EQ(shadow.currentClip(), "Eat");
    EXPECT_EQ(creature->transform.Find("Body/Face")->GetComponent<SpriteRenderer>()->sprite.name,
              "creature_face_eat");
    float widest = 0;
    for (int i = 0; i < 10; ++i) {
        widest = std::max(widest, Part(creature, "Body").localScale.x);
        Step();
    }
    EXPECT_GT(widest, 1.1f) << "no squash";
    StepSeconds(0.5);
    EXPECT_EQ(body.currentClip(), "Idle");
    EXPECT_EQ(shadow.currentClip(), "Idle");
    EXPECT_EQ(body.clipTime(), shadow.clipTime()) << "body and shadow left the bite out of step";
    EXPECT_NEAR(Part(creature, "Body").localScale.x, 1, 1e-4);
    EXPECT_NEAR(Part(creature, "Body").localScale.y, 1, 1e-4);
    EXPECT_EQ(creature->transform.Find("Body/Face")->GetComponent<SpriteRenderer>()->sprite.name,
              "creature_face_idle");
}

TEST_F(Animation, AnotherBiteRestartsTheSquashAndCoinsDoNotChew) {
    MakeStillRun();
    GameObject* creature = MakeCreature();
    Player& player = *creature->GetComponent<Player>();
    Animator& body = AnimatorOf(creature, "Body");
    Step();
    Edible coin;
    coin.notEatable = true;
    coin.dropGold = 1;
    player.Eat(coin);
    Step();
    EXPECT_EQ(body.currentClip(), "Idle");
    Edible bite = Bite();
    player.Eat(bite);
    StepSeconds(0.2);
    player.Eat(bite);
    Step();
    EXPECT_EQ(body.currentClip(), "Eat");
    EXPECT_LT(body.clipTime(), 0.05f);
}

// Every enemy kind: the walk and run-away cycles loop back onto their start, and a hit plays the
// recoil and comes back to the clip the enemy moves with.
TEST_F(Animation, EnemyCyclesLoopAndTheRecoilReturnsHome) {
    MakeStillRun();
    struct Case {
        const char* enemy;
        const char* home;
    } cases[] = {{"NormalEnemy00", "Idle"},
                 {"FatEnemy00", "Idle"},
                 {"GiantEnemy0", "Idle"},
                 {"DogEnemy0", "Idle"},
                 {"DogEnemy1", "Walk"}};
    for (const auto& c : cases) {
        GameObject* go = engine->Instantiate(c.enemy, {4, 0, 0});
        Animator& anim = AnimatorOf(go, "Body");
        for (const char* name : {"Idle", "Walk", "Runaway"}) {
            const AnimationClip* clip = anim.FindClip(name);
            ASSERT_NE(clip, nullptr) << c.enemy << " " << name;
            EXPECT_TRUE(clip->loop) << c.enemy << " " << name;
            anim.Play(name);
            const Vec3 p0 = Part(go, "Body").localPosition;
            const float r0 = Part(go, "Body").localEulerAngles.z;
            float maxTilt = 0;
            for (int i = 0; i < 40; ++i) {
                anim.Advance(clip->length / 8);
                maxTilt = std::max(maxTilt, std::abs(Part(go, "Body").localEulerAngles.z));
            }
            EXPECT_NEAR(Part(go, "Body").localPosition.y, p0.y, 1e-4) << c.enemy << " " << name;
            EXPECT_NEAR(Part(go, "Body").localEulerAngles.z, r0, 1e-3) << c.enemy << " " << name;
            if (std::string(name) != "Idle") {
                EXPECT_GT(maxTilt, 1) << c.enemy << " " << name << " does not rock";
            }
        }
        anim.Play(c.home);
        anim.SetTrigger("Hit");
        anim.Advance(0.05f);
        EXPECT_EQ(anim.currentClip(), "Recoil") << c.enemy;
        EXPECT_LT(Part(go, "Body").localEulerAngles.z, -5) << c.enemy << " does not tip back";
        anim.Advance(0.5f);
        anim.Advance(0.01f);
        EXPECT_EQ(anim.currentClip(), c.home) << c.enemy;
        EXPECT_NEAR(Part(go, "Body").localEulerAngles.z, 0, 0.5f) << c.enemy << " stays tipped";
        engine->Destroy(go);
        Step();
    }
}

// While it is pushed back an enemy's animation stands still (speed 0) on the tipped recoil pose;
// after the knockback it rights itself and goes home.
TEST_F(Animation, AKnockedBackEnemyHoldsItsRecoilPoseStill) {
    MakeStillRun();
    MakeSound();
    GameObject* go = engine->Instantiate("NormalEnemy05", {4, 0, 0});  // armed: keeps standing
    Enemy& enemy = *go->GetComponent<Enemy>();
    enemy.hp = 3;
    Step();
    GameObject* hitter = MakeToucher("Hitter", "Untagged", {3, 0, 0});
    enemy.ExcuteDamagedAndKnockback(10, hitter->transform, false);
    StepSeconds(0.1);
    Animator& anim = AnimatorOf(go, "Body");
    EXPECT_EQ(anim.currentClip(), "Recoil");
    EXPECT_EQ(anim.speed, 0);
    const float tilt = Part(go, "Body").localEulerAngles.z;
    EXPECT_LT(tilt, -5) << "the held pose is tipped back";
    StepSeconds(0.3);
    EXPECT_EQ(Part(go, "Body").localEulerAngles.z, tilt) << "the pose stands still during the knockback";
    StepSeconds(1);
    EXPECT_EQ(anim.speed, 1);
    EXPECT_EQ(anim.currentClip(), "Idle");
    EXPECT_NEAR(Part(go, "Body").localEulerAngles.z, 0, 0.5f);
}

}  // namespace
}  // namespace qv::testing
