// Trigger contacts of circles and boxes, and the point force field.
#include <set>

#include "EngineTestSupport.h"

namespace qvtest {
namespace {

using ::testing::ElementsAre;

enum class Reaction { None, DestroySelf, DestroyOther, DeactivateSelf, DeactivateOther };

// Records contacts and reacts to the first one as told.
class ContactActor : public qv::Component {
    QV_COMPONENT(ContactActor)
  public:
    static void Describe(qv::TypeBuilder<ContactActor>&) {}
    // Set by a test after the object is made, and used up by the first contact.
    Reaction reaction = Reaction::None;
    int contacts = 0;
    void OnTriggerEnter2D(qv::Collider2D& other) override {
        // Counted before the reaction, so a contact that destroys or deactivates its own object is
        // included.
        ++contacts;
        // The other side stays readable even when it is being destroyed.
        Events().push_back(gameObject()->name + "<" + other.gameObject()->name);
        // Takes the reaction and resets it before acting on it, so further contacts are just
        // recorded. With DestroySelf on an object that touches B and C, B's contact destroys it
        // and C's finds None; without the reset Destroy would be called a second time.
        Reaction r = std::exchange(reaction, Reaction::None);
        switch (r) {
            case Reaction::DestroySelf:
                engine().Destroy(gameObject());
                break;
            case Reaction::DestroyOther:
                engine().Destroy(other.gameObject());
                break;
            case Reaction::DeactivateSelf:
                // Unlike Destroy, which lets the object last until the end of the frame, this
                // takes effect at once and cuts off the contacts still due to this object.
                gameObject()->SetActive(false);
                break;
            case Reaction::DeactivateOther:
                other.gameObject()->SetActive(false);
                break;
            case Reaction::None:
                break;
        }
    }
};
QV_DEFINE_FIELDS(ContactActor);

class PhysicsTest : public EngineTest {
  protected:
    PhysicsTest() { Register<ContactActor>(); }
    // The collider is live as soon as it is added, but overlaps are searched for within a frame.
    // Setting radius and offset afterwards is therefore early enough, as long as no frame runs in
    // between.
    qv::GameObject* Circle(const std::string& name, qv::Vec2 at, float radius, qv::Vec2 offset = {}) {
        qv::GameObject* go = engine.CreateObject(name);
        go->transform.localPosition = at;
        auto* c = go->AddComponent<qv::CircleCollider2D>();
        c->radius = radius;
        c->offset = offset;
        go->AddComponent<ContactActor>();
        return go;
    }
    // The size is the full width and height, not the half: two boxes of size 2 reach 1 from their
    // centres and are apart at a distance of 2.1.
    qv::GameObject* Box(const std::string& name, qv::Vec2 at, qv::Vec2 size, qv::Vec2 offset = {}) {
        qv::GameObject* go = engine.CreateObject(name);
        go->transform.localPosition = at;
        auto* c = go->AddComponent<qv::BoxCollider2D>();
        c->size = size;
        c->offset = offset;
        go->AddComponent<ContactActor>();
        return go;
    }
    // Needs an object that is still alive and carries a ContactActor, as Circle and Box make them;
    // tests that destroy an object ask the survivors.
    static int ContactsOf(qv::GameObject* go) { return go->GetComponent<ContactActor>()->contacts; }
};

struct ShapeCase {
    std::string what;
    bool aCircle;
    // For a circle only x of the middle value counts, as the radius, so {1, 0} is a circle of
    // radius 1. A box uses both numbers.
    qv::Vec2 aAt, aSizeOrRadius, aOffset;
    bool bCircle;
    qv::Vec2 bAt, bSizeOrRadius, bOffset;
    bool touch;
    // GoogleTest finds this function by the type of its argument and prints the case's name in
    // messages; without it the value would be shown as raw bytes.
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }
};

class ShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// A single frame must give one contact to both sides or to neither. Checking A and B separately
// catches a contact that is delivered to one side alone.
TEST_P(ShapeTest, OverlapGivesOneContactToEachSide) {
    const ShapeCase& c = GetParam();
    auto make = [&](const std::string& n, bool circle, qv::Vec2 at, qv::Vec2 s, qv::Vec2 off) {
        return circle ? Circle(n, at, s.x, off) : Box(n, at, s, off);
    };
    qv::GameObject* a = make("A", c.aCircle, c.aAt, c.aSizeOrRadius, c.aOffset);
    qv::GameObject* b = make("B", c.bCircle, c.bAt, c.bSizeOrRadius, c.bOffset);
    Frames(1);
    EXPECT_EQ(ContactsOf(a), c.touch ? 1 : 0) << c.what;
    EXPECT_EQ(ContactsOf(b), c.touch ? 1 : 0) << c.what;
}

// The distances sit close to the limit. Radii 1 and 1 touch at 1.9 but not at 2.1. The offset
// circle lands at x = 2, 1 away from the other, within 0.5 + 0.6. The circle near the corner is
// 0.8 off on both axes, about 1.13 in a straight line, so it stays clear although its bounding box
// overlaps. The box offset to y = 3 ends at 3.5, exactly where the other begins, and meeting edges
// count as touching.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ShapeTest,
    ::testing::Values(
        ShapeCase{"circles apart", true, {0, 0}, {1, 0}, {}, true, {2.1f, 0}, {1, 0}, {}, false},
        ShapeCase{"circles overlapping", true, {0, 0}, {1, 0}, {}, true, {1.9f, 0}, {1, 0}, {}, true},
        ShapeCase{"circle offset into the other",
                  true,
                  {0, 0},
                  {0.5f, 0},
                  {2, 0},
                  true,
                  {3, 0},
                  {0.6f, 0},
                  {},
                  true},
        ShapeCase{"circle offset away", true, {0, 0}, {0.5f, 0}, {-2, 0}, true, {1, 0}, {0.6f, 0}, {}, false},
        ShapeCase{"boxes apart on y", false, {0, 0}, {2, 2}, {}, false, {0, 2.1f}, {2, 2}, {}, false},
        ShapeCase{"boxes overlapping", false, {0, 0}, {2, 2}, {}, false, {1.5f, 1.5f}, {2, 2}, {}, true},
        ShapeCase{
            "box offset into the other", false, {0, 0}, {1, 1}, {0, 3}, false, {0, 4}, {1, 1}, {}, true},
        ShapeCase{
            "circle near a box corner", true, {1.8f, 1.8f}, {1, 0}, {}, false, {0, 0}, {2, 2}, {}, false},
        ShapeCase{"circle on a box edge", true, {1.8f, 0}, {1, 0}, {}, false, {0, 0}, {2, 2}, {}, true},
        ShapeCase{"box offset onto a circle",
                  false,
                  {-5, 0},
                  {1, 1},
                  {5, 0},
                  true,
                  {0.9f, 0},
                  {0.5f, 0},
                  {},
                  true}),
    [](const ::testing::TestParamInfo<ShapeCase>& test) {
        // GoogleTest accepts letters, digits and underscores in these names, so "circles apart"
        // becomes "circles_apart". The names must stay distinct after the replacement. The cast is
        // needed because isalnum is undefined for negative char values.
        std::string n;
        for (char ch : test.param.what) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(PhysicsTest, OffsetFollowsTheObjectsScaleAndRotation) {
    // The offset (1, 0) is doubled by the scale to (2, 0) and turned by 90 degrees to (0, 2).
    // Without the scale it would end at (0, 1), and without the rotation at (2, 0); both are too
    // far from B's small circle to touch it.
    qv::GameObject* a = Circle("A", {0, 0}, 0.25f, {1, 0});
    a->transform.localEulerAngles = {0, 0, 90};
    a->transform.localScale = {2, 2, 1};
    qv::GameObject* b = Circle("B", {0, 2}, 0.1f);  // the offset lands at (0, 2)
    Frames(1);
    EXPECT_EQ(ContactsOf(b), 1);
}

TEST_F(PhysicsTest, EnterOncePerOverlapAndAgainAfterSeparating) {
    qv::GameObject* a = Circle("A", {0, 0}, 0.5f);
    qv::GameObject* b = Circle("B", {0.5f, 0}, 0.5f);
    Frames(10);
    EXPECT_EQ(ContactsOf(a), 1) << "staying overlapped gives nothing more";
    EXPECT_EQ(ContactsOf(b), 1);
    // The move has to be followed by a frame, so that the contact phase sees the pair apart. Its
    // return then counts as a new overlap and gives the second contact to both sides.
    b->transform.localPosition = {5, 0, 0};
    Frames(2);
    b->transform.localPosition = {0.5f, 0, 0};
    Frames(2);
    EXPECT_EQ(ContactsOf(a), 2);
    EXPECT_EQ(ContactsOf(b), 2);
    EXPECT_THAT(Events(), ElementsAre("A<B", "B<A", "A<B", "B<A"));
}

TEST_F(PhysicsTest, ReactivatingWhileOverlappingGivesANewContact) {
    qv::GameObject* a = Circle("A", {0, 0}, 0.5f);
    qv::GameObject* b = Circle("B", {0.5f, 0}, 0.5f);
    Frames(2);
    // Off and on again between two frames, never seen apart by the contact phase.
    b->SetActive(false);
    // Position plays no part here, as the circles overlap all the time. Switching off must end the
    // known overlap by itself, or the next frame would take the pair for an old one and the count
    // would stay at 1.
    b->SetActive(true);
    Frames(2);
    EXPECT_EQ(ContactsOf(a), 2);
    // Off for a frame.
    a->SetActive(false);
    Frames(1);
    a->SetActive(true);
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 3);
    EXPECT_EQ(ContactsOf(b), 3);
}

TEST_F(PhysicsTest, ColliderSwitchedOffAndOnGivesANewContact) {
    qv::GameObject* a = Circle("A", {0, 0}, 0.5f);
    qv::GameObject* b = Circle("B", {0.5f, 0}, 0.5f);
    Frames(1);
    // Switches the collider alone. The object and its ContactActor stay active, so a missing
    // contact can be put down to the collider and not to a silent receiver.
    auto* col = b->GetComponent<qv::CircleCollider2D>();
    col->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(ContactsOf(a), 1) << "a switched-off collider touches nothing";
    col->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 2);
    // Off and on within one frame's gap still counts as new.
    col->SetEnabled(false);
    col->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 3);
}

