// The world templates this part of the game ships load with the real manifest: every sprite they
// name exists and every component and field is known.
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/draw/SpriteRenderer.h"
#include "player/Player.h"
#include "support/WorldFixture.h"
#include "world/Edible.h"

namespace qv::testing {
namespace {

class WorldTemplates : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The base SetUp has to come first, as it makes the engine whose asset store and data
        // folder are used here. Loading the manifest is what lets sprite names in the templates be
        // checked.
        engine->assets().Load(engine->dataDir());
    }
};

TEST_F(WorldTemplates, LoadWithTheSpriteManifest) {
    MakeStillRun();
    const char* names[] = {"Coin",
                           "EnemyBullet",
                           "EnemyShell",
                           "SmallMeat",
                           "BigMeat",
                           "Box",
                           "Wire",
                           "Spikeball",
                           "ObjectPooler",
                           "PlayerCreature",
                           "HedgehogProjectile",
                           "ScarabProjectile",
                           "ThirdEyeProjectile"};
    for (const char* n : names) {
        // A missing template ends the test here under its own name, so it is not mistaken for one
        // that exists but fails to load.
        ASSERT_TRUE(engine->HasTemplate(n)) << n;
        EXPECT_NO_THROW(engine->Instantiate(n, {3, 0, 0})) << n;
    }
}

TEST_F(WorldTemplates, PooledItemsCarryTheirFlagsAndTag) {
    MakeStillRun();
    struct Case {
        const char* name;
        bool coin, meat;
    } cases[] = {{"Coin", true, false}, {"SmallMeat", false, true}, {"BigMeat", false, true}};
    // Coin and meat flags are checked both ways, so a template that sets both, or the wrong one,
    // fails too.
    for (const auto& c : cases) {
        GameObject* go = engine->Instantiate(c.name, {});
        EXPECT_EQ(go->tag, "ObjectPoolEdible") << c.name;
        EXPECT_FALSE(go->activeSelf()) << c.name << ": resident in its pool until taken";
        go->SetActive(true);
        const Edible* e = go->GetComponent<Edible>();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isObjectPool) << c.name;
        EXPECT_EQ(e->coin, c.coin) << c.name;
        EXPECT_EQ(e->meat, c.meat) << c.name;
    }
}

TEST_F(WorldTemplates, CreatureIsNamedAndTaggedForTheWorldToFindIt) {
    MakeStillRun();
    GameObject* go = engine->Instantiate("PlayerCreature", {-5, 0, 0});
    // The template is called PlayerCreature but the object in the scene must be called Player.
    EXPECT_EQ(go->name, "Player");
    EXPECT_EQ(go->tag, "Player");
    Player* p = go->GetComponent<Player>();
    ASSERT_NE(p, nullptr);
    // Asserted before use: the next check reads the sprite through this reference.
    ASSERT_TRUE(p->faceSR);
    EXPECT_EQ(p->faceSR->sprite, p->face_idle);
    EXPECT_NE(go->transform.Find("Body"), nullptr);
    EXPECT_NE(go->transform.Find("Shadow"), nullptr);
    // Dead must exist as a child and start switched off. The result is used without a null check,
    // so Find has to return inactive children for this line to work.
    EXPECT_FALSE(go->transform.Find("Dead")->activeSelf());
}

}  // namespace
}  // namespace qv::testing
