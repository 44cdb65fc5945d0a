/*
 * Runs the creature's behaviour in a small simulated world and checks what comes out: position,
 * health, experience, gold, face sprite, sounds and projectile counts. A test sets up a run,
 * spawns the creature, sets flags on the game manager, then either calls the player directly or
 * puts objects in its way and advances frames so that contacts and timed loops do the work.
 * Modifiers and states live on the game manager, while gold goes to a profile singleton and the
 * start flag and scroll speed are statics. Table-driven tests therefore destroy their objects and
 * put changed statics back before the next case.
 */
#include "player/Player.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/draw/SpriteRenderer.h"
#include "support/WorldFixture.h"
#include "world/Edible.h"
#include "world/Enemy.h"
#include "world/ObjectPooler.h"

namespace qv::testing {
namespace {

// Holds the builders shared by the tests below. The objects they return belong to the engine, so a
// test that expects one to be destroyed keeps it in an ObjRef, which tests false once the object
// is gone, rather than in a raw pointer.
class Creature : public WorldFixture {
  protected:
    // The creature as the game scene has it, at x = -5.
    Player& MakeCreature(Vec3 at = {-5, 0, 0}) {
        GameObject* go = engine->Instantiate("PlayerCreature", at);
        return *go->GetComponent<Player>();
    }
    // An edible that is not an enemy (a rocket or tank would be one).
    GameObject* MakePlainEdible(Vec3 at) {
        Json j = Json::parse(R"({"name": "Snack", "tag": "Edible", "components": [
            {"type": "Edible", "moveSpeed": 0, "recoverHealthAmount": 5, "increaseExpAmount": 1, "dropGold": 2},
            {"type": "CircleCollider2D", "radius": 0.3}]})");
        // The raw string can't carry the argument, so the position is added after parsing.
        j["position"] = {at.x, at.y, at.z};
        return engine->InstantiateJson(j, "test");
    }
    // Builds an enemy with harmless defaults. The JSON object in fields is merged over them, so a
    // key given there replaces the default and a new one such as hp is added. The child named
    // Shadow is what the "./Shadow" path refers to.
    GameObject* MakeEnemy(Vec3 at, const char* fields) {
        Json e = Json::parse(R"({"type": "Enemy", "moveSpeed": 0, "shadow": "./Shadow",
                                 "recoverHealthAmount": 5, "increaseExpAmount": 1, "dropGold": 1})");
        // Must come before e is copied into the components array below, or the overrides would be
        // lost.
        e.update(Json::parse(fields));
        Json j = {{"name", "Soldier"},
                  {"tag", "Edible"},
                  {"position", {at.x, at.y, at.z}},
                  {"components", Json::array({e, {{"type", "CircleCollider2D"}, {"radius", 0.5}}})},
                  {"children", Json::array({{{"name", "Shadow"}}})}};
        return engine->InstantiateJson(j, "test");
    }
    int CountNamed(const std::string& name) const {
        int n = 0;
        // The name must match exactly. Objects already marked destroyed can still be in the list
        // and are left out, but inactive ones count.
        for (const auto& go : engine->objects()) n += go->name == name && !go->destroyed();
        return n;
    }
};

// ---- vertical control ------------------------------------------------------------------------