TEST_F(PhysicsTest, RadiusAndSizeChangesAtRunTimeCount) {
    // The centres are 3 apart. At first the circle reaches 0.5 and the box 0.5, together 1. Radius
    // 2.6 makes it 3.1, a contact; later a box width of 5.2 reaches 2.6 and gives 3.1 again.
    qv::GameObject* a = Circle("A", {0, 0}, 0.5f);
    qv::GameObject* b = Box("B", {3, 0}, {1, 1});
    Frames(2);
    EXPECT_EQ(ContactsOf(a), 0);
    a->GetComponent<qv::CircleCollider2D>()->radius = 2.6f;
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 1);
    a->GetComponent<qv::CircleCollider2D>()->radius = 0.5f;
    // This frame registers the separation. If the box grew before it ran, the pair would simply go
    // on overlapping and B's second contact would not come.
    Frames(1);
    b->GetComponent<qv::BoxCollider2D>()->size = {5.2f, 1};
    Frames(1);
    EXPECT_EQ(ContactsOf(b), 2);
}

TEST_F(PhysicsTest, HandlerMayDestroyItselfAndLaterContactsStillArrive) {
    // B and C lie on opposite sides of A, each 1 away and within 1 + 0.5. They are 2 apart from
    // each other, beyond 0.5 + 0.5, so both pairs of the frame involve A.
    qv::GameObject* a = Circle("A", {0, 0}, 1);
    qv::GameObject* b = Circle("B", {1, 0}, 0.5f);
    qv::GameObject* c = Circle("C", {-1, 0}, 0.5f);
    a->GetComponent<ContactActor>()->reaction = Reaction::DestroySelf;
    qv::ObjRef ra(a);
    Frames(1);
    // A's later contact with C is still delivered in that frame; A is gone afterwards.
    EXPECT_THAT(Events(), ElementsAre("A<B", "B<A", "A<C", "C<A"));
    EXPECT_FALSE(ra);
    Frames(2);
    // One contact with A for each of B and C; two more frames without A add nothing.
    EXPECT_EQ(ContactsOf(b) + ContactsOf(c), 2);
}

