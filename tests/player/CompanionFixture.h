#pragma once
// A still run with the game's real templates and the creature as the game scene has it, with
// helpers to place enemies and to show the creature's companions.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Assets.h"
#include "player/Player.h"
#include "support/WorldFixture.h"
#include "world/Enemy.h"
#include "world/ObjectPooler.h"

namespace qv::testing {

class CompanionWorld : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Sprite sizes: the tongue measures its own picture.
        engine->assets().Load(engine->dataDir());
    }

    Player& MakeCreature(Vec3 at = {-5, 0, 0}) {
        GameObject* go = engine->Instantiate("PlayerCreature", at);
        return *go->GetComponent<Player>();
    }
    GameObject& Skill(const char* name) { return *engine->FindPath(std::string("Player/Skills/") + name); }

    // A soldier with `hp` (armour pieces are not modelled: hp stands for them) that stands still.
    Enemy& MakeEnemy(Vec3 at, int hp = 1, float radius = 0.4f) {
        Json e = Json::parse(R"({"type": "Enemy", "moveSpeed": 0, "shadow": "./Shadow",
                                 "recoverHealthAmount": 5, "increaseExpAmount": 1, "dropGold": 1, "meatNumber": 2})");
        e["hp"] = hp;
        Json j = {{"name", "Soldier"},
                  {"tag", "Edible"},
                  {"position", {at.x, at.y, at.z}},
                  {"components", Json::array({e, {{"type", "CircleCollider2D"}, {"radius", radius}}})},
                  {"children", Json::array({{{"name", "Shadow"}}})}};
        return *engine->InstantiateJson(j, "test")->GetComponent<Enemy>();
    }
    ObjectPooler& MakePool() {
        engine->Instantiate("ObjectPooler", {});
        return *ObjectPooler::current;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& go : engine->objects())
            n += go->name == name && !go->destroyed() && go->activeInHierarchy();
        return n;
    }
    int ActiveMeat() const { return Count("SmallMeat") + Count("BigMeat"); }
};

}  // namespace qv::testing