TEST_F(Creature, FollowsThePointerInsideItsBandOnlyDuringTheRun) {
    // In 0.2 s the creature moves 1.3 units, which is 6.5 units per second either way. The
    // one-second cases would overshoot without the band: 2.9 + 6.5 = 9.4 is held at 3, and -2.3 -
    // 6.5 = -8.8 is held at -2.4.
    struct Case {
        const char* what;
        bool held, started, over;
        float startY, seconds, wantY;
    } cases[] = {
        {"rises", true, true, false, 0, 0.2f, 1.3f},
        {"sinks", false, true, false, 0, 0.2f, -1.3f},
        {"held at the top", true, true, false, 2.9f, 1, 3},
        {"released at the bottom", false, true, false, -2.3f, 1, -2.4f},
        {"before the start", true, false, false, 0, 0.5f, 0},
        {"after the end", true, true, true, 0, 0.5f, 0},
    };
    for (const auto& c : cases) {
        GameManager& gm = MakeStillRun();
        // Constructor defaults, not the scene's band.
        GameObject* go = engine->InstantiateJson(Json{{"name", "Player"},
                                                      {"tag", "Player"},
                                                      {"position", {-5, c.startY, 0}},
                                                      {"components", Json::array({{{"type", "Player"}}})}},
                                                 "test");
        GameManager::gameStart = c.started;
        gm.gameOver = c.over;
        engine->SetPointerHeld(c.held);
        Step();  // the input reaches the next frame
        // The step above may already have moved the creature, so the start height is set again to
        // time the movement from a known point.
        go->transform.SetPosition({-5, c.startY, 0});
        StepSeconds(c.seconds);
        EXPECT_NEAR(go->transform.position().y, c.wantY, 1e-3) << c.what;
        EXPECT_EQ(go->transform.position().x, -5) << c.what;
        engine->Destroy(go);
        engine->Destroy(gm.gameObject());
        // The flag is static and outlives the destroyed manager, so it would leak into later
        // tests.
        GameManager::gameStart = false;
        Step();
    }
}

// ---- eating arithmetic -----------------------------------------------------------------------

TEST_F(Creature, EatAppliesTheRunModifiers) {
    // The expected values follow value * (1 + add) * (1 + mul). Health with add 1 and mul 0.5
    // gains 5 * 2 * 1.5 = 15, giving 115; experience gains 2 * 1.5 * 2 = 6. Gold has one bonus: 1
    // * 1.5 = 1.5, shown as 2 coins, while 1.25 is shown as 1. In the last row 298 + 5 is cut to
    // the maximum of 300.
    struct Case {
        const char* what;
        float recover, exp;
        double gold;
        float addHp, mulHp, addExp, mulExp, goldBonus, startHealth;
        float wantHealth, wantExp;
        double wantGold;      // the run's gold, exact
        double wantCredited;  // what the profile gets: the whole coins the run's shown total grew by
    } cases[] = {
        {"plain", 5, 1, 1, 0, 0, 0, 0, 0, 100, 105, 1, 1, 1},
        {"health bonuses multiply", 5, 1, 1, 1, 0.5f, 0, 0, 0, 100, 115, 1, 1, 1},
        {"evolution bonuses multiply", 5, 2, 1, 0, 0, 0.5f, 1, 0, 100, 105, 6, 1, 1},
        {"gold bonus of one half", 5, 1, 1, 0, 0, 0, 0, 0.5f, 100, 105, 1, 1.5, 2},
        {"gold bonus of a quarter", 5, 1, 1, 0, 0, 0, 0, 0.25f, 100, 105, 1, 1.25, 1},
        {"full health stays full", 5, 1, 1, 0, 0, 0, 0, 0, 298, 300, 1, 1, 1},
    };
    for (const auto& c : cases) {
        GameManager& gm = MakeStillRun();
        Player& p = MakeCreature();
        DataManager& profile = *DataManager::Instance();
        // The profile is a singleton that keeps its gold between cases, so it is set to a known
        // amount each time.
        profile.currentGold = 10;
        gm.maxHealth = 300;
        gm.currentHealth = c.startHealth;
        gm.currentExp = 0;
        gm.increaseAdditionalHp = c.addHp;
        gm.multipleIncreaseAdditionalHp = c.mulHp;
        gm.increaseAdditionalExp = c.addExp;
        gm.multipleIncreaseAdditionalExp = c.mulExp;
        gm.sumOfGetGoldAmount = c.goldBonus;
        // A bare component with no game object is enough here, since Eat is called directly and no
        // contact is involved.
        Edible food;
        food.recoverHealthAmount = c.recover;
        food.increaseExpAmount = c.exp;
        food.dropGold = c.gold;
        p.Eat(food);
        EXPECT_NEAR(gm.currentHealth, c.wantHealth, 1e-4) << c.what;
        EXPECT_NEAR(gm.currentExp, c.wantExp, 1e-4) << c.what;
        EXPECT_DOUBLE_EQ(profile.currentGold, 10 + c.wantCredited) << c.what;
        EXPECT_DOUBLE_EQ(p.sumOfGoldThisRound, c.wantGold) << c.what;
        engine->Destroy(p.gameObject());
        engine->Destroy(gm.gameObject());
        Step();
    }
}