TEST_F(PhysicsTest, HandlerMayDestroyTheOtherObject) {
    qv::GameObject* a = Circle("A", {0, 0}, 1);
    qv::GameObject* b = Circle("B", {1, 0}, 0.5f);
    a->GetComponent<ContactActor>()->reaction = Reaction::DestroyOther;
    qv::ObjRef rb(b);
    Frames(1);
    // B is destroyed in A's handler, before its own turn, and is still told of the contact.
    // Destruction waits for the end of the frame, whereas a deactivated object loses its turn.
    EXPECT_THAT(Events(), ElementsAre("A<B", "B<A"));
    EXPECT_FALSE(rb);
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 1);
}

TEST_F(PhysicsTest, DeactivatedObjectsGetNoMoreContactsThatFrame) {
    qv::GameObject* a = Circle("A", {0, 0}, 1);
    Circle("B", {1, 0}, 0.5f);
    Circle("C", {-1, 0}, 0.5f);
    a->GetComponent<ContactActor>()->reaction = Reaction::DeactivateSelf;
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 1);
    // Looks just for A's second contact. The test makes no demand on whether C is told about A
    // after A has gone inactive.
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("A<C")));
}

TEST_F(PhysicsTest, HandlerMayDeactivateTheOtherObject) {
    qv::GameObject* a = Circle("A", {0, 0}, 1);
    qv::GameObject* b = Circle("B", {1, 0}, 0.5f);
    a->GetComponent<ContactActor>()->reaction = Reaction::DeactivateOther;
    Frames(1);
    EXPECT_EQ(ContactsOf(b), 0) << "deactivated before its turn";
    // The pair counts as new again, and A's reaction was used up by the first contact, so B stays
    // active this time and gets its turn: two contacts for A, one for B.
    b->SetActive(true);
    Frames(1);
    EXPECT_EQ(ContactsOf(a), 2);
    EXPECT_EQ(ContactsOf(b), 1);
}

