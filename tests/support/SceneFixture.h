#pragma once
// The real scenes of data/, loaded headless with every sprite and sound name checked.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/Registration.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/physics/Physics2D.h"
#include "platform/services/ManualClock.h"
#include "platform/store/MemoryPreferencesStore.h"
#include "platform/ui/Button.h"
#include "run/GameManager.h"
#include "support/GameStatics.h"
#include "tutorial/TutorialManager.h"

namespace qv::testing {

class SceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllTypes();
        ResetStatics();
        engine = std::make_unique<Engine>();
        engine->SetService<PreferencesStore>(&store);
        engine->SetService<Clock>(&clock);
        engine->SetService<AudioSystem>(&audio);
        engine->SetDataDir(QV_SOURCE_DATA_DIR);
        engine->assets().Load(QV_SOURCE_DATA_DIR);
        engine->random().Seed(7);
        engine->LoadScenesIndex();
        // Clicks land inside the next frame, as the player's do, so a scene load waits for its end.
        engine->AddPhaseHook(Phase::Input, [this] {
            std::vector<std::string> clicks;
            clicks.swap(pendingClicks_);
            for (const std::string& p : clicks) Get<Button>(p).Click();
        });
    }
    void TearDown() override {
        engine.reset();
        ResetStatics();
    }
    static void ResetStatics() { ResetGameStatics(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60);
    }
    void StepSeconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

    GameObject* Path(const std::string& p) const { return engine->FindPath(p); }
    // The component at the path. When there is none the test fails and stops here (by an
    // exception, which the test framework reports), instead of going on with a null reference.
    template <class T>
    T& Get(const std::string& p) {
        GameObject* go = Path(p);
        T* c = go ? go->GetComponent<T>() : nullptr;
        if (!c) {
            const std::string what = go ? "no " + T::StaticType().name + " on " + p : "no object " + p;
            ADD_FAILURE() << what;
            throw std::runtime_error(what);
        }
        return *c;
    }
    // Clicks the button at the start of the next frame.
    void Click(const std::string& p) { pendingClicks_.push_back(p); }
    GameManager& Run() { return Get<GameManager>("GameManager"); }

    MemoryPreferencesStore store;
    ManualClock clock;
    AudioSystem audio;
    std::unique_ptr<Engine> engine;

  private:
    std::vector<std::string> pendingClicks_;
};

}  // namespace qv::testing
