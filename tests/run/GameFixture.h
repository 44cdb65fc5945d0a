/*
 * Gives each test an engine of its own with an in-memory store and a hand-driven clock, plus
 * helpers that build objects from JSON, advance frames and read reflected fields. MakeRun creates
 * the profile if there is none, then the cards and the canvas, then the manager whose fields name
 * the canvas elements by path, and steps one frame to start it. Static game fields outlive an
 * engine, so they are reset both before it is made and after it is gone.
 */
#pragma once
// A tiny game scene for run tests: profile, save, sound, run manager and the HUD it writes.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameTypes.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/AudioSystem.h"
#include "platform/ManualClock.h"
#include "platform/MemoryPreferencesStore.h"
#include "platform/PresentationTypes.h"
#include "platform/Text.h"
#include "player/CardManager.h"
#include "run/GameManager.h"

namespace qv::testing {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPresentationTypes();
        RegisterGameTypes();
        ResetStatics();
        engine = std::make_unique<Engine>();
        engine->SetService<PreferencesStore>(&store);
        engine->SetService<Clock>(&clock);
    }
    void TearDown() override {
        // The engine goes first, so anything its objects write to the static fields while being
        // destroyed is still cleared below.
        engine.reset();
        ResetStatics();
    }
    static void ResetStatics() {
        GameManager::gameStart = false;
        GameManager::notFirstGameConnect = false;
        GameManager::unlockPanelOpen = false;
        SaveAndLoad::isNotFirst = false;
        SaveAndLoad::errorOccur = false;
        SaveAndLoad::languageNum = 0;
    }

    // Profile and save objects, as the start scene has them.
    void MakeProfile() {
        engine->InstantiateJson(Json::parse(R"({"name": "DataManager", "components": [{"type": "DataManager"}]})"), "test");
        engine->InstantiateJson(Json::parse(R"({"name": "SaveAndLoad", "components": [{"type": "SaveAndLoad"}]})"), "test");
    }

    GameManager& MakeRun(const char* gameManagerFields = "{}") {
        // A test may call MakeProfile itself and change the profile before the manager starts;
        // that profile is then kept.
        if (!DataManager::Instance()) MakeProfile();
        engine->InstantiateJson(Json::parse(R"({"name": "CardManager", "components": [{"type": "CardManager"}]})"), "test");
        engine->InstantiateJson(Json::parse(R"({"name": "Canvas", "children": [
            {"name": "HealthText", "components": [{"type": "Text"}]},
            {"name": "DistanceText", "components": [{"type": "Text"}]},
            {"name": "GoldText", "components": [{"type": "Text"}]},
            {"name": "ExpBar", "components": [{"type": "Image"}]},
            {"name": "HealthBar", "components": [{"type": "Image"}]}]})"),
                                "test");
        Json gm = Json::parse(R"({"type": "GameManager", "healthText": "Canvas/HealthText", "distanceText": "Canvas/DistanceText",
                                  "goldText": "Canvas/GoldText", "expBar": "Canvas/ExpBar", "healthBar": "Canvas/HealthBar",
                                  "nextGateDistance": [500, 1200, 2200], "maxHealth": 300})");
        // Merges by key: a new field is added, and one already set above, such as maxHealth, is
        // replaced.
        gm.update(Json::parse(gameManagerFields));
        GameObject* go = engine->InstantiateJson(Json{{"name", "GameManager"}, {"components", Json::array({gm})}}, "test");
        Step();  // scene start
        return *go->GetComponent<GameManager>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60);
    }
    // Rounds to the nearest whole frame: 0.21 s is 12.6 frames, so 13 are run.
    void StepSeconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

    // Reads a reflected field (private state included).
    template <class T>
    T Field(const Component& c, const std::string& name) {
        // An unknown name fails the test but still returns a default value, because a fatal
        // assertion needs a void function.
        const FieldInfo* f = c.Type().FindField(name);
        EXPECT_NE(f, nullptr) << name;
        return f ? f->get(c).template get<T>() : T{};
    }
    void SetField(Component& c, const std::string& name, const Json& v) {
        const FieldInfo* f = c.Type().FindField(name);
        // This leaves only the helper; the calling test goes on.
        ASSERT_NE(f, nullptr) << name;
        f->set(c, v, &engine->immediateContext());
    }
    std::string TextOf(const char* path) { return engine->FindPath(path)->GetComponent<Text>()->text; }

    // The engine is given the addresses of the store and the clock, so both are declared before it
    // and destroyed after it.
    MemoryPreferencesStore store;
    ManualClock clock;
    std::unique_ptr<Engine> engine;
};

}  // namespace qv::testing
