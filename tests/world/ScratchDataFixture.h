#pragma once
// A run scene with a data folder of small templates written by each test, so a test sees
// exactly the parts it sets up; a seeded random source and helpers to count what exists.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/physics/Physics2D.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"
#include "world/ObjectPooler.h"

namespace qv::testing {

class ScratchDataFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::create_directories(data.path() / "templates");
        engine->SetDataDir(data.path());
        engine->random().Seed(12345);
    }

    void WriteTemplate(const std::string& name, const Json& object) {
        std::ofstream(data.path() / "templates" / (name + ".json")) << object.dump(1);
    }
    // A plain object with a name and a tag, for templates whose behaviour does not matter.
    void WriteMarker(const std::string& name, const std::string& tag = "Marker") {
        WriteTemplate(name, Json{{"name", name}, {"tag", tag}});
    }

    int CountNamed(const std::string& name) const {
        int n = 0;
        for (const auto& go : engine->objects())
            if (go->name == name && !go->destroyed()) ++n;
        return n;
    }
    std::vector<GameObject*> Named(const std::string& name) const {
        std::vector<GameObject*> out;
        for (const auto& go : engine->objects())
            if (go->name == name && !go->destroyed()) out.push_back(go.get());
        return out;
    }
    static int ActiveIn(const std::vector<ObjRef>& pool) {
        int n = 0;
        for (const ObjRef& r : pool)
            if (r && r->activeSelf()) ++n;
        return n;
    }

    // Bullet and meat pools with plain templates, as the game scene has them.
    void MakePools() {
        WriteTemplate("Bullet0", Json::parse(R"({"name": "Bullet0", "tag": "EnemyProjectile",
            "components": [{"type": "Projectile"}, {"type": "CircleCollider2D", "radius": 0.1}]})"));
        WriteTemplate("Bullet1", Json::parse(R"({"name": "Bullet1", "tag": "EnemyProjectile",
            "components": [{"type": "Projectile", "explosionProjectile": true}, {"type": "CircleCollider2D", "radius": 0.1}]})"));
        for (const char* m : {"SmallMeat", "BigMeat"})
            WriteTemplate(m, Json{{"name", m},
                                  {"tag", "ObjectPoolEdible"},
                                  {"components",
                                   Json::array({{{"type", "Edible"}, {"meat", true}, {"isObjectPool", true}},
                                                {{"type", "Meat"}}})}});
        engine->InstantiateJson(
            Json::parse(R"({"name": "ObjectPooler", "components": [{"type": "ObjectPooler",
            "projectile0": "Bullet0", "projectile1": "Bullet1", "smallMeat": "SmallMeat", "bigMeat": "BigMeat"}]})"),
            "test");
    }
    // The creature's contact shape alone, so contacts can be told without its eating.
    GameObject* MakePlayerShape(Vec3 at) {
        GameObject* go = engine->InstantiateJson(
            Json::parse(
                R"({"name": "Player", "tag": "Player", "components": [{"type": "CircleCollider2D", "radius": 0.5}]})"),
            "test");
        go->transform.SetPosition(at);
        return go;
    }

    qv::test::TempFolder data;
};

}  // namespace qv::testing