TEST_F(PhysicsTest, TwoCollidersOnOneObjectDoNotTouchEachOther) {
    qv::GameObject* a = Circle("A", {0, 0}, 1);
    // The object already has a circle from the helper. A contact between the two colliders would
    // reach the one ContactActor they share and raise its count.
    a->AddComponent<qv::BoxCollider2D>();
    Frames(2);
    EXPECT_EQ(ContactsOf(a), 0);
}

// A crowd checked against every pair tried by hand: new contacts arrive once per pair, in the order
// of the colliders' creation, also after colliders are removed, added and moved (the search keeps
// its own order of them between frames).
TEST_F(PhysicsTest, ACrowdsContactsAreEveryNewOverlapInCreationOrder) {
    // The fixed seeds make a failure repeatable, and SCOPED_TRACE puts the seed into its message.
    // The rounds share one engine, so each round removes its crowd at the end.
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        qv::Engine& e = engine;
        qv::Random rng(seed);
        // A destroyed entry is set to null and not erased, so an index remains the creation rank.
        // The expected order below and the names, C0 upwards, depend on that.
        std::vector<qv::GameObject*> crowd;  // by creation; null once destroyed
        auto add = [&] {
            std::string name = std::to_string(crowd.size());
            name.insert(name.begin(), 'C');  // not "C" + ...: GCC 12 takes that for an overflow at -O3
            const qv::Vec2 at{rng.Range(-5.0f, 5.0f), rng.Range(-2.5f, 2.5f)};
            // Even indices become circles and odd ones boxes, so the crowd contains all three
            // kinds of pairs.
            crowd.push_back(crowd.size() % 2 ? Box(name, at, {rng.Range(0.2f, 0.9f), rng.Range(0.2f, 0.9f)})
                                             : Circle(name, at, rng.Range(0.1f, 0.5f)));
        };
        // Tries every pair i < j of the living, without any shortcut. It relies on qv::Overlaps
        // for the geometry, so what is tested here is which pairs are found and in which order;
        // the shapes have their own cases in ShapeTest.
        auto overlapping = [&] {
            std::set<std::pair<std::size_t, std::size_t>> pairs;
            for (std::size_t i = 0; i < crowd.size(); ++i)
                for (std::size_t j = i + 1; j < crowd.size(); ++j)
                    if (crowd[i] && crowd[j] &&
                        qv::Overlaps(crowd[i]->GetComponent<qv::Collider2D>()->WorldShape(),
                                     crowd[j]->GetComponent<qv::Collider2D>()->WorldShape()))
                        pairs.insert({i, j});
            return pairs;
        };
        // Expects events for pairs that overlap now and did not before, two per pair, with the
        // earlier created object told first.
        auto expected = [&](const auto& now, const auto& before) {
            std::vector<std::string> events;
            for (const auto& [i, j] : now)  // set order: by first, then second creation
                if (!before.count({i, j})) {
                    events.push_back(crowd[i]->name + "<" + crowd[j]->name);
                    events.push_back(crowd[j]->name + "<" + crowd[i]->name);
                }
            return events;
        };
        for (int i = 0; i < 150; ++i) add();
        Events().clear();
        // Worked out before the frame runs. Nothing in the crowd moves by itself, so the frame
        // searches the very same positions.
        const auto first = overlapping();
        Frames(1);
        // Makes sure the layout is dense enough; with few or no overlaps the comparison after it
        // would prove little.
        ASSERT_GT(first.size(), 20u);
        EXPECT_EQ(Events(), expected(first, decltype(first){}));

        // Removes C0, C7, C14 and so on. This happens outside a frame, so the objects are gone at
        // once and their slots have to be cleared in the same step.
        for (std::size_t i = 0; i < crowd.size(); i += 7) {
            e.Destroy(crowd[i]);
            crowd[i] = nullptr;
        }
        Frames(1);
        for (int i = 0; i < 30; ++i) add();
        // Shifts C3, C8, C13 and so on by up to 1 along x. Some pairs separate, some form and some
        // last; those that last must give no event.
        for (std::size_t i = 3; i < crowd.size(); i += 5)
            if (crowd[i]) crowd[i]->transform.localPosition += qv::Vec3(rng.Range(-1.0f, 1.0f), 0, 0);
        auto before = first;
        // The frame since "first" was taken moved nothing, so it still describes the known
        // overlaps, apart from pairs that lost a member.
        std::erase_if(before, [&](const auto& p) { return !crowd[p.first] || !crowd[p.second]; });
        Events().clear();
        const auto now = overlapping();
        Frames(1);
        EXPECT_EQ(Events(), expected(now, before));
        for (qv::GameObject* go : crowd)
            if (go) e.Destroy(go);
        Frames(1);
    }
}

