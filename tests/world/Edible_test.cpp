/*
 * Checks how edible things are layered, scrolled and removed in a running world, with meat and
 * boxes as special cases. Most tests build a still run, place an object from inline JSON or a
 * named template, advance the engine and compare what changed. Order matters: drawing orders are
 * read only after a first step or a re-sort, and a drift is measured from a position taken after
 * the starting step. Scroll speed is static on GameManager, so a test sets it after setting up the
 * run.
 */
#include "world/Edible.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/draw/SpriteRenderer.h"
#include "support/WorldFixture.h"
#include "world/Box.h"
#include "world/Meat.h"
#include "world/ObjectPooler.h"

namespace qv::testing {
namespace {

using EdibleWorld = WorldFixture;

// The order is the original minus the height times 1000, with the fraction cut off before the
// subtraction. For original 20 and height 0.0015 that is 20 - 1 = 19; at -0.0015 it is 20 + 1 =
// 21, where rounding down would give 22.
TEST(EdibleDrawingOrder, HeightRuleTruncatesTowardsZero) {
    struct Case {
        int32_t original;
        float height;
        int want;
    } cases[] = {{20, 0.5f, -480},   {20, 0.4f, -380}, {20, 0, 20},   {20, 0.0015f, 19},
                 {20, -0.0015f, 21}, {0, -3.8f, 3800}, {-5, 3, -3005}};
    for (const auto& c : cases) EXPECT_EQ(Edible::SortOrderAt(c.original, c.height), c.want) << c.height;
}

// An edible with a body and a child part drawn 2 above it, like the enemies' parts.
GameObject* MakeLayered(Engine& e, Vec3 at) {
    Json j = Json::parse(R"({"name": "Thing", "tag": "Edible", "components": [
        {"type": "Edible", "moveSpeed": 0}, {"type": "SpriteRenderer", "sortingOrder": 10},
        {"type": "CircleCollider2D", "radius": 0.4}],
        "children": [{"name": "Part", "components": [{"type": "SpriteRenderer", "sortingOrder": 12}]}]})");
    // Set before the object is built, so its height is already in place when activation computes
    // the drawing orders.
    j["position"] = {at.x, at.y, at.z};
    return e.InstantiateJson(j, "test");
}

TEST_F(EdibleWorld, LowerObjectDrawsInFrontByOneStepPerThousandth) {
    MakeStillRun();
    GameObject* high = MakeLayered(*engine, {0, 0.5f, 0});
    GameObject* low = MakeLayered(*engine, {2, 0.4f, 0});
    Step();  // first activation records the orders
    const int highOrder = high->GetComponent<SpriteRenderer>()->sortingOrder;
    const int lowOrder = low->GetComponent<SpriteRenderer>()->sortingOrder;
    // At 0.5 the body gets 10 - 500 = -490, at 0.4 it gets 10 - 400 = -390. The part shifts by the
    // same amount, which keeps its lead of 2.
    EXPECT_EQ(lowOrder - highOrder, 100);
    EXPECT_EQ(high->transform.Find("Part")->GetComponent<SpriteRenderer>()->sortingOrder, highOrder + 2);
    auto* edible = high->GetComponent<Edible>();
    EXPECT_EQ(edible->originalSortLayer, (std::vector<int32_t>{10, 12}));
}

TEST_F(EdibleWorld, ResortingStartsFromTheTemplateOrdersEveryTime) {
    MakeStillRun();
    GameObject* go = MakeLayered(*engine, {0, 1, 0});
    Step();
    auto* edible = go->GetComponent<Edible>();
    go->transform.SetPosition({0, -1, 0});
    edible->ChangeSortLayerOrder();
    edible->ChangeSortLayerOrder();  // applying twice must not add up
    // Height -1 adds 1000 to the recorded orders 10 and 12.
    EXPECT_EQ(go->GetComponent<SpriteRenderer>()->sortingOrder, 1010);
    EXPECT_EQ(go->transform.Find("Part")->GetComponent<SpriteRenderer>()->sortingOrder, 1012);
}

TEST_F(EdibleWorld, ScrollsAtTheScrollSpeedLessItsOwnSpeed) {
    MakeStillRun();
    // Over one second the shift is own speed minus scroll: 2 - 5 = -3, and an object as fast as
    // the scroll stays in place.
    struct Case {
        float ownSpeed, scroll, wantDx;
    } cases[] = {{5, 5, 0}, {2, 5, -3}, {0, 8, -8}, {-2, 5, -7}};
    for (const auto& c : cases) {
        GameObject* go = MakeLayered(*engine, {0, 0, 0});
        go->GetComponent<Edible>()->moveSpeed = c.ownSpeed;
        GameManager::playerMoveSpeed = c.scroll;
        Step();  // start
        const float x0 = go->transform.position().x;
        StepSeconds(1.0);
        EXPECT_NEAR(go->transform.position().x - x0, c.wantDx, 1e-3) << c.ownSpeed << " " << c.scroll;
        // The speed is static and outlives the object, so it is cleared before the next case.
        GameManager::playerMoveSpeed = 0;
        engine->Destroy(go);
        Step();
    }
}

