// The game as the program builds it, on the real data, without a window.
#include "app/Game.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/InterfaceInput.h"
#include "platform/ui/RectTransform.h"

namespace qv {
namespace {

class RealGame : public ::testing::Test {
  protected:
    void SetUp() override {
        GameSettings s;
        s.dataDir = QV_SOURCE_DATA_DIR;
        s.saveDir = files.path();
        std::string why;
        game = Game::Create(s, &why);
        ASSERT_NE(game, nullptr) << why;
    }
    test::TempFolder files;
    std::unique_ptr<Game> game;
};

// Holding a press that began on a button must not also steer the creature.
TEST_F(RealGame, APressHeldOnAButtonIsNotAHoldForTheGame) {
    Engine& e = game->engine();
    GameObject* button = e.FindPath("Canvas/StartButton");
    ASSERT_NE(button, nullptr);
    const Vec2 onButton = RectTransform::CanvasRectOf(*button).center();
    e.PushPointerEvent({onButton, true});
    e.SetPointerHeld(true);
    e.Step(1.0f / 60);
    EXPECT_FALSE(e.input().pointerHeld);
    e.PushPointerEvent({onButton, false});
    e.SetPointerHeld(false);
    e.Step(1.0f / 60);

    // The same press away from the interface is a hold.
    e.PushPointerEvent({{20, 20}, true});
    e.SetPointerHeld(true);
    e.Step(1.0f / 60);
    EXPECT_TRUE(e.input().pointerHeld);
}

// Headless runs end their sounds when the clips would end, whatever name a clip is played by.
TEST_F(RealGame, HeadlessSoundsKnowTheirClipLengths) {
    const AudioSystem* audio = AudioSystem::Of(game->engine());
    ASSERT_NE(audio, nullptr);
    for (const char* name : {"mainBGM", "ingameBGM", "clickClip", "startClip", "startClip:2"})
        EXPECT_TRUE(audio->durations().Has(name)) << name;
    EXPECT_NE(audio->durations().Of("startClip:0"), audio->durations().Of("mainBGM"));
}

}  // namespace
}  // namespace qv