TEST_F(Creature, GoldIsComputedInDoublePrecision) {
    GameManager& gm = MakeStillRun();
    Player& p = MakeCreature();
    DataManager::Instance()->currentGold = 0;
    gm.sumOfGetGoldAmount = 0.5f;
    Edible coin;
    coin.dropGold = 0.1;
    for (int i = 0; i < 3; ++i) p.Eat(coin);
    // Repeats the player's arithmetic in double. The comparison is exact, so the sum below is
    // built by three additions in the same order; 3 * gain could differ in the last bit.
    const double gain = 0.1 * (0.5 + 1.0);
    EXPECT_EQ(p.sumOfGoldThisRound, gain + gain + gain);
    EXPECT_NE(p.sumOfGoldThisRound, static_cast<double>(0.1f * 1.5f * 3)) << "float arithmetic crept in";
    // The profile gets whole coins as the run's shown total reaches them: 0.45 shows 0, 0.6 shows 1.
    EXPECT_EQ(DataManager::Instance()->currentGold, 0);
    // The fourth bite brings the run's total to 0.6, which rounds to the first whole coin.
    p.Eat(coin);
    EXPECT_EQ(DataManager::Instance()->currentGold, 1);
}

TEST_F(Creature, VoodooRaisesMaximumHealthWithEveryHealingBite) {
    GameManager& gm = MakeStillRun();
    Player& p = MakeCreature();
    gm.activateVoodoo = true;
    gm.consumableEternityIncreaseHp = 2;
    gm.maxHealth = 300;
    gm.currentHealth = 300;
    Edible food;
    p.Eat(food);
    EXPECT_FLOAT_EQ(gm.maxHealth, 302);
    // Health started at the old maximum of 300, so reaching 302 shows that it isn't cut to the
    // limit from before the raise.
    EXPECT_FLOAT_EQ(gm.currentHealth, 302);
    food.recoverHealthAmount = 0;  // gold only: no raise
    p.Eat(food);
    EXPECT_FLOAT_EQ(gm.maxHealth, 302);
}

TEST_F(Creature, EatingFaceLastsThreeTenthsAfterTheLastBite) {
    MakeStillRun();
    Player& p = MakeCreature();
    // The reference follows the live renderer, so the later checks see the sprite as it is at that
    // moment.
    SpriteRenderer& face = *p.faceSR;
    Edible food;
    p.Eat(food);
    EXPECT_EQ(face.sprite.name, "creature_face_eat");
    StepSeconds(0.2);
    p.Eat(food);        // a second bite keeps the face up
    StepSeconds(0.25);  // t = 0.45: past the first bite's 0.3 s
    EXPECT_EQ(face.sprite.name, "creature_face_eat");
    // By now 0.5 s have passed since the second bite, well beyond the 0.3 s even with frame
    // rounding.
    StepSeconds(0.25);  // three waits of 0.1 s after the second bite, give or take a frame each
    EXPECT_EQ(face.sprite.name, "creature_face_idle");
    EXPECT_FALSE(Field<bool>(p, "eattingState"));

    Edible coin;
    coin.notEatable = true;
    GameManager& gm = *engine->Find("GameManager")->GetComponent<GameManager>();
    const float exp0 = gm.currentExp;
    p.Eat(coin);
    EXPECT_EQ(face.sprite.name, "creature_face_idle") << "notEatable keeps the face";
    EXPECT_GT(gm.currentExp, exp0) << "but still gives its values";
}

// ---- contacts --------------------------------------------------------------------------------

TEST_F(Creature, PlainEdibleIsRemovedAndEaten) {
    GameManager& gm = MakeStillRun();
    MakeCreature();
    gm.currentHealth = 100;
    // Spawned right on the creature, so a single step is enough for the contact.
    ObjRef snack = MakePlainEdible({-5, 0, 0});
    Step();
    EXPECT_FALSE(snack);
    EXPECT_FLOAT_EQ(gm.currentHealth, 105);
}

