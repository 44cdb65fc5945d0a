// Every picture and clip the data names exists, and every manifest entry is used or marked spare.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/Registration.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
const fs::path kData = QV_SOURCE_DATA_DIR;

// Walks the value depth first and adds each string to the set, so repeats collapse. Iterating an
// object yields its values, not its keys, so a name that appears only as a key does not count;
// numbers, booleans and nulls add nothing.
void CollectStrings(const Json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        out.insert(j.get<std::string>());
    } else if (j.is_array() || j.is_object()) {
        for (const auto& e : j) CollectStrings(e, out);
    }
}

// Strings of every scene, template and table: where sprite and clip names can appear.
std::set<std::string> NamesUsedByData() {
    std::set<std::string> names;
    for (const char* dir : {"scenes", "templates", "tables"}) {
        // The directory iterator throws on a folder that does not exist, so an absent one is
        // passed over.
        if (!fs::exists(kData / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(kData / dir))
            if (e.path().extension() == ".json") CollectStrings(ParseJsonFile(e.path()), names);
    }
    return names;
}

TEST(AssetUse, EveryScenesAndTemplatesAssetExists) {
    RegisterAllTypes();
    Engine engine;
    engine.SetDataDir(kData);
    engine.assets().Load(kData);
    // Loading validates every sprite, sound, font and template name against the manifest.
    if (fs::exists(kData / "scenes" / "index.json")) {
        engine.LoadScenesIndex();
        // A scene that throws fails its own expectation and the loop goes on, so one run reports
        // each broken scene.
        for (int i = 0; i < engine.sceneCount(); ++i)
            EXPECT_NO_THROW(engine.LoadSceneNow(i)) << "scene " << i;
    }
    if (fs::exists(kData / "templates"))
        for (const auto& e : fs::directory_iterator(kData / "templates")) {
            if (e.path().extension() != ".json") continue;
            const std::string name = e.path().stem().string();
            // The instance is destroyed in the same expression, so a throw from either call fails
            // under the template's name.
            EXPECT_NO_THROW(engine.Destroy(engine.Instantiate(name, {}))) << name;
        }
}

TEST(AssetUse, EveryManifestSpriteIsUsedOrSpare) {
    Assets assets;
    assets.Load(kData);
    const auto used = NamesUsedByData();
    // Without scenes, sprites that only scenes name would be reported as unused, so the test ends
    // here.
    if (!fs::exists(kData / "scenes" / "index.json")) GTEST_SKIP() << "no scenes yet";
    std::vector<std::string> unused;
    for (const auto& [name, sprite] : assets.sprites())
        if (!sprite.spare && !used.count(name)) unused.push_back(name);
    EXPECT_TRUE(unused.empty()) << "sprites neither used nor marked spare: "
                                << ::testing::PrintToString(unused);
}

TEST(AssetUse, EverySoundClipIsUsed) {
    SoundBank bank((kData / "sounds.json").string());
    const auto used = NamesUsedByData();
    if (!fs::exists(kData / "scenes" / "index.json")) GTEST_SKIP() << "no scenes yet";
    std::vector<std::string> unused;
    for (const auto& name : bank.ClipNames())
        for (int v = 0; v < bank.VariantCount(name); ++v) {
            // A variant is named "clip:v"; the plain name is variant 0.
            const std::string variant = name + ":" + std::to_string(v);
            // If the data holds only "hit" and that clip has two variants, "hit:0" passes through
            // the plain name but "hit:1" is reported.
            if (!used.count(variant) && !(v == 0 && used.count(name))) unused.push_back(variant);
        }
    // Music is matched by its exact name, and like clips it has no spare mark to exempt it.
    for (const auto& name : bank.MusicNames())
        if (!used.count(name)) unused.push_back(name);
    EXPECT_TRUE(unused.empty()) << "clips no scene plays: " << ::testing::PrintToString(unused);
}

}  // namespace
}  // namespace qv