TEST_F(EdibleWorld, MeatPicksOneOfItsPicturesWhenItBecomesActive) {
    MakeStillRun();
    GameObject* meat = engine->Instantiate("SmallMeat", {});
    const auto& images = meat->GetComponent<Meat>()->meatImage;
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        meat->SetActive(true);
        const std::string s = meat->GetComponent<SpriteRenderer>()->sprite.name;
        EXPECT_NE(std::find(images.begin(), images.end(), SpriteRef(s)), images.end()) << s;
        seen.insert(s);
        meat->SetActive(false);
    }
    // Holds only if the template lists no picture twice, since the set drops duplicates.
    EXPECT_EQ(seen.size(), images.size());
}

TEST_F(EdibleWorld, MeatBurstStaysInsideItsBandAndResortsAtTheEnd) {
    MakeStillRun();
    int reachedTop = 0, reachedBottom = 0;
    // Pieces started near either limit; each seed draws its own direction.
    for (int seed = 0; seed < 12; ++seed) {
        engine->random().Seed(100 + seed);
        const float startY = seed % 2 ? 0.9f : -2.7f;
        GameObject* piece = engine->Instantiate("BigMeat", {0, startY, 0});
        piece->SetActive(true);
        Meat& meat = *piece->GetComponent<Meat>();
        meat.StartCorSpiltMeat();
        float y = startY;
        for (int f = 0; f < 40; ++f) {  // longer than the longest burst (0.5 s)
            Step();
            y = piece->transform.position().y;
            ASSERT_GE(y, meat.minY - 1e-6f);
            ASSERT_LE(y, meat.maxY + 1e-6f);
        }
        // Exact comparison works because a piece pressed against a limit is held at that very
        // value.
        reachedTop += y == meat.maxY;
        reachedBottom += y == meat.minY;
        EXPECT_NE(piece->transform.position().x, 0.0f);
        EXPECT_EQ(piece->GetComponent<SpriteRenderer>()->sortingOrder, Edible::SortOrderAt(20, y));
        engine->Destroy(piece);
        Step();
    }
    EXPECT_GT(reachedTop, 0) << "some bursts must have pressed against the top";
    EXPECT_GT(reachedBottom, 0) << "and some against the bottom";
}

TEST_F(EdibleWorld, MeatBurstSlowsToAStop) {
    MakeStillRun();
    GameObject* piece = engine->Instantiate("SmallMeat", {0, -1, 0});
    piece->SetActive(true);
    piece->GetComponent<Meat>()->StartCorSpiltMeat();
    std::vector<float> steps;
    float x = 0;
    for (int f = 0; f < 40; ++f) {
        Step();
        // The direction is random, so only the size of each frame's sideways move is kept.
        steps.push_back(std::abs(piece->transform.position().x - x));
        x = piece->transform.position().x;
    }
    EXPECT_GT(steps[0], steps[10]);
    EXPECT_EQ(steps[35], 0.0f) << "moved after its burst ended";
}

TEST_F(EdibleWorld, BoxCountsOnceWhenTouched) {
    GameManager& gm = MakeStillRun();
    MakeSound();
    // Held as an ObjRef, which turns false once the box is destroyed.
    ObjRef caught = engine->Instantiate("Box", {-5, 0, 0});
    MakeToucher("Player", "Player", {-5, 0, 0});
    MakeToucher("PlayerTail", "Player", {-5.2f, 0, 0});  // a second touch in the same frame
    Step();
    EXPECT_EQ(gm.getBoxNumber, 1);
    EXPECT_FALSE(caught);
    EXPECT_EQ(Plays("successClip"), 1u);
}

TEST_F(EdibleWorld, BoxLiesStillOnTheScrollingFloor) {
    MakeStillRun();
    GameObject* box = engine->Instantiate("Box", {0, 0, 0});
    GameManager::playerMoveSpeed = 6;
    StepSeconds(0.5);
    // 6 x 0.5 s = 3 to the left, counted from the first frame, as no starting step comes before.
    EXPECT_NEAR(box->transform.position().x, -3, 1e-3);
}

}  // namespace
}  // namespace qv::testing