TEST_F(Creature, PooledItemsGoBackToTheirPoolWithTheirSounds) {
    GameManager& gm = MakeStillRun();
    MakeSound();
    engine->Instantiate("ObjectPooler", {});
    MakeCreature();
    Step();
    // Leaves room below the maximum, so that the meat's healing is visible in the last check.
    gm.currentHealth = 100;
    ObjectPooler& pool = *ObjectPooler::current;
    const double gold0 = DataManager::Instance()->currentGold;

    // A pooled item is handed out inactive; the test places it first and then activates it. A raw
    // pointer is fine because eating switches the item off instead of destroying it.
    GameObject* coin = pool.GetPooledCoin();
    coin->transform.SetPosition({-5, 0.2f, 0});
    coin->SetActive(true);
    Step();
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(Plays("pickGoldClip"), 1u);
    EXPECT_EQ(Plays("eatMeatClip"), 0u);
    EXPECT_DOUBLE_EQ(DataManager::Instance()->currentGold, gold0 + 1);
    // The pool offers the same object again, which shows that the coin really became free for
    // reuse.
    EXPECT_EQ(pool.GetPooledCoin(), coin);

    GameObject* meat = pool.GetPooledBigMeat();
    meat->transform.SetPosition({-5, -0.2f, 0});
    meat->SetActive(true);
    meat->GetComponent<Edible>()->coin = true;  // both flags: both sounds
    Step();
    EXPECT_FALSE(meat->activeSelf());
    EXPECT_EQ(Plays("eatMeatClip"), 1u);
    // Counts add up over the test: one from the coin and one from the meat.
    EXPECT_EQ(Plays("pickGoldClip"), 2u);
    EXPECT_GT(gm.currentHealth, 100);
}

TEST_F(Creature, ArmouredEnemyIsBumpedBackWithReflectionDamage) {
    GameManager& gm = MakeStillRun();
    MakeSound();
    MakeCreature();
    gm.currentHealth = 200;
    ObjRef enemy = MakeEnemy({-5, 0, 0}, R"({"hp": 3, "reflectionDamagable": true, "reflectionDamage": 10})");
    Step();
    // A fatal check, because the lines below dereference the enemy.
    ASSERT_TRUE(enemy);
    Enemy& e = *enemy->GetComponent<Enemy>();
    EXPECT_EQ(e.hp, 2) << "one hit of the body";
    EXPECT_FALSE(e.isEatten);
    // Being eaten as well would have added the enemy's 5 health and given 195.
    EXPECT_FLOAT_EQ(gm.currentHealth, 200 - 10) << "reflection damage, nothing eaten";
    EXPECT_EQ(Plays("enemyAttackedClip"), 2u) << "the enemy's hit sound and the creature's";
    // The push is spread over several frames, so the position is checked only after some time. The
    // enemy's own moveSpeed is 0.
    StepSeconds(0.3);
    EXPECT_GT(enemy->transform.position().x, -5) << "pushed back to the right";
}

TEST_F(Creature, ArmouredEnemyWithoutReflectionCostsNothing) {
    GameManager& gm = MakeStillRun();
    MakeCreature();
    gm.currentHealth = 200;
    ObjRef enemy = MakeEnemy({-5, 0, 0}, R"({"hp": 3})");
    Step();
    // The enemy would restore 5 health if eaten, so an unchanged 200 rules out both damage and
    // eating.
    EXPECT_FLOAT_EQ(gm.currentHealth, 200);
    EXPECT_EQ(enemy->GetComponent<Enemy>()->hp, 2);
}

