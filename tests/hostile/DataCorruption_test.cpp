// Damaged game data, run through the whole program: each case must stop at the start with exit 1
// and a message naming the file (and the object and field where there is one), never a signal,
// never a hang, never a success.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "support/TempFolder.h"

namespace qv::hostile {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Json::parse throws on text that is not valid JSON, so a case can read a file this way only
// before it writes broken text there.
Json ReadJson(const fs::path& p) { return Json::parse(ReadText(p)); }
// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text has left its buffer before the program under test is started.
void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
// Json keeps object keys sorted and writes them in that order, so a rewritten file may differ from
// its source in key order and spacing as well as in the damaged value. A case that depends on the
// exact text uses WriteText.
void WriteJson(const fs::path& p, const Json& j) { WriteText(p, j.dump(1)); }

// The first component of `type` anywhere in a scene or template object tree.
Json* FindComponent(Json& object, const std::string& type) {
    // Depth first: an object's own components are tried before its children. A missing key gives
    // end(), so an object without components or children is simply passed over. Template
    // references are not followed, so a component that exists only in the referenced template is
    // not found here. The result points into the caller's tree: edits through it change that tree,
    // and it must not be used after the tree is restructured.
    if (auto c = object.find("components"); c != object.end())
        for (Json& comp : *c)
            if (comp.value("type", "") == type) return &comp;
    if (auto k = object.find("children"); k != object.end())
        for (Json& child : *k)
            if (Json* found = FindComponent(child, type)) return found;
    return nullptr;
}
// Tries the scene's top-level objects in file order and returns the first match, so with several
// components of one type only the earliest is damaged.
Json* FindInScene(Json& scene, const std::string& type) {
    for (Json& o : scene["objects"])
        if (Json* found = FindComponent(o, type)) return found;
    return nullptr;
}

// One row of the table: `name` becomes part of the test's name through CaseName, `damage` edits a
// private copy of the data folder, and `expected` is looked for in the program's standard error.
struct Corruption {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    std::vector<std::string> expected;  // every text must be in the message
};

// Sets one field of the first component of that type in a template, adding the field if the file
// does not state it. The ASSERT leaves only this helper, not the test: the caller must look at
// HasFatalFailure before going on.
void SetInTemplate(const fs::path& data, const char* name, const char* type, const char* field, Json value) {
    Json t = ReadJson(data / "templates" / (std::string(name) + ".json"));
    Json* c = FindComponent(t, type);
    ASSERT_NE(c, nullptr) << name << " has no " << type;
    (*c)[field] = std::move(value);
    // `t` is a copy in memory, so the damage reaches the program only through this write.
    WriteJson(data / "templates" / (std::string(name) + ".json"), t);
}

// The same edit for a component written out in the game scene itself. One that the scene gets from
// a template copy has to be damaged with SetInTemplate. Passing nullptr as the value writes a JSON
// null.
void SetInGameScene(const fs::path& data, const char* type, const char* field, Json value) {
    Json s = ReadJson(data / "scenes" / "game.json");
    Json* c = FindInScene(s, type);
    ASSERT_NE(c, nullptr) << "game.json has no " << type;
    (*c)[field] = std::move(value);
    WriteJson(data / "scenes" / "game.json", s);
}

// Gives generated siblings different names, C0, C1 and so on, because two children under one name
// are an error of their own and could stop the load in place of the bound being tested.
std::string Numbered(const char* prefix, int i) {
    std::string name = prefix;
    name.append(std::to_string(i));
    return name;
}

// Builds a chain of depth + 1 objects, each holding at most one child: Nested(2) is Deep > Deep >
// Deep. With single children, neither the limit on children nor the rule on sibling names comes
// into play.
Json Nested(int depth) {
    Json root{{"name", "Deep"}};
    Json* at = &root;
    for (int i = 0; i < depth; ++i) {
        (*at)["children"] = Json::array({Json{{"name", "Deep"}}});
        // Steps down to the child just stored, so the next pass hangs its object below that one.
        // `root` itself stays in place, which keeps the pointer valid.
        at = &(*at)["children"][0];
    }
    return root;
}

const Corruption kCorruptions[] = {
    {"camera colour null in the game scene",
     [](const fs::path& d) { SetInGameScene(d, "Camera", "backgroundColor", nullptr); },
     {"scenes/game.json", "Main Camera", "Camera.backgroundColor", "expected colour"}},
    {"a deleted template",
     [](const fs::path& d) { fs::remove(d / "templates" / "Coin.json"); },
     {"unknown template", "Coin"}},
    {"a template that contains itself",
     [](const fs::path& d) {
         Json t = ReadJson(d / "templates" / "Coin.json");
         // push_back turns a missing list, which reads as null, into an array, so this works
         // whether or not the template already has children.
         t["children"].push_back(Json{{"template", "Coin"}});
         WriteJson(d / "templates" / "Coin.json", t);
     },
     {"templates/Coin.json", "template cycle Coin -> Coin"}},
    {"two templates that contain each other",
     [](const fs::path& d) {
         // The first pass puts BigMeat into Box, the second puts Box into BigMeat. Neither file is
         // a cycle alone. The expected "Box -> BigMeat" is found whichever template the loader
         // enters first: it is part of Box -> BigMeat -> Box and of BigMeat -> Box -> BigMeat.
         for (auto [from, to] : {std::pair{"Box", "BigMeat"}, std::pair{"BigMeat", "Box"}}) {
             Json t = ReadJson(d / "templates" / (std::string(from) + ".json"));
             if (!t.contains("children")) t["children"] = Json::array();
             t["children"].push_back(Json{{"template", to}});
             WriteJson(d / "templates" / (std::string(from) + ".json"), t);
         }
     },
     {"template cycle", "Box -> BigMeat"}},
    // Far past the 64-level bound; deeper would overflow the test's own JSON writer's stack under
    // the sanitizers before the game ever reads the file.
    {"children nested 1,000 deep",
     [](const fs::path& d) {
         Json t = ReadJson(d / "templates" / "Coin.json");
         t["children"].push_back(Nested(1000));
         WriteJson(d / "templates" / "Coin.json", t);
     },
     {"templates/Coin.json", "nested deeper than 64"}},
    {"a number beyond double range",
     [](const fs::path& d) {
         // Edited as text because Json cannot carry this number: 1e400 does not fit a double, and
         // an infinity would be written as null.
         std::string text = ReadText(d / "templates" / "EnemyBullet.json");
         const std::string from = "\"moveSpeed\": 10";
         // The search is for these exact characters, spacing included. If the source file is
         // reformatted or the speed changes, the case fails here, where replace() would otherwise
         // throw on npos.
         ASSERT_NE(text.find(from), std::string::npos);
         text.replace(text.find(from), from.size(), "\"moveSpeed\": 1e400");
         WriteText(d / "templates" / "EnemyBullet.json", text);
     },
     {"templates/EnemyBullet.json", "not valid JSON", "number overflow"}},
    {"an object name that is a number",
     [](const fs::path& d) {
         Json t = ReadJson(d / "templates" / "EnemyBullet.json");
         t["name"] = 5;
         WriteJson(d / "templates" / "EnemyBullet.json", t);
     },
     {"templates/EnemyBullet.json", "name", "expected text, found integer 5"}},
    // (Sizes and speeds have value ranges of their own, checked first: this field has none.)
    {"a float field beyond float range",
     [](const fs::path& d) { SetInTemplate(d, "EnemyBullet", "Projectile", "damage", 1e300); },
     {"templates/EnemyBullet.json", "EnemyBullet", "Projectile.damage", "out of the range of a float"}},
    {"an integer field past int",
     [](const fs::path& d) {
         // One more than the largest 32-bit int, 2147483647. Json holds it as a 64-bit integer, so
         // it is written unchanged and the program has to refuse it when it reads the field.
         SetInTemplate(d, "EnemyBullet", "SpriteRenderer", "sortingOrder", 2147483648LL);
     },
     {"templates/EnemyBullet.json", "SpriteRenderer.sortingOrder", "out of range"}},
    {"wrong-typed template data first spawned in a run",
     [](const fs::path& d) { SetInTemplate(d, "EnemyShell", "CircleCollider2D", "radius", "wide"); },
     {"templates/EnemyShell.json", "CircleCollider2D.radius", "expected number"}},
    // The scene's copy of the template meets the fault first: the message names the template's
    // file, which holds it, and where the copy stands.
    {"a spawn gap of 0",
     [](const fs::path& d) {
         // Only the middle entry is bad, so the expected "[1]" also checks that the message gives
         // the zero-based place inside the array.
         SetInTemplate(d, "SpawnerRig", "Spawner", "rocketSpawnRate", Json::array({90, 0, 55}));
     },
     {"templates/SpawnerRig.json: object \"Spawner\" (the copy at scenes/game.json: object \"Spawner\")",
      "Spawner.rocketSpawnRate", "[1]: out of range: 0", "allows 0.1 to 100000"}},
    {"a coin drop time below 0",
     [](const fs::path& d) { SetInTemplate(d, "SpawnerRig", "Spawner", "coinDropTime", -1); },
     {"templates/SpawnerRig.json: object \"Spawner\"", "Spawner.coinDropTime", "out of range: -1"}},
    {"a template fault inside a child of the copy",
     [](const fs::path& d) {
         // The fault sits one level below the template's root. The message must therefore give the
         // child's path within the template, Shop/Tab0, while the copy's place in the scene is
         // that of its root, Canvas/Shop.
         Json t = ReadJson(d / "templates" / "ShopPanel.json");
         t["children"][0]["components"] = Json::array({Json{{"type", "NoSuchType"}}});
         WriteJson(d / "templates" / "ShopPanel.json", t);
     },
     {"templates/ShopPanel.json: object \"Shop/Tab0\" (the copy at scenes/game.json: object \"Canvas/Shop\")",
      "NoSuchType", "unknown component type"}},
    {"a pool of a billion coins",
     [](const fs::path& d) {
         // A billion still fits an int, whose largest value is 2147483647, so it is the field's
         // own limit that must refuse it and not the integer range check.
         SetInTemplate(d, "ObjectPooler", "ObjectPooler", "coinPooledAmount", 1000000000);
     },
     {"object \"ObjectPooler\"", "ObjectPooler.coinPooledAmount", "allows at most 1000"}},
    {"a billion particles",
     [](const fs::path& d) {
         SetInTemplate(d, "ExplosionShot", "ParticleSystem", "maxParticles", 1000000000);
     },
     {"templates/ExplosionShot.json", "ParticleSystem.maxParticles", "allows 0 to 10000"}},
    {"200,000 entries in one array",
     [](const fs::path& d) {
         // The parentheses matter: they make 200,000 entries of 90, where braces would make a list
         // of two numbers. 90 lies within the field's allowed 0.1 to 100000, so only the count is
         // wrong.
         SetInTemplate(d, "SpawnerRig", "Spawner", "rocketSpawnRate", Json(std::vector<int>(200000, 90)));
     },
     {"templates/SpawnerRig.json", "Spawner.rocketSpawnRate", "200000 entries in one array; at most 10000"}},
    {"200,000 components on one object",
     [](const fs::path& d) {
         Json t = ReadJson(d / "templates" / "Coin.json");
         t["components"] = Json(std::vector<Json>(200000, Json{{"type", "SpriteRenderer"}}));
         WriteJson(d / "templates" / "Coin.json", t);
     },
     {"templates/Coin.json", "object \"Coin\": components", "200000 components; an object holds at most 64"}},
    {"5,000 children of one object",
     [](const fs::path& d) {
         // The template's own children are cleared first, so the count in the message is exactly
         // 5000.
         Json t = ReadJson(d / "templates" / "Coin.json");
         t["children"] = Json::array();
         for (int i = 0; i < 5000; ++i) t["children"].push_back(Json{{"name", Numbered("C", i)}});
         WriteJson(d / "templates" / "Coin.json", t);
     },
     {"templates/Coin.json", "children", "5000 children; an object holds at most 1000"}},
    // 500 copies of a template of 500 objects: a quarter million objects from two small files.
    {"copies multiplying past the object bound",
     [](const fs::path& d) {
         // Each file stays within the limit of 1000 children: Leaf has 500 and Coin has 500. Only
         // the expansion is too large: a copy of Leaf is 501 objects, so Coin comes to 1 + 500 *
         // 501 = 250501, past the bound of 100000.
         Json leaf{{"name", "Leaf"}, {"children", Json::array()}};
         for (int i = 0; i < 500; ++i) leaf["children"].push_back(Json{{"name", Numbered("L", i)}});
         WriteJson(d / "templates" / "Leaf.json", leaf);
         Json t = ReadJson(d / "templates" / "Coin.json");
         t["children"] = Json::array();
         for (int i = 0; i < 500; ++i)
             t["children"].push_back(Json{{"name", Numbered("K", i)}, {"template", "Leaf"}});
         WriteJson(d / "templates" / "Coin.json", t);
     },
     {"templates/", "more than 100000 objects in one file with its template copies"}},
    {"a template emptied of components",
     [](const fs::path& d) {
         Json t = ReadJson(d / "templates" / "Coin.json");
         t["components"] = Json::array();
         // The children go too, so that nothing but the object's own fields is left. Erasing a key
         // that is absent does nothing.
         t.erase("children");
         WriteJson(d / "templates" / "Coin.json", t);
     },
     {"templates/Coin.json: object \"Coin\": an empty template"}},
    {"a template holding nothing",
     [](const fs::path& d) { WriteText(d / "templates" / "Coin.json", "{}"); },
     {"templates/Coin.json", "an empty template"}},
    {"a collider radius of -1e9",
     [](const fs::path& d) { SetInTemplate(d, "EnemyShell", "CircleCollider2D", "radius", -1e9); },
     {"templates/EnemyShell.json", "CircleCollider2D.radius", "out of range: -1000000000",
      "allows 0 to 1000"}},
    {"a speed of 1.8e19",
     [](const fs::path& d) { SetInTemplate(d, "EnemyBullet", "Projectile", "moveSpeed", 1.8e19); },
     {"templates/EnemyBullet.json", "Projectile.moveSpeed", "out of range: 1.8e+19", "allows -1000 to 1000"}},
    {"a scroll speed of 1.8e19 in the game scene",
     [](const fs::path& d) { SetInGameScene(d, "GameManager", "moveSpeed", 1.8e19); },
     {"scenes/game.json", "GameManager.moveSpeed", "out of range"}},
    {"a defaultClip naming no clip",
     [](const fs::path& d) { SetInTemplate(d, "Box", "Animator", "defaultClip", "Nope"); },
     {"templates/Box.json", "Animator.defaultClip: no clip named \"Nope\" (clips: "}},
    {"two children under one name",
     [](const fs::path& d) {
         Json t = ReadJson(d / "templates" / "ShopPanel.json");
         t["children"][1]["name"] = t["children"][0]["name"];
         WriteJson(d / "templates" / "ShopPanel.json", t);
     },
     {"templates/ShopPanel.json: object \"Shop/Tab0\"", "two children of one object are named \"Tab0\""}},
    {"a sprite name of a million letters",
     [](const fs::path& d) {
         // The message is expected to show the start of the name and its length in bytes. Printing
         // it whole would break the size limit checked in the test.
         SetInTemplate(d, "EnemyShell", "SpriteRenderer", "sprite", std::string(1000000, 'x'));
     },
     {"templates/EnemyShell.json", "SpriteRenderer.sprite", "unknown sprite \"xxxx", "(1000000 bytes)"}},
    {"an object name of a million letters",
     [](const fs::path& d) {
         // The long name is not the fault here, the unknown component type is. The name only
         // appears in the object's path, so this checks that the place in a message is shortened
         // as well as the value.
         Json t = ReadJson(d / "templates" / "ShopPanel.json");
         t["children"][0]["name"] = std::string(1000000, 'n');
         t["children"][0]["components"] = Json::array({Json{{"type", "NoSuchType"}}});
         WriteJson(d / "templates" / "ShopPanel.json", t);
     },
     {"templates/ShopPanel.json", "(1000000 bytes)", "unknown component type"}},
    // The parser's message quotes the token it stopped in: here the rest of the file.
    {"a string of a million letters left open",
     [](const fs::path& d) {
         // Written as raw text, since Json can only write strings that are closed.
         WriteText(d / "templates" / "Coin.json", "{\"name\": \"" + std::string(1000000, 'x'));
     },
     {"templates/Coin.json", "not valid JSON", "bytes)"}},
    {"cloud texts that are an array",
     [](const fs::path& d) { WriteText(d / "cloud_texts.json", "[1, 2, 3]"); },
     {"cloud_texts.json", "expected {\"texts\""}},
    {"a cloud text that is a number",
     [](const fs::path& d) {
         // Just one language of one text is damaged, so the message must name both the text's key
         // and the language.
         Json j = ReadJson(d / "cloud_texts.json");
         j["texts"]["close"]["kor"] = 5;
         WriteJson(d / "cloud_texts.json", j);
     },
     {"cloud_texts.json", "\"close\"", "\"kor\"", "expected text, found integer 5"}},
    {"interface texts that are not a table",
     [](const fs::path& d) { WriteText(d / "texts.json", "{\"texts\": 3}"); },
     {"texts.json", "expected an object \"texts\""}},
    {"ads settings of the wrong type",
     [](const fs::path& d) {
         Json j = ReadJson(d / "ads.json");
         j["adUnitId"] = 5;
         WriteJson(d / "ads.json", j);
     },
     {"ads.json", "adUnitId", "expected text, found integer 5"}},
    {"host settings that are not an object",
     [](const fs::path& d) { WriteText(d / "desktop_host.json", "[]"); },
     {"desktop_host.json", "expected object, found array"}},
    {"a scene that is not an object list",
     [](const fs::path& d) { WriteText(d / "scenes" / "game.json", "[1, 2, 3]"); },
     {"scenes/game.json", "expected {\"objects\""}},
};

class DataCorruption : public ::testing::TestWithParam<Corruption> {};

// Each case works on its own copy of the data in its own scratch folder, so the source data stays
// whole and cases do not affect one another, whatever order they run in.
TEST_P(DataCorruption, StopsAtStartWithItsPlace) {
    test::TempFolder folder;
    const fs::path data = folder.path() / "data";
    // Recursive, because the scenes and templates are in subfolders.
    fs::copy(QV_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
    GetParam().damage(data);
    // A failed ASSERT inside `damage` returns only from the helper or lambda it is in. Without
    // this line the program would run on data that was never damaged, and its result would bury
    // the real cause.
    if (HasFatalFailure()) return;
    // No --frames or --seconds is given: the run is meant to end because the data is refused, not
    // because its time is up.
    const Ended r = RunQuorvid(
        {"--headless", "--bot", "--data", data.string(), "--save-dir", (folder.path() / "save").string()},
        folder.path());
    // When the program did not exit by itself, `code` is the signal's number. This must come
    // before the comparison below, or signal 1 would pass for exit code 1.
    ASSERT_TRUE(r.exited) << "ended by signal " << r.code << "\n" << r.err;
    EXPECT_EQ(r.code, 1) << r.err;
    // The texts are looked for one by one, so their order in the message does not matter, and
    // EXPECT lets one run list all that are missing.
    for (const std::string& text : GetParam().expected)
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    // However long the damaged value, the message stays a few lines a player can read.
    EXPECT_LT(r.err.size(), 2048u) << r.err.substr(0, 2048);
    // The exit code alone would not show these: AddressSanitizer also ends a program with 1 by
    // default, and the undefined behaviour checker can print its "runtime error" and let the
    // program go on.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique:
// "children nested 1,000 deep" becomes children_nested_1_000_deep. Two cases whose names differ
// only in punctuation would therefore clash. The cast is needed because isalnum is undefined for
// negative char values.
std::string CaseName(const ::testing::TestParamInfo<Corruption>& param) {
    std::string n = param.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// A new row in the table is a new test without further changes. The second row, for example, runs
// as Cases/DataCorruption.StopsAtStartWithItsPlace/a_deleted_template.
INSTANTIATE_TEST_SUITE_P(Cases, DataCorruption, ::testing::ValuesIn(kCorruptions), CaseName);

}  // namespace
}  // namespace qv::hostile
