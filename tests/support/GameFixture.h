/*
 * Gives each test an engine with no window, stepped by hand, and small scenes built from JSON
 * instead of loaded from a scene file. SetUp registers the types and goes through ResetEngine; the
 * test then calls MakeRun, or MakeFullRun, which adds sound, camera, player and result screen
 * before handing its merged fields on to MakeRun. The store, clock and audio belong to the fixture
 * and outlive each engine, so what one engine saves is there for the next one in the same test.
 */
#pragma once
// A tiny game scene for run tests: profile, save, sound, run manager and the HUD it writes.
#include <gtest/gtest.h>

#include <memory>

#include "app/Registration.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/ManualClock.h"
#include "platform/store/MemoryPreferencesStore.h"
#include "platform/ui/Text.h"
#include "player/CardManager.h"
#include "run/GameManager.h"
#include "support/GameStatics.h"

namespace qv::testing {

// The test framework constructs a new fixture object for each test, so store and clock carry over
// only between ResetEngine calls within one test.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before the reset, which works from the type registry's field table. It runs
        // again for every test in the process.
        RegisterAllTypes();
        ResetEngine();
    }
    // A fresh engine on the same store and clock, as for the next case of a table.
    void ResetEngine() {
        // The old engine goes before the statics are reset, so that anything its objects write to
        // static fields while being destroyed is wiped too.
        engine.reset();
        ResetStatics();
        // The audio system is shared by successive engines; without this, Plays would also count
        // the clips of the previous case.
        audio.ClearRecords();
        engine = std::make_unique<Engine>();
        // The game's own tables (its interface texts among them); the scene is built by each test.
        engine->SetDataDir(QV_SOURCE_DATA_DIR);
        // The services are passed as plain pointers to members of this fixture, which therefore
        // have to outlive the engine.
        engine->SetService<PreferencesStore>(&store);
        engine->SetService<Clock>(&clock);
        engine->SetService<AudioSystem>(&audio);
    }
    // Same order as in ResetEngine: engine first, then the statics, so nothing static leaks into
    // the next test of the process.
    void TearDown() override {
        engine.reset();
        ResetStatics();
    }
    static void ResetStatics() { ResetGameStatics(); }

    // Profile and save objects, as the start scene has them.
    void MakeProfile() {
        engine->InstantiateJson(
            Json::parse(R"({"name": "DataManager", "components": [{"type": "DataManager"}]})"), "test");
        engine->InstantiateJson(
            Json::parse(R"({"name": "SaveAndLoad", "components": [{"type": "SaveAndLoad"}]})"), "test");
    }

    // A sound manager whose effects source records every clip, a camera and a creature with its
    // body picture, blood and revive effects and the result screen.
    GameManager& MakeFullRun(const char* gameManagerFields = "{}") {
        // A test may make the profile itself and change it before the run is built; it is then
        // kept.
        if (!DataManager::Instance()) MakeProfile();
        engine->InstantiateJson(
            Json::parse(R"({"name": "SoundManager", "components": [{"type": "SoundManager",
            "SFXSource": "./Sfx", "BGMSource": "./Bgm", "clickClip": "click", "enemyAttackedClip": ["hit"],
            "boosterClip": ["puff", "boost"], "playerDeathClip": "death", "rebornClip": "reborn", "itemUseClip": "item",
            "resultClip": ["result0", "result1"], "explosionClip": "boom"}],
            "children": [{"name": "Sfx", "components": [{"type": "AudioSource"}]},
                         {"name": "Bgm", "components": [{"type": "AudioSource"}]}]})"),
            "test");
        engine->InstantiateJson(Json::parse(R"({"name": "Main Camera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5}]})"),
                                "test");
        // The corpse picture starts inactive and both effects start unplayed, so a test that sees
        // them on knows the run switched them on.
        engine->InstantiateJson(Json::parse(R"({"name": "Player", "tag": "Player", "position": [-5, 0, 0],
            "components": [{"type": "Player"}], "children": [
            {"name": "Body", "components": [{"type": "SpriteRenderer"}]},
            {"name": "Shadow", "components": [{"type": "SpriteRenderer"}]},
            {"name": "Dead", "active": false, "components": [{"type": "SpriteRenderer"}]},
            {"name": "Blood", "components": [{"type": "ParticleSystem", "playOnAwake": false, "burstCount": 5}]},
            {"name": "ReviveFx", "components": [{"type": "ParticleSystem", "playOnAwake": false, "burstCount": 5}]}]})"),
                                "test");
        // The parts a run reveals only in some cases start inactive, so their activeSelf tells
        // whether the run showed them.
        engine->InstantiateJson(Json::parse(R"({"name": "Result", "children": [
            {"name": "Panel", "active": false},
            {"name": "FoundBox", "active": false},
            {"name": "Distance", "components": [{"type": "Text"}]},
            {"name": "Best", "active": false, "components": [{"type": "Text"}]},
            {"name": "Next", "components": [{"type": "Text"}]},
            {"name": "Unlock", "active": false, "components": [{"type": "Text"}]},
            {"name": "Gold", "components": [{"type": "Text"}]},
            {"name": "X2Button"}, {"name": "X2Line", "active": false}]})"),
                                "test");
        Json fields =
            Json::parse(R"({"player": "Player", "bodySprite": "Player/Body", "shadowSprite": "Player/Shadow",
            "deadSprite": "Player/Dead", "bleedEffect": "Player/Blood", "reviveEffect": "Player/ReviveFx",
            "resultPanel": "Result/Panel", "foundBoxPanel": "Result/FoundBox", "result_currentDistance": "Result/Distance",
            "result_bestRecordText": "Result/Best", "result_nextLevelDistance": "Result/Next",
            "result_equippedmentUnlockText": "Result/Unlock", "result_GoldText": "Result/Gold",
            "x2goldButton": "Result/X2Button", "x2goldLine": "Result/X2Line", "consumableBonusLifeRecoverAmout": 0.3})");
        // The caller's keys win over the ones above, and a key unknown here is passed on. For
        // example {"maxHealth": 100} is added here and then replaces the default 300 in MakeRun.
        fields.update(Json::parse(gameManagerFields));
        // The dumped string is a temporary that lives until the full expression ends, so the
        // pointer stays valid throughout the call.
        return MakeRun(fields.dump().c_str());
    }
    // Counts from the last ClearRecords, which ResetEngine also calls.
    std::size_t Plays(const std::string& clip) const { return audio.RecordsOf(clip).size(); }

    // The returned manager belongs to the engine; the reference is dead after ResetEngine.
    GameManager& MakeRun(const char* gameManagerFields = "{}") {
        if (!DataManager::Instance()) MakeProfile();
        // Three cards, so that a level-up opens the panel.
        engine->InstantiateJson(Json::parse(R"({"name": "CardManager", "components": [{"type": "CardManager",
            "cardPanel": "./Panel", "cardList": [{"cardObject": "./Panel/Card0"}, {"cardObject": "./Panel/Card1"},
                                                 {"cardObject": "./Panel/Card2"}]}],
            "children": [{"name": "Panel", "active": false, "children": [
                {"name": "Card0", "active": false, "components": [{"type": "CardInfo", "cardNumber": 0}]},
                {"name": "Card1", "active": false, "components": [{"type": "CardInfo", "cardNumber": 1}]},
                {"name": "Card2", "active": false, "components": [{"type": "CardInfo", "cardNumber": 2}]}]}]})"),
                                "test");
        engine->InstantiateJson(Json::parse(R"({"name": "Canvas", "children": [
            {"name": "HealthText", "components": [{"type": "Text"}]},
            {"name": "DistanceText", "components": [{"type": "Text"}]},
            {"name": "GoldText", "components": [{"type": "Text"}]},
            {"name": "ExpBar", "components": [{"type": "Image"}]},
            {"name": "HealthBar", "components": [{"type": "Image"}]}]})"),
                                "test");
        Json gm = Json::parse(
            R"({"type": "GameManager", "healthText": "Canvas/HealthText", "distanceText": "Canvas/DistanceText",
                                  "goldText": "Canvas/GoldText", "expBar": "Canvas/ExpBar", "healthBar": "Canvas/HealthBar",
                                  "nextGateDistance": [500, 1200, 2200], "maxHealth": 300})");
        // A shallow merge: an array such as nextGateDistance is replaced whole, not element by
        // element.
        gm.update(Json::parse(gameManagerFields));
        // Json::array keeps the single component as a one-element list; bare braces around one
        // Json value can be taken as a copy of it.
        GameObject* go =
            engine->InstantiateJson(Json{{"name", "GameManager"}, {"components", Json::array({gm})}}, "test");
        // One frame has already passed when the caller gets the manager, which matters to tests
        // that count time exactly.
        Step();  // scene start
        return *go->GetComponent<GameManager>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60);
    }
    // Rounds to the nearest whole frame: 0.33 s is 19.8 frames, plus 0.5 is 20.3, cut to 20. Less
    // than half a frame steps nothing.
    void StepSeconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

    // Reads a reflected field (private state included).
    template <class T>
    T Field(const Component& c, const std::string& name) {
        const FieldInfo* f = c.Type().FindField(name);
        // An unknown name fails the test but does not stop it; the caller goes on with a default
        // value.
        EXPECT_NE(f, nullptr) << name;
        return f ? f->get(c).template get<T>() : T{};
    }
    void SetField(Component& c, const std::string& name, const Json& v) {
        const FieldInfo* f = c.Type().FindField(name);
        // ASSERT leaves only this helper, so after an unknown name the test itself runs on with
        // the field unchanged.
        ASSERT_NE(f, nullptr) << name;
        f->set(c, v, &engine->immediateContext());
    }
    // The path must lead to an existing object that has a Text.
    std::string TextOf(const char* path) { return engine->FindPath(path)->GetComponent<Text>()->text; }

    AudioSystem audio;
    MemoryPreferencesStore store;
    ManualClock clock;
    // Declared last, so it is destroyed before the services it points to even if TearDown has not
    // run.
    std::unique_ptr<Engine> engine;
};

}  // namespace qv::testing
