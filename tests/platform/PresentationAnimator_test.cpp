// Animator clips: events at their times, sprite swaps, active-state keys, triggers and booleans.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/draw/Animator.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/UITypes.h"

namespace {

// Collects the game time of each animation event it receives.
class EventProbe : public qv::Component {
    QV_COMPONENT(EventProbe)
  public:
    std::vector<double> times;
    std::vector<int> args;
    // Clips name their event methods as strings, so both methods are registered here under the
    // names the JSON uses.
    static void Describe(qv::TypeBuilder<EventProbe>& t) {
        t.method("Mark", &EventProbe::Mark).method("MarkWith", &EventProbe::MarkWith);
    }
    // Notes the time of the frame in which the call arrives, not the time written in the clip: an
    // event at 0.25 is noted as 0.3 with frames of 0.1.
    void Mark() { times.push_back(engine().time().time); }
    void MarkWith(int v) {
        times.push_back(engine().time().time);
        args.push_back(v);
    }
};
QV_DEFINE_FIELDS(EventProbe);

class AnimatorTest : public ::testing::Test {
  protected:
    // Types have to be registered before Load(), because the JSON refers to components by name.
    AnimatorTest() {
        qv::RegisterUITypes();
        qv::RegisterDrawTypes();
        qv::RegisterType<EventProbe>();
    }
    // The second argument is the source name that load errors report;
    // KeysThatDoNotFitTheirPropertyFailTheLoad looks for it in the message.
    qv::GameObject* Load(const char* json) {
        return e.InstantiateJson(qv::Json::parse(json), "templates/thing.json");
    }
    void StepFrames(int n, float frame) {
        for (int i = 0; i < n; ++i) e.Step(frame);
    }
    qv::Engine e;
};

// A clip of one second that does not loop, with one event exactly at its end. It plays as the
// default clip, so the tests never call Play().
constexpr const char* kEventClip = R"({"name": "Maggot", "components": [
    {"type": "EventProbe"},
    {"type": "Animator", "defaultClip": "intro", "clips": [
        {"name": "intro", "length": 1, "events": [
            {"time": 0.25, "method": "Mark"}, {"time": 0.75, "method": "MarkWith", "argument": 3},
            {"time": 1, "method": "Mark"}]}]}]})";

TEST_F(AnimatorTest, EventsFireInTheFrameThatReachesTheirTime) {
    qv::GameObject* go = Load(kEventClip);
    auto* probe = go->GetComponent<EventProbe>();
    // Runs for 1.2 s, past the end of the clip, so a last event that fired twice would show up in
    // the count.
    StepFrames(12, 0.1f);
    ASSERT_EQ(probe->times.size(), 3u);
    EXPECT_NEAR(probe->times[0], 0.3, 1e-4);  // the frame from 0.2 to 0.3
    EXPECT_NEAR(probe->times[1], 0.8, 1e-4);
    EXPECT_NEAR(probe->times[2], 1.0, 1e-4);  // the end of a clip counts
    EXPECT_EQ(probe->args, std::vector<int>{3});
    // The position stays at 1 after the end and does not grow to 1.2.
    EXPECT_FLOAT_EQ(go->GetComponent<qv::Animator>()->normalizedTime(), 1);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesEventTimes) {
    qv::GameObject* go = Load(kEventClip);
    // Each 0.1 s frame now covers 0.2 s of the clip. The event at 0.25 falls in the second frame
    // (0.2 to 0.4), 0.75 in the fourth and 1 in the fifth, hence game times 0.2, 0.4 and 0.5.
    go->GetComponent<qv::Animator>()->speed = 2;
    auto* probe = go->GetComponent<EventProbe>();
    StepFrames(6, 0.1f);
    ASSERT_EQ(probe->times.size(), 3u);
    EXPECT_NEAR(probe->times[0], 0.2, 1e-4);
    EXPECT_NEAR(probe->times[1], 0.4, 1e-4);
    EXPECT_NEAR(probe->times[2], 0.5, 1e-4);
}

