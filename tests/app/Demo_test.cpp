// The demo scene: coins scroll in from the right and the creature eats them; crates pass above.
#include <gtest/gtest.h>

#include "app/DemoComponents.h"
#include "platform/core/Engine.h"

namespace qv::demo {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class DemoTest : public ::testing::Test {
  protected:
    DemoTest() {
        RegisterDemoComponents();
        engine.SetDataDir(std::filesystem::path(QV_SOURCE_DATA_DIR) / "demo");
        engine.LoadScenesIndex();
        engine.LoadSceneNow(0);
        creature = engine.Find("Creature");
        eater = creature->GetComponent<Eater>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    Engine engine;
    GameObject* creature = nullptr;
    Eater* eater = nullptr;
};

TEST_F(DemoTest, CoinsScrollAtTheirSpeed) {
    Frames(60);
    auto coins = engine.FindGameObjectsWithTag("Coin");
    ASSERT_EQ(coins.size(), 2u);  // spawned in frames 1 and 31
    // The first coin moved from its first frame; the second from the frame after it was made.
    EXPECT_NEAR(coins[0]->transform.position().x, 11 - 8.0f * 60 / 60, 1e-3);
    EXPECT_NEAR(coins[1]->transform.position().x, 11 - 8.0f * 29 / 60, 1e-3);
    EXPECT_FLOAT_EQ(coins[0]->transform.position().y, 0);
    EXPECT_EQ(engine.Find("CoinSpawner")->GetComponent<Spawner>()->spawned, 2);
}

TEST_F(DemoTest, TheCreatureEatsEachCoinOnceWhenItArrives) {
    // The first coin touches the creature (radii 0.5 + 0.25) after 114.4 frames of travel.
    Frames(114);
    EXPECT_EQ(eater->eaten, 0);
    Frames(1);
    EXPECT_EQ(eater->eaten, 1);
    EXPECT_EQ(eater->contacts, 1);
    Frames(600 - 115);
    // Coins made in frames 1 + 30j arrive by frame 600 for j = 0..16; crates pass above.
    EXPECT_EQ(eater->eaten, 17);
    EXPECT_EQ(eater->contacts, 17);
    EXPECT_NEAR(creature->transform.position().x, -5, 1e-6);
    EXPECT_LE(std::fabs(creature->transform.position().y), 0.2f + 1e-5f);
    // Crates go once past the left edge, so only a few are ever alive.
    EXPECT_LE(engine.FindGameObjectsWithTag("Obstacle").size(), 3u);
    EXPECT_GE(engine.Find("CrateSpawner")->GetComponent<Spawner>()->spawned, 7);
}

}  // namespace
}  // namespace qv::demo
