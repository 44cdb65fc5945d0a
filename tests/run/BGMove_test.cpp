#include "run/BGMove.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/Registration.h"
#include "platform/draw/SpriteRenderer.h"
#include "support/SceneFixture.h"

namespace qv::testing {
namespace {

// Two floor pieces 20 units wide laid end to end and two 20-unit wall pieces 11 apart, with
// three wall pictures to choose from.
class Background : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterAllTypes();
        engine = std::make_unique<Engine>();
        engine->random().Seed(3);
        for (const char* s : {"floor", "wall_a", "wall_b", "wall_c"})
            engine->assets().AddSprite(
                {s, "", {2000, std::string(s) == "floor" ? 120.0f : 700.0f}, 100, {0.5f, 0.5f}, false});
        GameObject* go = engine->InstantiateJson(Json::parse(R"({"name": "BG", "components": [
            {"type": "BGMove", "floorTransform": ["./FloorA", "./FloorB"], "floorSpriteRenderer": "./FloorA",
             "wallSprite": ["wall_b", "wall_c"], "wallTransform": ["./WallA", "./WallB"], "wallMinX": -11}],
            "children": [
            {"name": "FloorA", "position": [0, -4.4, 0], "components": [{"type": "SpriteRenderer", "sprite": "floor"}]},
            {"name": "FloorB", "position": [20, -4.4, 0], "components": [{"type": "SpriteRenderer", "sprite": "floor"}]},
            {"name": "WallA", "position": [0, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "wall_a", "sortingOrder": -100}]},
            {"name": "WallB", "position": [11, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "wall_a", "sortingOrder": -99}]}]})"),
                                                 "test");
        bg = go->GetComponent<BGMove>();
        GameManager::playerMoveSpeed = 8;
        Step();  // scene start: the floor is measured
    }
    void TearDown() override { GameManager::playerMoveSpeed = 0; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60);
    }
    float X(const char* child) {
        return engine->FindPath(std::string("BG/") + child)->transform.position().x;
    }
    void SetX(const char* child, float x) {
        Transform& t = engine->FindPath(std::string("BG/") + child)->transform;
        t.SetPosition({x, t.position().y, 0});
    }
    SpriteRenderer& Wall(const char* child) {
        return *engine->FindPath(std::string("BG/") + child)->GetComponent<SpriteRenderer>();
    }

    std::unique_ptr<Engine> engine;
    BGMove* bg = nullptr;
};

TEST_F(Background, NothingMovesBeforeTheStartAnimation) {
    EXPECT_FLOAT_EQ(bg->floorBounds(), 20);
    Step(120);  // the scroll speed is already set, but the scroll has not been started
    EXPECT_EQ(X("FloorA"), 0);
    EXPECT_EQ(X("FloorB"), 20);
    EXPECT_EQ(X("WallA"), 0);
    EXPECT_EQ(X("WallB"), 11);

    bg->StartScrollingBG();
    bg->StartScrollingBG();  // a second start does not double the speed
    Step(59);                // the first step ran at once
    EXPECT_NEAR(X("FloorA"), -8, 1e-3);
    EXPECT_NEAR(X("WallB"), 3, 1e-3);
}

TEST_F(Background, AtMostOneRecycleStepPerFrame) {
    struct Case {
        float speed;   // units per second, one frame is 1/60 s
        float startX;  // of FloorA and WallA
        float floorX;  // after one frame
        float wallX;
    } cases[] = {
        {60, 0, -1, -1},            // no recycle yet
        {60, -19, 20, -20 + 22},    // floor reaches -20 exactly: recycled by 40; wall passed -11: by 22
        {60 * 60, 0, -20, -38},     // 60 units in one frame: still one step each
        {60 * 200, 0, -160, -178},  // far beyond: one step, not a loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        SetUp();
        SetX("FloorA", c.startX);
        SetX("WallA", c.startX);
        GameManager::playerMoveSpeed = c.speed;
        bg->StartScrollingBG();  // first step now, at this frame's time (1/60 s)
        EXPECT_NEAR(X("FloorA"), c.floorX, 1e-3);
        EXPECT_NEAR(X("WallA"), c.wallX, 1e-3);
    }
}

TEST_F(Background, RecycledWallsGetAPictureFromTheListAndAreDrawnOnTop) {
    GameManager::playerMoveSpeed = 60;  // one unit per frame
    bg->StartScrollingBG();
    int recycles = 0;
    float last = X("WallA");
    int orderBefore = Wall("WallA").sortingOrder;
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        const float now = X("WallA");
        if (now > last) {  // jumped right: recycled this frame
            ++recycles;
            EXPECT_EQ(Wall("WallA").sortingOrder, orderBefore + 2) << "raised by the number of wall pieces";
            EXPECT_TRUE(Wall("WallA").sprite.name == "wall_b" || Wall("WallA").sprite.name == "wall_c")
                << Wall("WallA").sprite.name;
            EXPECT_GT(Wall("WallA").sortingOrder, Wall("WallB").sortingOrder)
                << "drawn over the piece it overlaps";
            orderBefore = Wall("WallA").sortingOrder;
        }
        last = now;
    }
    EXPECT_GE(recycles, 8);
    EXPECT_LT(Wall("WallB").sortingOrder, Wall("WallA").sortingOrder + 2);
}

}  // namespace
}  // namespace qv::testing
