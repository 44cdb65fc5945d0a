#pragma once
// Keyframe animation of an object and its children, driven by named triggers and booleans.
// Clips key transform values, tints, sprite swaps and active states of objects found by path
// from the animator's object; events call methods by name on the animator's own object.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/JsonCodec.h"
#include "platform/core/Object.h"

namespace qv {

enum class AnimatedProperty {
    Position,  // local position [x, y(, z)]
    PositionX,
    PositionY,
    Scale,  // local scale [x, y(, z)] or one number for x and y
    ScaleX,
    ScaleY,
    Rotation,          // local z rotation, degrees
    Color,             // tint of the SpriteRenderer, Image or Text on the target
    Alpha,             // alpha of that tint only
    Sprite,            // sprite of the SpriteRenderer or Image (swap, no blending)
    Active,            // SetActive of the target (stepped)
    AnchoredPosition,  // RectTransform.anchoredPosition
    FillAmount,        // Image.fillAmount
};
enum class AnimatorUpdateMode { Normal, UnscaledTime };

}  // namespace qv

QV_ENUM_NAMES(qv::AnimatedProperty, "position", "position.x", "position.y", "scale", "scale.x", "scale.y",
              "rotation", "color", "alpha", "sprite", "active", "anchoredPosition", "fillAmount")
QV_ENUM_NAMES(qv::AnimatorUpdateMode, "Normal", "UnscaledTime")

namespace qv {

struct AnimationKey;
struct AnimationTrack;

template <>
struct Codec<AnimationKey> {
    static Json Encode(const AnimationKey& k);
    static void Decode(const Json& j, AnimationKey& k, LoadContext* ctx);
};
// Checks every key against the track's property, so bad clips fail the load.
template <>
struct Codec<AnimationTrack> {
    static Json Encode(const AnimationTrack& t);
    static void Decode(const Json& j, AnimationTrack& t, LoadContext* ctx);
};

// One key: a time and a value whose shape fits the track's property (number, [x, y(, z)],
// colour "#rrggbb" or [r, g, b(, a)], sprite name, or bool).
struct AnimationKey {
    float t = 0;
    std::array<float, 4> v{};  // numbers, vector or colour
    int count = 0;             // how many of v are set
    std::string text;          // sprite name
    bool flag = false;         // active state
};

struct AnimationTrack {
    std::string path;  // "" for the animator's object, "Body/Eye" for a descendant
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys;  // sorted by t at load
    static void Describe(RecordBuilder<AnimationTrack>& b) {
        b.field("path", &AnimationTrack::path)
            .field("property", &AnimationTrack::property)
            .field("keys", &AnimationTrack::keys);
    }
};

struct AnimationEvent {
    float time = 0;
    std::string method;
    Json argument;  // null: no argument; anything else is passed as the one argument
    static void Describe(RecordBuilder<AnimationEvent>& b) {
        b.field("time", &AnimationEvent::time)
            .field("method", &AnimationEvent::method)
            .field("argument", &AnimationEvent::argument);
    }
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
    static void Describe(RecordBuilder<AnimationClip>& b) {
        b.field("name", &AnimationClip::name)
            .field("length", &AnimationClip::length)
            .field("loop", &AnimationClip::loop)
            .field("tracks", &AnimationClip::tracks)
            .field("events", &AnimationClip::events);
    }
};

// Moves to `to` when the current clip is `from` (or from is "any") and: the trigger is set (it is
// consumed), or the bool has `value`, or — when neither is named — the current non-looping clip
// has reached its end. From "any", a trigger restarts the clip already playing; a bool does not.
struct AnimatorTransition {
    std::string trigger;
    std::string boolName;
    bool value = true;
    std::string from = "any";
    std::string to;
    static void Describe(RecordBuilder<AnimatorTransition>& b) {
        b.field("trigger", &AnimatorTransition::trigger)
            .field("bool", &AnimatorTransition::boolName)
            .field("value", &AnimatorTransition::value)
            .field("from", &AnimatorTransition::from)
            .field("to", &AnimatorTransition::to);
    }
};

class Animator : public Component {
    QV_COMPONENT(Animator)
  public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;  // played when the object becomes active; "" plays nothing
    std::vector<AnimatorTransition> transitions;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    static void Describe(TypeBuilder<Animator>& t);

    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool GetTrigger(const std::string& name) const;
    void SetBool(std::string name, bool value);
    bool GetBool(const std::string& name) const;
    // Starts a clip from its beginning and applies its first frame at once.
    void Play(std::string clipName);
    const std::string& currentClip() const { return current_; }
    // Completed loops plus the fraction of the current one (clamped to 1 for non-looping clips).
    float normalizedTime() const;
    float clipTime() const { return time_; }
    const AnimationClip* FindClip(const std::string& name) const;
    // Advances by dt seconds of clip time (speed already applied), firing events and transitions.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    void Apply(const AnimationClip& clip, float t);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeEnd);
    void CheckTransitions();
    std::string current_;
    float time_ = 0;  // within the current loop
    int loops_ = 0;
    static constexpr int kMaxLoopsWithEvents = 16;
    bool finished_ = false;    // a non-looping clip reached its end
    uint64_t playSerial_ = 0;  // tells event firing that an event started another clip
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
};

}  // namespace qv
