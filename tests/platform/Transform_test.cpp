// Transforms with parents: world position, rotation and scale, re-parenting, sibling order.
#include "EngineTestSupport.h"

namespace qvtest {
namespace {

// Turning by 90 degrees in floats gives values close to 0 and 1, not exact ones, so results are
// compared within this margin.
constexpr float kTol = 1e-4f;

// Compares axis by axis without stopping, so one failure can report several axes; the reported
// line is in this helper, not in the calling test.
void ExpectNear(qv::Vec3 got, qv::Vec3 want) {
    EXPECT_NEAR(got.x, want.x, kTol);
    EXPECT_NEAR(got.y, want.y, kTol);
    EXPECT_NEAR(got.z, want.z, kTol);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
    qv::GameObject* root = engine.CreateObject("Root");
    root->transform.localPosition = {10, 0, 0};
    root->transform.localEulerAngles = {0, 0, 90};
    root->transform.localScale = {2, 2, 1};
    qv::GameObject* child = engine.CreateObject("Child", root);
    child->transform.localPosition = {1, 0, 0};
    child->transform.localEulerAngles = {0, 0, 45};
    child->transform.localScale = {0.5f, 3, 1};
    // (1, 0) scaled by 2 and turned by 90 degrees lands 2 units above the root.
    ExpectNear(child->transform.position(), {10, 2, 0});
    // Angles add along the chain, 90 + 45, while scales multiply per axis: 2 * 0.5 = 1 and 2 * 3 =
    // 6.
    EXPECT_NEAR(child->transform.rotationZ(), 135, kTol);
    ExpectNear(child->transform.lossyScale(), {1, 6, 1});
    // The child's local up, turned by 135 degrees and stretched to 6 units.
    ExpectNear(child->transform.TransformPoint({0, 1, 0}), {10 - 6 * 0.70710678f, 2 - 6 * 0.70710678f, 0});
}

// SetPosition has to undo the parent's offset, turn and scale to find the local position.
// Translate then moves along the world axes by world units: the parent's 30 degrees and factor 2
// do not show in the result.
TEST_F(TransformTest, SetPositionUnderARotatedScaledParentRoundTrips) {
    qv::GameObject* root = engine.CreateObject("Root");
    root->transform.localPosition = {-3, 4, 0};
    root->transform.localEulerAngles = {0, 0, 30};
    root->transform.localScale = {2, 2, 1};
    qv::GameObject* child = engine.CreateObject("Child", root);
    child->transform.SetPosition({5, -1, 0});
    ExpectNear(child->transform.position(), {5, -1, 0});
    child->transform.Translate({1, 1, 0});
    ExpectNear(child->transform.position(), {6, 0, 0});
}

// Keeping the world values means new local ones: under this parent the position becomes (-1.5, 2),
// the angle 10 - 90 = -80 and the scale 0.5.
TEST_F(TransformTest, SetParentKeepingWorldKeepsPositionRotationAndScale) {
    qv::GameObject* parent = engine.CreateObject("Parent");
    parent->transform.localPosition = {5, 5, 0};
    parent->transform.localEulerAngles = {0, 0, 90};
    parent->transform.localScale = {2, 2, 1};
    qv::GameObject* go = engine.CreateObject("Go");
    go->transform.localPosition = {1, 2, 0};
    go->transform.localEulerAngles = {0, 0, 10};
    go->transform.SetParent(parent, true);
    ExpectNear(go->transform.position(), {1, 2, 0});
    EXPECT_NEAR(go->transform.rotationZ(), 10, kTol);
    ExpectNear(go->transform.lossyScale(), {1, 1, 1});
    // And back out to the root.
    go->transform.SetParent(nullptr, true);
    ExpectNear(go->transform.position(), {1, 2, 0});
    EXPECT_NEAR(go->transform.rotationZ(), 10, kTol);
    // At the root local and world scale are the same, so the 0.5 gained under the parent must be
    // gone again.
    ExpectNear(go->transform.localScale, {1, 1, 1});
}

// With false the local position stays (1, 2) and the parent's (5, 5) is added to it, so the object
// jumps to (6, 7).
TEST_F(TransformTest, SetParentKeepingLocalMovesWithTheNewParent) {
    qv::GameObject* parent = engine.CreateObject("Parent");
    parent->transform.localPosition = {5, 5, 0};
    qv::GameObject* go = engine.CreateObject("Go");
    go->transform.localPosition = {1, 2, 0};
    go->transform.SetParent(parent, false);
    ExpectNear(go->transform.position(), {6, 7, 0});
    ExpectNear(go->transform.localPosition, {1, 2, 0});
}

// B is already a child of A, so putting A under B would close a loop. The call is ignored and both
// links stay as they were.
TEST_F(TransformTest, SetParentRefusesCycles) {
    qv::GameObject* a = engine.CreateObject("A");
    qv::GameObject* b = engine.CreateObject("B", a);
    a->transform.SetParent(b);
    EXPECT_EQ(a->transform.parentObject(), nullptr);
    EXPECT_EQ(b->transform.parentObject(), a);
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    qv::GameObject* p = engine.CreateObject("P");
    qv::GameObject* a = engine.CreateObject("a", p);
    qv::GameObject* b = engine.CreateObject("b", p);
    qv::GameObject* c = engine.CreateObject("c", p);
    // Reads the child list anew on each call, so one string shows the whole order after every
    // change.
    auto names = [&] {
        std::string s;
        for (qv::GameObject* k : p->transform.children()) s += k->name;
        return s;
    };
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(c->transform.GetSiblingIndex(), 2);
    a->transform.SetAsLastSibling();
    EXPECT_EQ(names(), "bca");
    a->transform.SetAsFirstSibling();
    EXPECT_EQ(names(), "abc");
    // The index is the place after the move: c leaves the end and stands at 1, giving "acb".
    c->transform.SetSiblingIndex(1);
    EXPECT_EQ(names(), "acb");
    // An index below 0 is taken as 0, so b goes to the front.
    b->transform.SetSiblingIndex(-5);
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(p->transform.GetChild(1), a);
    EXPECT_EQ(p->transform.childCount(), 3);
    // Re-parenting removes from the old list and appends to the new one.
    qv::GameObject* q = engine.CreateObject("Q");
    a->transform.SetParent(q);
    EXPECT_EQ(names(), "bc");
    EXPECT_EQ(q->transform.GetChild(0), a);
}

// Find starts at the object's children, so the path leaves out the object's own name; Path starts
// at the root and includes it.
TEST_F(TransformTest, FindByChildPathAndObjectPath) {
    qv::GameObject* canvas = engine.CreateObject("Canvas");
    qv::GameObject* panel = engine.CreateObject("Panel", canvas);
    qv::GameObject* button = engine.CreateObject("Button", panel);
    EXPECT_EQ(canvas->transform.Find("Panel/Button"), button);
    EXPECT_EQ(canvas->transform.Find("Panel/Nope"), nullptr);
    EXPECT_EQ(button->Path(), "Canvas/Panel/Button");
}

}  // namespace
}  // namespace qvtest