TEST_F(AnimatorTest, LoopingClipFiresEachEventOncePerLoopAndStopsInAPause) {
    qv::GameObject* go = Load(R"({"name": "Blink", "components": [
        {"type": "EventProbe"},
        {"type": "Animator", "defaultClip": "blink", "clips": [
            {"name": "blink", "length": 0.5, "loop": true, "events": [{"time": 0.1, "method": "Mark"}]}]}]})");
    auto* probe = go->GetComponent<EventProbe>();
    StepFrames(10, 0.1f);  // 1 s: two loops
    EXPECT_EQ(probe->times.size(), 2u);
    e.SetTimeScale(0);
    StepFrames(10, 0.1f);
    EXPECT_EQ(probe->times.size(), 2u) << "game-time animators stand still in a pause";
    go->GetComponent<qv::Animator>()->updateMode = qv::AnimatorUpdateMode::UnscaledTime;
    // Half a second is one loop, so exactly one event is added. The time spent paused is not made
    // up when the mode changes.
    StepFrames(5, 0.1f);
    EXPECT_EQ(probe->times.size(), 3u);
}

// A huge step (a long pause given back at once, a huge speed) must cost a few loops, not one
// pass per loop: the step returns, events fire for a bounded number of loops, the clip goes on.
TEST_F(AnimatorTest, HugeStepsOnALoopingClipReturnAtOnce) {
    qv::GameObject* go = Load(R"({"name": "Blink", "components": [
        {"type": "EventProbe"},
        {"type": "Animator", "defaultClip": "blink", "clips": [
            {"name": "blink", "length": 0.5, "loop": true, "events": [{"time": 0.1, "method": "Mark"}]}]}]})");
    auto* probe = go->GetComponent<EventProbe>();
    auto* animator = go->GetComponent<qv::Animator>();
    // With a clip of 0.5 s the first step alone spans two million loops. The larger ones are so
    // big that a float can no longer resolve a single loop, and the last is not finite.
    for (float step : {1e6f, 1e30f, 3e38f, INFINITY}) {
        SCOPED_TRACE(step);
        probe->times.clear();
        // Called directly, so the step reaches the animator without passing through the engine's
        // own frame.
        animator->Advance(step);
        EXPECT_LE(probe->times.size(), 17u);
        EXPECT_GE(probe->times.size(), 1u);
        // For a looping clip this value counts the loops played and does not wrap at 1. Finite
        // steps must show at least 16 loops; an infinite one needs only to have completed one.
        EXPECT_GE(animator->normalizedTime(), std::isinf(step) ? 1.0f : 16.0f);
    }
    probe->times.clear();
    // Exactly one event in 0.5 s also shows that the infinite step left a usable clip time behind.
    StepFrames(5, 0.1f);  // still looping normally afterwards
    EXPECT_EQ(probe->times.size(), 1u);
}

TEST_F(AnimatorTest, SpriteSwapAndActiveKeysStepAtTheirTimes) {
    qv::GameObject* go = Load(R"({"name": "Creature", "components": [
        {"type": "SpriteRenderer", "sprite": "creature_idle"},
        {"type": "Animator", "clips": [
            {"name": "evolve", "length": 1, "tracks": [
                {"path": "", "property": "sprite", "keys": [{"t": 0, "value": "creature_idle"}, {"t": 0.5, "value": "creature_big"}]},
                {"path": "Wings", "property": "active", "keys": [{"t": 0, "value": false}, {"t": 0.5, "value": true}]},
                {"path": "Wings", "property": "scale", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 2}]}]}]}],
        "children": [{"name": "Wings"}]})");
    auto* anim = go->GetComponent<qv::Animator>();
    auto* sr = go->GetComponent<qv::SpriteRenderer>();
    qv::GameObject* wings = go->transform.Find("Wings");
    // The clip list has no default clip, so nothing is animated until this call.
    anim->Play("evolve");
    EXPECT_FALSE(wings->activeSelf()) << "the first frame applies at once";
    StepFrames(3, 0.1f);
    // At 0.3 s the sprite and active tracks still hold their first key, since they switch at a key
    // and do not blend.
    EXPECT_EQ(sr->sprite.name, "creature_idle");
    EXPECT_FALSE(wings->activeSelf());
    // Scale does blend: from 0 to 2 over one second gives 0.6 at 0.3 s. It advances even while
    // Wings is inactive.
    EXPECT_NEAR(wings->transform.localScale.x, 0.6f, 1e-4f);
    StepFrames(3, 0.1f);
    EXPECT_EQ(sr->sprite.name, "creature_big");
    EXPECT_TRUE(wings->activeSelf());
    // At 0.6 s the scale is 1.2. A single number in the key sets y as well as x.
    EXPECT_NEAR(wings->transform.localScale.y, 1.2f, 1e-4f);
}

