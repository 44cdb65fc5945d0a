// The spawner rig and the enemy templates it names: they load with the sprite manifest, have the
// shape the spawner needs, and grow in danger band by band.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "support/WorldFixture.h"
#include "world/Enemy.h"
#include "world/Spawner.h"

namespace qv::testing {
namespace {

// Each test starts from a fresh engine with the data directory loaded, and reads the rig's lists
// through the raw pointer set in SetUp. That pointer is good only while the rig object lives, so
// no test may destroy the rig.
class EnemyTemplates : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The base SetUp has to come first, because the engine used here belongs to the world
        // fixture. Loading comes before Instantiate, which looks SpawnerRig up by name.
        engine->assets().Load(engine->dataDir());
        MakeStillRun();
        rig = engine->Instantiate("SpawnerRig", {})->GetComponent<Spawner>();
    }
    // Ties one spawner kind to its three lists. The pointers reach into the rig's own vectors, so
    // nothing is copied and an entry is stale once the rig is gone.
    struct KindLists {
        Spawner::Kind kind;
        const std::vector<TemplateRef>* templates;
        const std::vector<float>* rate;
        const std::vector<float>* distance;
    };
    // A new kind needs a row here, or the loops below pass over it without a failure.
    std::vector<KindLists> Kinds() const {
        return {
            {Spawner::Normal, &rig->normalEnemy, &rig->normalEnemySpawnRate, &rig->normalEnemySpawnDistance},
            {Spawner::Fat, &rig->fatEnemy, &rig->fatEnemySpawnRate, &rig->fatEnemySpawnDistance},
            {Spawner::Dog, &rig->dogEnemy, &rig->dogEnemySpawnRate, &rig->dogEnemySpawnDistance},
            {Spawner::Giant, &rig->giantEnemy, &rig->giantEnemySpawnRate, &rig->giantEnemySpawnDistance},
            {Spawner::RocketKind, &rig->rocket, &rig->rocketSpawnRate, &rig->rocketSpawnDistance},
            {Spawner::TankKind, &rig->tank, &rig->tankSpawnRate, &rig->tankSpawnDistance},
            {Spawner::AirSupportKind, &rig->airSupport, &rig->airSupportSpawnRate,
             &rig->airSupportSpawnDistance},
            {Spawner::WireKind, &rig->wire, &rig->wireSpawnRate, &rig->wireSpawnDistance},
            {Spawner::SpikeballKind, &rig->spikeball, &rig->spikeballSpawnRate,
             &rig->spikeballSpawnDistance}};
    }
    // How hard an enemy is to deal with: armour to strip, guns, and a bump that hurts.
    static float Danger(const Json& enemy) {
        // Guns count double: two armour pieces, one weapon and a harmful bump give 2 + 2 * 1 + 1 =
        // 5.
        return static_cast<float>(enemy["armor"].size()) + 2.0f * static_cast<float>(enemy["weapon"].size()) +
               (enemy["reflectionDamagable"].get<bool>() ? 1.0f : 0.0f);
    }
    static const Json& EnemyPart(const Json& tmpl) {
        // The result refers into tmpl, so the template data must outlive it. A const lookup in
        // nlohmann json needs the key to exist, so each component up to the match must carry a
        // type.
        for (const Json& c : tmpl["components"])
            if (c["type"] == "Enemy") return c;
        throw std::runtime_error("no Enemy component");
    }
    Spawner* rig = nullptr;
};

