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
    static void Encode(const AnimationKey& k, Json& out);
    static void Decode(const Json& j, AnimationKey& k, LoadContext* ctx);
};
// Checks every key against the track's property, so bad clips fail the load.
template <>
struct Codec<AnimationTrack> {
    static void Encode(const AnimationTrack& t, Json& out);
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
    QV_RECORD(AnimationTrack)
    std::string path;  // "" for the animator's object, "Body/Eye" for a descendant
    QV_FIELD(path);
    AnimatedProperty property = AnimatedProperty::Position;
    QV_FIELD(property);
    std::vector<AnimationKey> keys;  // sorted by t at load
    QV_FIELD(keys);
};

struct AnimationEvent {
    QV_RECORD(AnimationEvent)
    float time = 0;
    QV_FIELD(time);
    std::string method;
    QV_FIELD(method);
    JsonValue argument;  // null: no argument; anything else is passed as the one argument
    QV_FIELD(argument);
};

struct AnimationClip {
    QV_RECORD(AnimationClip)
    std::string name;
    QV_FIELD(name);
    float length = 1;
    QV_FIELD(length);
    bool loop = false;
    QV_FIELD(loop);
    std::vector<AnimationTrack> tracks;
    QV_FIELD(tracks);
    std::vector<AnimationEvent> events;
    QV_FIELD(events);
};

// Moves to `to` when the current clip is `from` (or from is "any") and: the trigger is set (it is
// consumed), or the bool has `value`, or — when neither is named — the current non-looping clip
// has reached its end. From "any", a trigger restarts the clip already playing; a bool does not.
struct AnimatorTransition {
    QV_RECORD(AnimatorTransition)
    std::string trigger;
    QV_FIELD(trigger);
    std::string boolName;
    QV_FIELD(boolName, qv::As("bool"));
    bool value = true;
    QV_FIELD(value);
    std::string from = "any";
    QV_FIELD(from);
    std::string to;
    QV_FIELD(to);
};

class Animator : public Component {
    QV_COMPONENT(Animator)
  public:
    std::vector<AnimationClip> clips;
    QV_FIELD(clips);
    std::string defaultClip;  // played when the object becomes active; "" plays nothing
    QV_FIELD(defaultClip);
    std::vector<AnimatorTransition> transitions;
    QV_FIELD(transitions);
    float speed = 1;
    QV_FIELD(speed, qv::InRange(-100, 100));
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    QV_FIELD(updateMode);

    std::string DataFault() const override;

    void SetTrigger(std::string name);
    QV_METHOD(SetTrigger);
    void ResetTrigger(std::string name);
    QV_METHOD(ResetTrigger);
    bool GetTrigger(const std::string& name) const;
    void SetBool(std::string name, bool value);
    QV_METHOD(SetBool);
    bool GetBool(const std::string& name) const;
    // Starts a clip from its beginning and applies its first frame at once.
    void Play(std::string clipName);
    QV_METHOD(Play);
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
    QV_STATE(current_);
    float time_ = 0;  // within the current loop
    QV_STATE(time_);
    int loops_ = 0;
    static constexpr int kMaxLoopsWithEvents = 16;
    bool finished_ = false;    // a non-looping clip reached its end
    uint64_t playSerial_ = 0;  // tells event firing that an event started another clip
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
};

}  // namespace qv
