// Sprite bounds, particles and the camera: the world-drawing models, headless.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/draw/Camera.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/ParticleSystem.h"
#include "platform/draw/SpriteRenderer.h"
#include "support/Frames.h"

namespace {

using qv::test::kFrame;

using qv::test::StepFor;

// expected is the upright box around the sprite in world units: its lower-left corner, then its
// size.
struct BoundsCase {
    const char* what;
    qv::Vec2 pivot;
    qv::Vec3 position, scale;
    float rotation;
    bool flipX;
    qv::Rect expected;
};

// In the second case scale 2 turns the 2x1 sprite into 4x2, and its bottom middle sits on (1, 2),
// so the box starts at x 1 - 2 = -1, y 2. In the flipped case the sprite would span x 0 to 2 from
// its left pivot and spans -2 to 0 instead.
TEST(SpriteRendererTest, WorldBoundsFollowManifestSizePivotAndTransform) {
    // 200x100 px at 100 px per unit: 2 x 1 units.
    const BoundsCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, 0, false, {-1, -0.5f, 2, 1}},
        {"bottom pivot, moved, scaled", {0.5f, 0}, {1, 2, 0}, {2, 2, 1}, 0, false, {-1, 2, 4, 2}},
        {"left pivot flipped mirrors about the pivot",
         {0, 0.5f},
         {0, 0, 0},
         {1, 1, 1},
         0,
         true,
         {-2, -0.5f, 2, 1}},
        {"negative scale mirrors too", {0, 0.5f}, {0, 0, 0}, {-1, 1, 1}, 0, false, {-2, -0.5f, 2, 1}},
        {"quarter turn swaps the extents", {0.5f, 0.5f}, {0, 0, 0}, {1, 1, 1}, 90, false, {-0.5f, -1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case lets the same sprite name be registered with another pivot.
        qv::Engine e;
        e.assets().AddSprite({"lab_crate", "", {200, 100}, 100, c.pivot, false});
        qv::GameObject* go = e.CreateObject("Crate");
        go->transform.localPosition = c.position;
        go->transform.localScale = c.scale;
        go->transform.localEulerAngles = {0, 0, c.rotation};
        auto* sr = go->AddComponent<qv::SpriteRenderer>();
        sr->sprite = "lab_crate";
        sr->flipX = c.flipX;
        const qv::Rect r = sr->WorldBounds();
        // Compared with a tolerance, because rounding in a rotation need not land on the exact
        // numbers.
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(r.w, c.expected.w, 1e-4f);
        EXPECT_NEAR(r.h, c.expected.h, 1e-4f);
    }
}

TEST(SpriteRendererTest, ParentScaleCountsAndUnknownSpriteIsEmptyAtPosition) {
    qv::Engine e;
    e.assets().AddSprite({"fx_dot", "", {50, 50}, 100, {0.5f, 0.5f}, false});
    qv::GameObject* parent = e.CreateObject("Parent");
    parent->transform.localScale = {4, 4, 1};
    qv::GameObject* child = e.CreateObject("Dot", parent);
    child->transform.localPosition = {1, 0, 0};  // 4 units right in the world
    auto* sr = child->AddComponent<qv::SpriteRenderer>();
    sr->sprite = "fx_dot";
    // 50 px at 100 per unit is 0.5 units, and the parent's scale makes it 2. Centred on (4, 0),
    // the box starts at (3, -1).
    EXPECT_EQ(sr->WorldBounds(), (qv::Rect{3, -1, 2, 2}));
    // An unregistered name raises no error; the bounds shrink to a point at the object's world
    // position, so callers must expect zero width and height.
    sr->sprite = "not_in_manifest";
    EXPECT_EQ(sr->WorldBounds(), (qv::Rect{4, 0, 0, 0}));
}

TEST(CameraTest, MainIsFirstActiveCameraAndViewFollowsAspect) {
    qv::Engine e;
    EXPECT_EQ(qv::Camera::main(e), nullptr);
    qv::GameObject* off = e.CreateObject("Off");
    off->AddComponent<qv::Camera>();
    // This camera was created first, so it would be found below if main did not skip inactive
    // objects.
    off->SetActive(false);
    qv::GameObject* cam = e.CreateObject("Main Camera");
    auto* c = cam->AddComponent<qv::Camera>();
    EXPECT_EQ(qv::Camera::main(e), c);
    const qv::Rect v = c->WorldView();
    // The default view is 10 world units high, and the 1920x1080 screen makes it about 17.78 wide.
    // The camera stands at the origin, so the middle of the screen maps to (0, 0).
    EXPECT_FLOAT_EQ(v.h, 10);
    EXPECT_NEAR(v.w, 10 * 1920.0f / 1080.0f, 1e-4f);
    const qv::Vec2 mid = c->ScreenToWorldPoint({960, 540});
    EXPECT_NEAR(mid.x, 0, 1e-4f);
    EXPECT_NEAR(mid.y, 0, 1e-4f);
}

// ---- particles
qv::ParticleSystem* MakeBurst(qv::Engine& e, int burst, float lifetime) {
    // The object belongs to e, so the pointer returned from here must not be used once that engine
    // is gone.
    qv::GameObject* go = e.CreateObject("Splash");
    go->transform.localPosition = {2, 1, 0};
    auto* ps = go->AddComponent<qv::ParticleSystem>();
    ps->burstCount = burst;
    // Equal ends fix the lifetime, so the tests can tell from the time stepped when the particles
    // must be gone.
    ps->startLifetime = {lifetime, lifetime};
    ps->startSpeed = {1, 3};
    ps->shapeRadius = 0.5f;
    ps->maxParticles = 50;
    // Both calls are needed: Play does nothing on a running system, and Clear removes the
    // particles already emitted, which would spoil the counts.
    ps->Stop();
    ps->Clear();  // playOnAwake already ran with the defaults
    return ps;
}

TEST(ParticleSystemTest, BurstEmitsItsCountAtOnceWithinTheCap) {
    qv::Engine e;
    auto* ps = MakeBurst(e, 12, 1);
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    // No step has run, so these are the values at birth: positions within shapeRadius of the
    // object at (2, 1) and speeds within startSpeed.
    for (const auto& p : ps->particles()) {
        EXPECT_LE(qv::Distance(p.position, qv::Vec2{2, 1}), 0.5f + 1e-4f);
        EXPECT_GE(p.velocity.Length(), 1 - 1e-4f);
        EXPECT_LE(p.velocity.Length(), 3 + 1e-4f);
    }
    ps->Play();  // already playing: no second burst
    EXPECT_EQ(ps->particleCount(), 12);
    // 12 particles and 100 more would be 112; the surplus over maxParticles is dropped without an
    // error.
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Stop();
    ps->Clear();
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST(ParticleSystemTest, ParticlesExpireAfterTheirLifetimeAndPlayingEnds) {
    qv::Engine e;
    auto* ps = MakeBurst(e, 5, 0.5f);
    ps->duration = 0.2f;  // the cycle ends before the particles do
    ps->Play();
    // At 0.4 s the 0.2 s cycle is over, but the particles have 0.1 s left, and the system counts
    // as playing until they are gone.
    StepFor(e, 0.4f);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isPlaying());
    StepFor(e, 0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystemTest, GameTimeStandsStillInAPauseUnlessRealTime) {
    qv::Engine e;
    auto* ps = MakeBurst(e, 3, 0.5f);
    ps->Play();
    e.SetTimeScale(0);
    // One second is twice the lifetime, so any ageing during the pause would have emptied the
    // system.
    StepFor(e, 1);
    EXPECT_EQ(ps->particleCount(), 3);
    // The switch works on particles already alive: the next second of real time outlasts their 0.5
    // s.
    ps->useRealTime = true;
    StepFor(e, 1);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystemTest, StreamEmitsAtItsRateWithoutGrowing) {
    qv::Engine e;
    auto* ps = MakeBurst(e, 0, 0.5f);
    ps->looping = true;
    ps->rateOverTime = 30;
    ps->Play();
    StepFor(e, 1);
    // Steady state: 30/s living 0.5 s.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    // Taken once the count is steady. About 60 more particles are born in the next two seconds,
    // and the buffer must stay where it is.
    const qv::Particle* storage = ps->particles().data();
    StepFor(e, 2);
    EXPECT_EQ(ps->particles().data(), storage) << "the particle storage was reallocated";
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Longer than the 0.5 s lifetime, so even a particle born just before Stop has run out.
    StepFor(e, 0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
}

std::vector<qv::Vec2> RunSeeded(uint64_t seed) {
    qv::Engine e;
    // Seeded before the system is made, so that any draws during its creation also come from the
    // seeded sequence.
    e.random().Seed(seed);
    auto* ps = MakeBurst(e, 8, 2);
    ps->gravity = {0, -9.8f};
    ps->Play();
    StepFor(e, 0.5f);
    // The positions are copied out because the engine and its particles end with this function.
    std::vector<qv::Vec2> out;
    for (const auto& p : ps->particles()) out.push_back(p.position);
    return out;
}

TEST(ParticleSystemTest, SameSeedGivesSameParticles) {
    const auto a = RunSeeded(42), b = RunSeeded(42), c = RunSeeded(43);
    // Without this check two empty lists would also compare as equal.
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ParticleSystemTest, TemplateCopiesKeepTheirFieldsAndPlayOnAwake) {
    qv::RegisterDrawTypes();
    qv::Engine e;
    const qv::Json data = qv::Json::parse(R"({"name": "Puff", "components": [
        {"type": "ParticleSystem", "burstCount": 7, "startLifetime": [1, 1], "maxParticles": 20}]})");
    qv::GameObject* a = e.InstantiateJson(data, "test");
    qv::GameObject* b = e.InstantiateJson(data, "test");
    // The burst on waking already uses the loaded fields here, unlike in MakeBurst, where they are
    // set after AddComponent has returned.
    EXPECT_EQ(a->GetComponent<qv::ParticleSystem>()->particleCount(), 7);
    EXPECT_EQ(b->GetComponent<qv::ParticleSystem>()->particleCount(), 7);
    b->SetActive(false);
    b->SetActive(true);  // shown again: a fresh burst, the old particles gone
    // Had the old particles stayed, the count would be 14, which the cap of 20 would not hide.
    EXPECT_EQ(b->GetComponent<qv::ParticleSystem>()->particleCount(), 7);
}

}  // namespace
