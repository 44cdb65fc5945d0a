/*
 * Follows one gate flag from its spawn at x = 11, past a creature at x = -5, to an end line at x =
 * -12.5, counting the pass sound through the recorded clips. The shared static move speed drives
 * the scrolling, so the positions follow from 8 units per second. Contacts are made and broken by
 * moving the creature, with a frame stepped after each move.
 */
#include "run/LevelFlag.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "presentation/SoundManager.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

// A flag scrolling at 8 units/s towards the creature and the end line, with a sound manager that
// records every clip.
class GateFlag : public SceneFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first, because the objects below are created in its engine.
        SceneFixture::SetUp();
        engine->InstantiateJson(
            Json::parse(R"({"name": "SoundManager", "components": [{"type": "SoundManager",
            "SFXSource": "./Sfx", "BGMSource": "./Bgm", "barricadePassClip": "barricadePassClip"}], "children": [
            {"name": "Sfx", "components": [{"type": "AudioSource"}]}, {"name": "Bgm", "components": [{"type": "AudioSource"}]}]})"),
            "test");
        player =
            engine->InstantiateJson(Json::parse(R"({"name": "Player", "tag": "Player", "position": [-5, 0, 0],
            "components": [{"type": "CircleCollider2D", "radius": 0.6}]})"),
                                    "test");
        engine->InstantiateJson(
            Json::parse(R"({"name": "EndLine", "tag": "EndLine", "position": [-12.5, 0, 0],
            "components": [{"type": "BoxCollider2D", "size": [2, 14]}]})"),
            "test");
        // Held as an ObjRef, which can be tested after the flag is destroyed, where a raw pointer
        // would dangle.
        flag = ObjRef(engine->Instantiate("LevelFlag", {11, -1.4f, 0}));
        GameManager::playerMoveSpeed = 8;
    }
    // A running total since the test began, so the checks expect 1, 2 and 3.
    int Passes() { return static_cast<int>(audio.RecordsOf("barricadePassClip").size()); }

    GameObject* player = nullptr;
    ObjRef flag;
};

TEST_F(GateFlag, ScrollsSoundsOnEachTouchAndGoesAtTheEndLine) {
    StepSeconds(1);
    ASSERT_TRUE(flag);
    // 11 - 8 x 1 = 3, still well to the right of the creature.
    EXPECT_NEAR(flag->transform.position().x, 3, 0.02);
    EXPECT_EQ(Passes(), 0);

    // By 2.05 s the flag is near 11 - 16.4 = -5.4, over the creature's circle of radius 0.6 around
    // -5.
    StepSeconds(1.05);  // reaches the creature
    EXPECT_EQ(Passes(), 1);
    Step(3);
    EXPECT_EQ(Passes(), 1) << "staying in contact is one touch";

    // The creature leaves the flag and comes back: another touch, another sound.
    player->transform.SetPosition({-5, 8, 0});
    // The frame with the creature away is needed: without it, leaving and returning would look
    // like unbroken contact.
    Step();
    // The flag keeps scrolling, so the creature is put at its current x, not at its old place.
    player->transform.SetPosition({flag->transform.position().x, 0, 0});
    Step();
    EXPECT_EQ(Passes(), 2);
    player->transform.SetPosition({-5, 8, 0});
    Step();
    player->transform.SetPosition({flag->transform.position().x, 0, 0});
    Step();
    EXPECT_EQ(Passes(), 3);

    // The flag is near -6 and the end line's box begins at -11.5, so 16 units of travel are
    // plenty.
    StepSeconds(2);
    EXPECT_FALSE(flag) << "removed at the end line";
    EXPECT_EQ(Passes(), 3);
}

TEST_F(GateFlag, StandsStillWhenTheWorldStops) {
    // Replaces the 8 set in SetUp before the first frame is stepped, so the flag must stay exactly
    // at its spawn position.
    GameManager::playerMoveSpeed = 0;
    StepSeconds(1);
    EXPECT_FLOAT_EQ(flag->transform.position().x, 11);
}

}  // namespace
}  // namespace qv::testing
