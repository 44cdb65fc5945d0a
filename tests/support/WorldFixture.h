#pragma once
// A run scene with the game's real templates, a sound manager whose plays are recorded, and
// helpers to place world objects and let the contact phase find them.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Physics2D.h"
#include "presentation/SoundManager.h"
#include "support/GameFixture.h"

namespace qv::testing {

class WorldFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The game's own templates, so the tests also check the data.
        engine->SetDataDir(
            std::filesystem::path(__FILE__).lexically_normal().parent_path().parent_path().parent_path() /
            "data");
        engine->SetService<AudioSystem>(&audio);
        engine->random().Seed(1234);
    }

    // A run that has not scrolled yet: nothing drifts unless a test sets a speed.
    GameManager& MakeStillRun(const char* fields = "{}") {
        GameManager& gm = MakeRun(fields);
        GameManager::playerMoveSpeed = 0;
        return gm;
    }

    void MakeSound() {
        engine->InstantiateJson(Json::parse(R"({"name": "SoundManager", "components": [
            {"type": "AudioSource"},
            {"type": "SoundManager", "SFXSource": ".", "eatMeatClip": "eatMeatClip", "pickGoldClip": "pickGoldClip",
             "successClip": "successClip", "playerShootClip": "playerShootClip", "explosionClip": "explosionClip",
             "enemyAttackedClip": ["enemyAttackedClip"]}]})"),
                                "test");
        audio.ClearRecords();
    }
    std::size_t Plays(const char* clip) const { return audio.RecordsOf(clip).size(); }

    // A collider-only object with a tag, to touch things with (end line, player stand-in).
    GameObject* MakeToucher(const char* name, const char* tag, Vec3 at, float radius = 0.5f) {
        Json j = {{"name", name},
                  {"tag", tag},
                  {"position", {at.x, at.y, at.z}},
                  {"components", Json::array({{{"type", "CircleCollider2D"}, {"radius", radius}}})}};
        return engine->InstantiateJson(j, "test");
    }

    AudioSystem audio;
};

}  // namespace qv::testing