// Colliders join the world as they are enabled, yet contacts keep the order in which the colliders
// joined the engine: enabling them in another order changes nothing a run could see.
TEST_F(PhysicsTest, ContactsKeepTheCollidersOrderWhateverOrderTheyWereEnabledIn) {
    // Objects made under an inactive parent are inactive in the hierarchy, so their colliders are
    // created without being enabled.
    qv::GameObject* holder = engine.CreateObject("Holder", nullptr, false);
    auto make = [&](const std::string& name, float x) {
        qv::GameObject* go = engine.CreateObject(name, holder);
        // With the centres at 0, 0.5 and 1 and a radius of 0.6, any two circles reach 1.2
        // together, so all three pairs overlap.
        go->transform.localPosition = {x, 0, 0};
        go->AddComponent<qv::CircleCollider2D>()->radius = 0.6f;
        go->AddComponent<ContactActor>();
        return go;
    };
    qv::GameObject* a = make("A", 0);
    qv::GameObject* b = make("B", 0.5f);
    qv::GameObject* c = make("C", 1);
    EXPECT_EQ(engine.FindSystem<qv::Physics2D>(), nullptr) << "nothing enabled yet, no world";
    // Their own switches go off before the holder goes on. Otherwise activating the holder would
    // enable all three by itself, and the order C, A, B chosen next would mean nothing.
    for (qv::GameObject* go : {a, b, c}) go->SetActive(false);
    holder->SetActive(true);
    for (qv::GameObject* go : {c, a, b}) go->SetActive(true);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("A<B", "B<A", "A<C", "C<A", "B<C", "C<B"));
    // A leaves and comes back last: still first in every pair it is in.
    a->GetComponent<qv::CircleCollider2D>()->SetEnabled(false);
    // Lets a search run without A, so its pairs are new when it returns. B and C keep overlapping
    // throughout and therefore do not show up in the last comparison.
    Frames(1);
    a->GetComponent<qv::CircleCollider2D>()->SetEnabled(true);
    Events().clear();
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("A<B", "B<A", "A<C", "C<A"));
}