// The swallow is an animation: the enemy is flagged on contact, then shrinks and turns, and gives
// its values when it is removed. With two colliders touching it, the flag has to stop a second
// start, which would end at 110 health instead of 105.
TEST_F(Creature, PuffOrBoostSwallowsAnyEnemyOnceInAQuarterSecond) {
    for (bool boost : {true, false}) {
        GameManager& gm = MakeStillRun(R"({"moveSpeed": 0})");  // the world at its normal speed
        MakeSound();
        Player& p = MakeCreature();
        p.gameObject()->AddComponent<CircleCollider2D>()->radius = 0.3f;  // two contacts in one frame
        gm.boostState = boost;
        gm.puffState = !boost;
        gm.currentHealth = 100;
        // The enemy's centre is 0.5 away from the creature's position, less than the 0.5 + 0.3 of
        // its own radius and the added collider's, so that collider touches it too.
        ObjRef enemy = MakeEnemy({-4.6f, 0.3f, 0}, R"({"hp": 3})");
        Step();
        ASSERT_TRUE(enemy);
        Enemy& e = *enemy->GetComponent<Enemy>();
        EXPECT_TRUE(e.isEatten);
        EXPECT_EQ(e.hp, 3) << "not hit";
        EXPECT_FALSE(enemy->transform.Find("Shadow")->activeSelf());
        EXPECT_FLOAT_EQ(gm.currentHealth, 100) << "values come at the end of the swallow";
        // At 60 frames a second, 8 frames are about 0.13 s, in the middle of the swallow. The 10
        // that follow bring it to 0.3 s, past the quarter second.
        Step(8);
        ASSERT_TRUE(enemy);
        EXPECT_LT(enemy->transform.localScale.x, 1);
        EXPECT_NE(enemy->transform.localEulerAngles.z, 0);
        Step(10);
        EXPECT_FALSE(enemy);
        EXPECT_FLOAT_EQ(gm.currentHealth, 105) << "eaten exactly once";
        EXPECT_EQ(Plays("eatMeatClip"), 1u);
        engine->Destroy(p.gameObject());
        engine->Destroy(gm.gameObject());
        // A new sound manager is made for the next round, so its play counts don't include this
        // one's.
        engine->Destroy(engine->Find("SoundManager"));
        Step();
    }
}

TEST_F(Creature, WeakEnemyIsSwallowedOutsideBoost) {
    GameManager& gm = MakeStillRun(R"({"moveSpeed": 0})");
    MakeCreature();
    gm.currentHealth = 100;
    // With 1 hp left the body's hit would finish it, so it is swallowed although neither boost nor
    // puff is on.
    ObjRef enemy = MakeEnemy({-5, 0, 0}, R"({"hp": 1})");
    Step();
    EXPECT_TRUE(enemy->GetComponent<Enemy>()->isEatten);
    StepSeconds(0.5);
    EXPECT_FALSE(enemy);
    EXPECT_FLOAT_EQ(gm.currentHealth, 105);
}

// The counterpart of the swallow tests: here the enemy is gone and its 5 health credited within
// the contact frame, with no swallow sound.
TEST_F(Creature, EnemyEatenAtOnceWhenGrabbedOrWhenTheWorldRunsFast) {
    struct Case {
        const char* what;
        bool grabbed;
        float scroll;
    } cases[] = {{"grabbed by the tongue", true, 0}, {"boost at boost speed", false, 50}};
    for (const auto& c : cases) {
        GameManager& gm = MakeStillRun(R"({"moveSpeed": 0})");
        MakeSound();
        Player& p = MakeCreature();
        gm.boostState = !c.grabbed;
        gm.currentHealth = 100;
        // Placed so that the frame's scroll brings it onto the creature.
        // The tongue leaves a grabbed enemy with 1 hp; a boost eats whatever the hp.
        ObjRef enemy = MakeEnemy({-5 + c.scroll / 60, 0, 0}, c.grabbed ? R"({"hp": 1})" : R"({"hp": 3})");
        enemy->GetComponent<Enemy>()->eattenInstantly = c.grabbed;
        // The boost case scrolls at 50 units per second, or 50 / 60 = 0.833 per frame. The enemy
        // starts that far to the right, at about -4.167, and reaches -5 in the single step. The
        // grabbed case has no scroll and starts on the creature.
        GameManager::playerMoveSpeed = c.scroll;
        Step();
        EXPECT_FALSE(enemy) << c.what;
        EXPECT_FLOAT_EQ(gm.currentHealth, 105) << c.what;
        EXPECT_EQ(Plays("eatMeatClip"), 0u) << c.what << ": no swallow";
        // Static like the start flag, so it is cleared before the next case creates its world.
        GameManager::playerMoveSpeed = 0;
        // The checks above don't end the test when they fail, so a surviving enemy is removed here
        // to keep it out of the next case.
        if (enemy) engine->Destroy(enemy.get());
        engine->Destroy(p.gameObject());
        engine->Destroy(gm.gameObject());
        engine->Destroy(engine->Find("SoundManager"));
        Step();
    }
}

