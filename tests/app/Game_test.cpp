// The game as the program builds it, on the real data, without a window.
#include "app/Game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../platform/TempFolder.h"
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

namespace qv {
namespace {

// A good check is remembered against the data folder and the program; a changed file is checked
// again at the next start, and bad data stops that start with the file's name.
TEST(DataCheckStamp, TheFullCheckRunsAgainOnlyWhenTheDataChanged) {
    test::TempFolder files;
    const auto data = files.path() / "data";
    std::filesystem::copy(QV_SOURCE_DATA_DIR, data, std::filesystem::copy_options::recursive);
    const auto stamp = files.path() / "cache" / "data-checked";
    GameSettings s;
    s.dataDir = data;
    s.saveDir = files.path() / "save";
    s.dataCheckStamp = stamp;
    std::string why;
    ASSERT_NE(Game::Create(s, &why), nullptr) << why;
    ASSERT_TRUE(std::filesystem::exists(stamp));
    const std::string key = DataCheckKey(data);
    EXPECT_EQ(key.size(), 16u);
    {
        std::ifstream in(stamp);
        std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, key);
    }

    // A template that names a field no component has: only the full check reads every template.
    const auto templates = data / "templates";
    ASSERT_TRUE(std::filesystem::is_directory(templates));
    const auto broken = templates / "zz_broken.json";
    std::ofstream(broken) << R"({"name": "Broken", "components": [{"type": "Transform2", "x": 1}]})";
    EXPECT_NE(DataCheckKey(data), key);
    EXPECT_EQ(Game::Create(s, &why), nullptr) << "the changed data was not checked again";
    EXPECT_NE(why.find("zz_broken"), std::string::npos) << why;
    std::filesystem::remove(broken);
    EXPECT_EQ(DataCheckKey(data), key) << "the same files give the same key";
    EXPECT_NE(Game::Create(s, &why), nullptr) << why;
}

}  // namespace
}  // namespace qv