// A switched-off collider's entry waits for the next search; destroyed before it, it must go at once.
TEST_F(PhysicsTest, CollidersLeaveTheWorldWhenSwitchedOffOrDestroyed) {
    // A overlaps both neighbours. B and C are 1 apart with radii of 0.5, so they just meet, which
    // counts as well and makes the three overlaps checked below.
    qv::GameObject* a = Circle("A", {0, 0}, 0.5f);
    qv::GameObject* b = Circle("B", {0.5f, 0}, 0.5f);
    qv::GameObject* c = Circle("C", {-0.5f, 0}, 0.5f);
    Frames(1);
    qv::Physics2D& world = engine.System<qv::Physics2D>();
    EXPECT_EQ(world.colliderCount(), 3u);
    EXPECT_EQ(world.overlapCount(), 3u);
    b->GetComponent<qv::CircleCollider2D>()->SetEnabled(false);
    engine.Destroy(b);  // outside a frame: at once
    c->SetActive(false);
    // Read before the next frame: B was switched off and then destroyed, C was deactivated, and
    // both must already be out of the count. The frame that follows may not change it.
    EXPECT_EQ(world.colliderCount(), 1u);
    Frames(1);
    EXPECT_EQ(world.colliderCount(), 1u);
    EXPECT_EQ(world.overlapCount(), 0u);
    engine.Destroy(c);
    c = Circle("C2", {-0.5f, 0}, 0.5f);
    Frames(1);
    EXPECT_EQ(world.colliderCount(), 2u);
    // One contact each with B, C and C2. C2 is a new object at C's old place, so its overlap with
    // A is new too.
    EXPECT_EQ(ContactsOf(a), 3);
}

class PointFieldTest : public PhysicsTest {
  protected:
    // A field of radius 2 at the origin and a body at x = 1 (inside) or far away.
    qv::Rigidbody2D* MakeFieldAndBody(float magnitude, qv::Vec2 bodyAt) {
        // These objects carry no ContactActor, so the field has to work without a contact handler
        // on either side.
        qv::GameObject* field = engine.CreateObject("Field");
        field->AddComponent<qv::CircleCollider2D>()->radius = 2;
        field->AddComponent<qv::PointEffector2D>()->forceMagnitude = magnitude;
        qv::GameObject* body = engine.CreateObject("Body");
        body->transform.localPosition = bodyAt;
        body->AddComponent<qv::CircleCollider2D>()->radius = 0.1f;
        return body->AddComponent<qv::Rigidbody2D>();
    }
};