TEST_F(EnemyTemplates, TheRigHasThirteenPointsAndEveryListTheBandsNeed) {
    // An assertion rather than an expectation, since the loop further down indexes points 0 to 10.
    ASSERT_EQ(rig->spawnRight.size(), 13u);
    for (const ObjRef& p : rig->spawnRight) {
        ASSERT_TRUE(p);
        EXPECT_GT(p->transform.position().x, 8.9f) << p->name << ": enters off screen";
    }
    // The eleven floor points lie within the enemies' height band.
    for (int i = 0; i <= 10; ++i) {
        float y = rig->spawnRight[static_cast<std::size_t>(i)]->transform.position().y;
        EXPECT_GE(y, -2.8f - 1e-4f);
        EXPECT_LE(y, 1.0f + 1e-4f);
    }
    for (const KindLists& k : Kinds()) {
        const Spawner::KindRule& rule = Spawner::Rules()[k.kind];
        EXPECT_EQ(static_cast<int>(k.rate->size()), rule.bands) << rule.functionName;
        // Distances are band edges, one more than the bands: three bands take three rates and four
        // rising distances.
        ASSERT_EQ(static_cast<int>(k.distance->size()), rule.bands + 1) << rule.functionName;
        for (float r : *k.rate) EXPECT_GT(r, 0) << rule.functionName;
        for (std::size_t b = 1; b < k.distance->size(); ++b)
            EXPECT_LT((*k.distance)[b - 1], (*k.distance)[b]) << rule.functionName;
        int needed = 0;
        // Entry [1] is the last template index of a band, itself included, hence the + 1. Bands
        // {0, 1} and {1, 4} would need five templates.
        for (int b = 0; b < rule.bands; ++b)
            needed = std::max(needed, rule.templates[static_cast<std::size_t>(b)][1] + 1);
        EXPECT_GE(static_cast<int>(k.templates->size()), needed) << rule.functionName;
    }
}

TEST_F(EnemyTemplates, EveryTemplateTheSpawnerNamesLoads) {
    for (const KindLists& k : Kinds())
        for (const TemplateRef& t : *k.templates) {
            ASSERT_TRUE(engine->HasTemplate(t.name)) << t.name;
            EXPECT_NO_THROW(engine->Instantiate(t.name, {30, 0, 0})) << t.name;
        }
    EXPECT_NO_THROW(engine->Instantiate("TankMissile", {30, 0, 0}));
    EXPECT_NO_THROW(engine->Instantiate(rig->box.name, {30, 0, 0}));
    Step();  // first activation of everything: armour, guns and shooting points resolve
}

// Per enemy kind, the mean danger and the mean food of each band's template range never fall.
TEST_F(EnemyTemplates, DangerAndFoodGrowBandByBand) {
    for (const KindLists& k : Kinds()) {
        // Relies on the enum order: kinds valued above Giant are left out, so an enemy kind added
        // after Giant would go unchecked.
        if (k.kind > Spawner::Giant) continue;
        const Spawner::KindRule& rule = Spawner::Rules()[k.kind];
        // Starting below zero lets the first band pass, as a danger score cannot be negative.
        float lastDanger = -1, lastFood = -1;
        for (int b = 0; b < rule.bands; ++b) {
            float danger = 0, food = 0;
            int first = rule.templates[static_cast<std::size_t>(b)][0],
                last = rule.templates[static_cast<std::size_t>(b)][1];
            for (int t = first; t <= last; ++t) {
                const Json& e =
                    EnemyPart(engine->TemplateData((*k.templates)[static_cast<std::size_t>(t)].name));
                danger += Danger(e);
                food += e["recoverHealthAmount"].get<float>();
            }
            // Means keep bands of different width comparable: dangers 1, 2 and 3 give 6 / 3 = 2.
            danger /= static_cast<float>(last - first + 1);
            food /= static_cast<float>(last - first + 1);
            EXPECT_GE(danger, lastDanger) << rule.functionName << " band " << b;
            EXPECT_GE(food, lastFood) << rule.functionName << " band " << b;
            lastDanger = danger;
            lastFood = food;
        }
    }
}

// The first band of each kind is gentle: nothing in it shoots, so a new player meets guns only
// after learning to eat.
TEST_F(EnemyTemplates, FirstBandsDoNotShootAndRidersLoseTheirRiderLast) {
    for (const KindLists& k : Kinds()) {
        if (k.kind > Spawner::Giant) continue;
        const Json& first = EnemyPart(engine->TemplateData(k.templates->front().name));
        EXPECT_TRUE(first["weapon"].empty()) << k.templates->front().name;
    }
    for (const TemplateRef& t : rig->dogEnemy) {
        const Json& e = EnemyPart(engine->TemplateData(t.name));
        if (!e["isRider"].get<bool>()) continue;
        EXPECT_EQ(e["armor"].back(), "./Body/Rider") << t.name;
        // Enemy charges a rider at minus leftSpeed, give or take a fifth, so zero would leave it
        // without a charge.
        EXPECT_GT(e["leftSpeed"].get<float>(), 0) << t.name;
    }
}

}  // namespace
}  // namespace qv::testing