TEST_F(AnimatorTest, TriggersBoolsAndClipEndsMoveBetweenClips) {
    // The Shoot transition has no "from", so it applies in any clip, shoot included. The one from
    // shoot to idle has no condition and is taken when the clip ends.
    qv::GameObject* go = Load(R"({"name": "Soldier", "components": [
        {"type": "Animator", "defaultClip": "idle",
         "clips": [{"name": "idle", "length": 1, "loop": true}, {"name": "shoot", "length": 0.3},
                   {"name": "run", "length": 1, "loop": true}],
         "transitions": [{"trigger": "Shoot", "to": "shoot"}, {"from": "shoot", "to": "idle"},
                         {"bool": "Running", "value": true, "from": "idle", "to": "run"},
                         {"bool": "Running", "value": false, "from": "run", "to": "idle"}]}]})");
    auto* anim = go->GetComponent<qv::Animator>();
    EXPECT_EQ(anim->currentClip(), "idle");
    qv::Json args = qv::Json::array({"Shoot"});
    // Goes through the call by method name with JSON arguments, so the registered form of
    // SetTrigger is tested along with the method.
    ASSERT_TRUE(e.CallMethod(*anim, "SetTrigger", args).has_value());
    e.Step(0.1f);
    EXPECT_EQ(anim->currentClip(), "shoot");
    EXPECT_FALSE(anim->GetTrigger("Shoot")) << "a transition consumes its trigger";
    e.Step(0.1f);
    anim->SetTrigger("Shoot");  // again while shooting: starts over
    e.Step(0.1f);
    EXPECT_EQ(anim->currentClip(), "shoot");
    // The clip had reached 0.2 s, and one more frame would have ended it at 0.3. A restart shows
    // as 0.1, because the frame that takes the transition already counts towards the new clip.
    EXPECT_NEAR(anim->clipTime(), 0.1f, 1e-4f);
    EXPECT_FALSE(anim->GetTrigger("Shoot"));
    e.Step(0.1f);
    e.Step(0.1f);
    e.Step(0.1f);
    EXPECT_EQ(anim->currentClip(), "idle") << "a finished clip follows its end transition";
    anim->SetBool("Running", true);
    e.Step(0.1f);
    EXPECT_EQ(anim->currentClip(), "run");
    e.Step(0.1f);
    EXPECT_EQ(anim->currentClip(), "run") << "a held bool does not restart the clip";
    // Entered with 0.1 s and then advanced by another 0.1. A restart on the held bool would have
    // left it at 0.1.
    EXPECT_NEAR(anim->clipTime(), 0.2f, 1e-4f);
    anim->SetBool("Running", false);
    e.Step(0.1f);
    EXPECT_EQ(anim->currentClip(), "idle");
}

TEST_F(AnimatorTest, KeysThatDoNotFitTheirPropertyFailTheLoad) {
    // Three ways to be wrong: the wrong kind of value, too few numbers, and no value at all.
    const char* bad[] = {
        R"({"t": 0, "value": "creature_idle"})",  // text on a position track
        R"({"t": 0, "value": [1]})",
        R"({"t": 0})",
    };
    for (const char* key : bad) {
        SCOPED_TRACE(key);
        const std::string data = std::string(R"({"name": "Bad", "components": [{"type": "Animator", "clips": [
            {"name": "c", "tracks": [{"property": "position", "keys": [)") +
                                 key + "]}]}]}]}";
        // Caught by hand because the message is checked too: it has to name both the source and
        // the field so that the bad data can be found.
        try {
            Load(data.c_str());
            ADD_FAILURE() << "loaded";
        } catch (const qv::DataError& err) {
            const std::string msg = err.what();
            EXPECT_NE(msg.find("templates/thing.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("Animator.clips"), std::string::npos) << msg;
        }
    }
}

TEST_F(AnimatorTest, UnknownEventMethodIsALogLineNotACrash) {
    qv::GameObject* go = Load(R"({"name": "Odd", "components": [
        {"type": "Animator", "defaultClip": "c", "clips": [{"name": "c", "length": 0.2,
            "events": [{"time": 0.1, "method": "Vanish"}]}]}]})");
    // 0.3 s passes both the event at 0.1 and the end of the clip at 0.2.
    StepFrames(3, 0.1f);
    bool logged = false;
    for (const auto& line : e.log().Lines()) logged = logged || line.find("Vanish") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