TEST_F(PointFieldTest, NegativeMagnitudePullsTheBodyIn) {
    // The body lies on the x axis with the field's centre at the origin, so a pull towards the
    // centre shows as a negative x and leaves y at zero.
    qv::Rigidbody2D* rb = MakeFieldAndBody(-10, {1, 0});
    Frames(5);
    EXPECT_LT(rb->velocity.x, 0);
    EXPECT_NEAR(rb->velocity.y, 0, 1e-6);
    EXPECT_LT(rb->transform().position().x, 1);
}

TEST_F(PointFieldTest, PositiveMagnitudePushesTheBodyOut) {
    qv::Rigidbody2D* rb = MakeFieldAndBody(10, {0, 1});
    Frames(5);
    EXPECT_GT(rb->velocity.y, 0);
    EXPECT_GT(rb->transform().position().y, 1);
    // Once out of the trigger, the push stops.
    Frames(120);
    // Compared exactly and not with a tolerance: outside the field neither the effector nor any
    // drag may change the velocity.
    qv::Vec2 v = rb->velocity;
    Frames(10);
    EXPECT_EQ(rb->velocity, v);
}

TEST_F(PointFieldTest, BodiesOutsideTheTriggerOrPausedAreLeftAlone) {
    // At x = 5 the body is well beyond the reach of 2 + 0.1, so even a running game leaves its
    // velocity at exactly zero.
    qv::Rigidbody2D* far = MakeFieldAndBody(-10, {5, 0});
    Frames(5);
    EXPECT_EQ(far->velocity, (qv::Vec2{0, 0}));
    // Puts the body inside the field, so the paused clock is now the one thing that can keep the
    // push away.
    far->transform().localPosition = {1, 0, 0};
    engine.SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(far->velocity, (qv::Vec2{0, 0})) << "no game time, no push";
    EXPECT_FLOAT_EQ(far->transform().position().x, 1);
}

TEST_F(PointFieldTest, BodiesMoveByTheirVelocityInGameTime) {
    qv::GameObject* go = engine.CreateObject("Mover");
    auto* rb = go->AddComponent<qv::Rigidbody2D>();
    // Ten frames of 1/60 s at speed 6 make 1.0. There is no collider on this object; a Rigidbody2D
    // alone is enough to move it.
    rb->velocity = {6, 0};
    Frames(10);
    EXPECT_NEAR(go->transform.position().x, 1.0f, 1e-4);
    // First the component and then the object is switched off, and the position must hold both
    // times. The velocity survives both, so ten more active frames bring x to 2.0.
    rb->SetEnabled(false);
    Frames(10);
    EXPECT_NEAR(go->transform.position().x, 1.0f, 1e-4);
    rb->SetEnabled(true);
    go->SetActive(false);
    Frames(10);
    EXPECT_NEAR(go->transform.position().x, 1.0f, 1e-4);
    go->SetActive(true);
    Frames(10);
    EXPECT_NEAR(go->transform.position().x, 2.0f, 1e-4);
    // A body first enabled long after it was made moves from then on.
    qv::GameObject* late = engine.CreateObject("Late", nullptr, false);
    late->AddComponent<qv::Rigidbody2D>()->velocity = {0, 6};
    // These ten frames pass while the body is inactive. If it made up for them once active, y
    // would end at 2.0 and not at 1.0.
    Frames(10);
    late->SetActive(true);
    Frames(10);
    EXPECT_NEAR(late->transform.position().y, 1.0f, 1e-4);
}

}  // namespace
}  // namespace qvtest