// ---- firing loops ----------------------------------------------------------------------------

TEST_F(Creature, HedgehogLoopFiresAtOnceAndIsReplacedByANewLevel) {
    MakeStillRun();
    MakeSound();
    Player& p = MakeCreature();
    p.StartShootHedgehogProjectile(2);
    EXPECT_EQ(CountNamed("HedgehogProjectile"), 2);
    EXPECT_EQ(Plays("playerShootClip"), 1u);
    StepSeconds(1);
    p.StartShootHedgehogProjectile(3);  // level up: the new volley comes at once
    EXPECT_EQ(CountNamed("HedgehogProjectile"), 5);
    StepSeconds(3.0);  // t = 4: the old loop would have fired at 3.5
    EXPECT_EQ(CountNamed("HedgehogProjectile"), 5);
    // The second loop started at 1 s and has the same 3.5 s period, so it fires at 4.5 s. The
    // count goes 2, 5, 8 as the volleys stay in the world.
    StepSeconds(0.6);  // t = 4.6: the new loop's second volley
    EXPECT_EQ(CountNamed("HedgehogProjectile"), 8);
    // One sound per volley, not per projectile: the first loop's single volley and two from its
    // replacement.
    EXPECT_EQ(Plays("playerShootClip"), 3u);
}

TEST_F(Creature, ScarabVolleyOnceBegunCompletesThroughABoost) {
    GameManager& gm = MakeStillRun();
    Player& p = MakeCreature();
    // The volley is spread over time: the first projectile comes with the call and the others
    // follow, so the boost set at 0.1 s falls in the middle of it.
    p.StartShootScarabProjectile(3);
    EXPECT_EQ(CountNamed("ScarabProjectile"), 1);
    StepSeconds(0.1);
    gm.boostState = true;
    StepSeconds(1.0);
    EXPECT_EQ(CountNamed("ScarabProjectile"), 3);
    StepSeconds(8);  // t = 9.1: the cycle due at 8 fell inside the boost and was skipped
    EXPECT_EQ(CountNamed("ScarabProjectile"), 3);
    gm.boostState = false;
    StepSeconds(5.3);  // t = 14.4
    EXPECT_EQ(CountNamed("ScarabProjectile"), 3);
    // A full cycle takes 8 s and a skipped one 14.5 - 8 = 6.5 s, so the remaining 1.5 s belong to
    // the volley itself. The checks at 14.4 s and 14.6 s enclose the moment; only the first shot
    // of the new volley is out by then.
    StepSeconds(0.2);  // the skipped cycle waited only the cool time: next volley at 14.5
    EXPECT_EQ(CountNamed("ScarabProjectile"), 4);
}

TEST_F(Creature, ThirdEyeLoopSkipsPausedStatesAndEndsWithTheRun) {
    GameManager& gm = MakeStillRun();
    MakeSound();
    Player& p = MakeCreature();
    // Set before the loop starts, so that the shot due at once is the one skipped.
    gm.motherMaggotSummonState = true;
    p.StartShootThirdEyeProjectile(1.0f);
    EXPECT_EQ(CountNamed("ThirdEyeProjectile"), 0);
    StepSeconds(0.5);
    // Clearing the state is enough for the loop to fire again; it was never ended, so it isn't
    // started a second time.
    gm.motherMaggotSummonState = false;
    StepSeconds(0.6);  // t = 1.1
    EXPECT_EQ(CountNamed("ThirdEyeProjectile"), 1);
    EXPECT_EQ(Plays("playerShootClip"), 1u);
    gm.gameOver = true;
    // Bolts leave the play area on their own, so the shots are counted by their sound.
    StepSeconds(3);
    // Three seconds would hold about three more shots at this interval, so an unchanged count
    // shows that the end of the run stopped the loop.
    EXPECT_EQ(Plays("playerShootClip"), 1u);
    EXPECT_EQ(CountNamed("ThirdEyeProjectile"), 0);
}

}  // namespace
}  // namespace qv::testing
