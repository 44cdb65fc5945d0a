/*
 * Plays keyframe clips on a game object and the objects below it, and moves between clips by
 * triggers, bools or the end of a clip. The codecs check and sort the keys at load, and sampling
 * relies on that. Each frame Update scales the time step, and Advance checks the transitions,
 * moves the clock, fires the events passed, applies the pose and checks the transitions again. An
 * event's method may start another clip in the middle of this, so Play raises playSerial_ and the
 * running step stops when it sees the number changed.
 */
#include "platform/draw/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv {

QV_DEFINE_FIELDS(AnimationTrack);
QV_DEFINE_FIELDS(AnimationClip);
QV_DEFINE_FIELDS(AnimationEvent);
QV_DEFINE_FIELDS(AnimatorTransition);

// ---- data ------------------------------------------------------------------------------------
Json Codec<AnimationKey>::Encode(const AnimationKey& k) {
    // The key carries no type tag: a non-empty text marks a sprite name, a count of 0 a bool, and
    // 1 to 4 that many numbers. A colour read from a "#" string is therefore written back as four
    // numbers.
    Json value;
    if (!k.text.empty())
        value = k.text;
    else if (k.count == 0)
        value = k.flag;
    else if (k.count == 1)
        value = k.v[0];
    else
        for (int i = 0; i < k.count; ++i) value.push_back(k.v[static_cast<std::size_t>(i)]);
    return Json{{"t", k.t}, {"value", value}};
}

void Codec<AnimationKey>::Decode(const Json& j, AnimationKey& k, LoadContext*) {
    if (!j.is_object()) ThrowExpected("key {\"t\": seconds, \"value\": ...}", j);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "t" && it.key() != "value") throw DataError("unknown field \"" + it.key() + "\"");
    if (!j.contains("t") || !j["t"].is_number()) throw DataError("t: expected number");
    if (!j.contains("value")) throw DataError("value: missing");
    // Starts from a blank key, because a leftover text or count would make a bool key look like
    // another kind.
    k = AnimationKey{};
    k.t = j["t"].get<float>();
    const Json& v = j["value"];
    try {
        if (v.is_boolean()) {
            k.flag = v.get<bool>();
        } else if (v.is_number()) {
            k.v[0] = v.get<float>();
            k.count = 1;
        } else if (v.is_array()) {
            if (v.empty() || v.size() > 4) ThrowExpected("1 to 4 numbers", v);
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) ThrowExpected("number", v[i]);
                k.v[i] = v[i].get<float>();
            }
            k.count = static_cast<int>(v.size());
        } else if (v.is_string() && v.get<std::string>().rfind('#', 0) == 0) {
            // A leading "#" makes the string a colour; other non-empty strings are kept as a
            // sprite name, and the track's decoder decides whether the property accepts one.
            Color c;
            Codec<Color>::Decode(v, c, nullptr);
            k.v = {c.r, c.g, c.b, c.a};
            k.count = 4;
        } else if (v.is_string() && !v.get<std::string>().empty()) {
            k.text = v.get<std::string>();
        } else {
            ThrowExpected("number, array, colour, sprite name or bool", v);
        }
    } catch (const DataError& e) {
        throw DataError(std::string("value: ") + e.what());
    }
}

Json Codec<AnimationTrack>::Encode(const AnimationTrack& t) { return EncodeRecord(t); }

void Codec<AnimationTrack>::Decode(const Json& j, AnimationTrack& t, LoadContext* ctx) {
    DecodeRecord(j, t, ctx);
    // Sample reads the first and last key without a check, so an empty track must not get past
    // loading.
    if (t.keys.empty()) throw DataError("keys: a track needs at least one key");
    // Sample needs ascending times. The sort is stable so that two keys at one time keep their
    // order and make a jump: with keys at 0, 1, 1 and 2, the value at 1 is that of the second key
    // placed there.
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.t < b.t; });
    const std::string prop = EnumNames<AnimatedProperty>::Names()[static_cast<std::size_t>(t.property)];
    for (std::size_t i = 0; i < t.keys.size(); ++i) {
        const AnimationKey& k = t.keys[i];
        const bool isBool = k.count == 0 && k.text.empty();
        bool ok = false;
        // Apply reads the numbers by property without looking at the key's kind, so each
        // property's shape is enforced here. There is no default case: a property not listed
        // leaves `ok` false and is refused.
        switch (t.property) {
            case AnimatedProperty::Position:
            case AnimatedProperty::AnchoredPosition:
                ok = k.text.empty() && (k.count == 2 || k.count == 3);
                break;
            case AnimatedProperty::Scale:
                ok = k.text.empty() && k.count >= 1 && k.count <= 3;
                break;
            case AnimatedProperty::PositionX:
            case AnimatedProperty::PositionY:
            case AnimatedProperty::ScaleX:
            case AnimatedProperty::ScaleY:
            case AnimatedProperty::Rotation:
            case AnimatedProperty::Alpha:
            case AnimatedProperty::FillAmount:
                ok = k.text.empty() && k.count == 1;
                break;
            case AnimatedProperty::Color:
                ok = k.text.empty() && (k.count == 3 || k.count == 4);
                break;
            case AnimatedProperty::Sprite:
                ok = !k.text.empty();
                // Sprite names can be checked only with a load context; without one they are
                // accepted as they are.
                if (ok && ctx && !ctx->HasAsset(AssetKind::Sprite, k.text))
                    throw DataError("keys: [" + std::to_string(i) + "]: unknown sprite \"" + k.text + "\"");
                break;
            case AnimatedProperty::Active:
                ok = isBool;
                break;
        }
        if (!ok)
            throw DataError("keys: [" + std::to_string(i) + "]: value does not fit property \"" + prop +
                            "\"");
    }
}

// ---- component -------------------------------------------------------------------------------
QV_DEFINE_FIELDS(Animator);

// A trigger is set as long as its name is in the map. It stays there until a transition uses it or
// ResetTrigger removes it, however many frames pass.
void Animator::SetTrigger(std::string name) { triggers_[std::move(name)] = true; }
void Animator::ResetTrigger(std::string name) { triggers_.erase(name); }
bool Animator::GetTrigger(const std::string& name) const { return triggers_.count(name) != 0; }
void Animator::SetBool(std::string name, bool value) { bools_[std::move(name)] = value; }
// A bool that was never set reads as false, and asking for it adds no entry.
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// The first clip of that name wins. The pointer leads into `clips`, so it must not be kept across
// a change of that list.
const AnimationClip* Animator::FindClip(const std::string& name) const {
    for (const auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// An empty answer means no fault, and having no default clip is allowed. The message names at most
// 8 clips: with 9, the last is shown as "...".
std::string Animator::DataFault() const {
    if (defaultClip.empty() || FindClip(defaultClip)) return {};
    std::string names;
    for (std::size_t i = 0; i < clips.size() && i < 8; ++i)
        names += (i ? ", " : "") + ShortText(clips[i].name);
    if (clips.size() > 8) names += ", ...";
    return "defaultClip: no clip named " + ShortQuote(defaultClip) +
           (clips.empty() ? " (the animator has no clips)" : " (clips: " + names + ")");
}

// An unknown name is logged and leaves the current clip running. Playing the current clip again
// restarts it from 0.
void Animator::Play(std::string clipName) {
    const AnimationClip* clip = FindClip(clipName);
    if (!clip) {
        engine().log().Write("Animator on " + gameObject()->Path() + ": no clip named \"" + clipName + "\"");
        return;
    }
    current_ = std::move(clipName);
    time_ = 0;
    loops_ = 0;
    finished_ = false;
    // The number goes up even when the same clip restarts, which a comparison of names in Advance
    // and FireEvents would miss.
    ++playSerial_;
    // Shows the first pose at once, without waiting for the next Advance.
    Apply(*clip, 0);
}

// The whole part counts the loops done: after 2 loops, 0.25 s into a clip of 0.5 s gives 2.5. A
// clip without length has no fraction and gives 1 once finished, else 0.
float Animator::normalizedTime() const {
    const AnimationClip* clip = FindClip(current_);
    if (!clip || clip->length <= 0) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(loops_) + std::min(1.0f, time_ / clip->length);
}

// Only reports bad names. The clips still run: CheckTransitions passes over a transition whose
// target is unknown.
void Animator::Awake() {
    const std::string where = "Animator on " + gameObject()->Path() + ": ";
    if (!defaultClip.empty() && !FindClip(defaultClip))
        engine().log().Write(where + "no default clip \"" + defaultClip + "\"");
    for (const auto& tr : transitions)
        if (!FindClip(tr.to)) engine().log().Write(where + "transition to unknown clip \"" + tr.to + "\"");
    // Events name methods of this object's components: report the unknown ones once, early.
    for (const auto& clip : clips)
        for (const auto& ev : clip.events) {
            bool found = false;
            for (const auto& c : gameObject()->components()) found = found || c->Type().FindMethod(ev.method);
            if (!found)
                engine().log().Write(where + "clip \"" + clip.name + "\" event method \"" + ev.method +
                                     "\" is not on this object");
        }
}

// Each enabling starts the default clip over; the triggers and bools set before are not cleared
// here.
void Animator::OnEnable() {
    if (!defaultClip.empty()) Play(defaultClip);
}

void Animator::Update() {
    const TimeState& t = engine().time();
    Advance((updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * speed);
}

void Animator::Advance(float dt) {
    // Checked before the clock moves, so a trigger set since the last step takes effect now and
    // this step's time goes to the new clip.
    CheckTransitions();
    const AnimationClip* clip = FindClip(current_);
    // With `dt` at or below zero the pose stays as it is, but the transitions around this block
    // are still checked.
    if (clip && dt > 0 && !finished_) {
        const uint64_t serial = playSerial_;
        const float length = std::max(0.0f, clip->length);
        float target = time_ + dt;
        // A looping clip without length cannot wrap, so it takes the branch below and finishes in
        // its first step.
        if (clip->loop && length > 0) {
            // Each loop passed fires its events, up to kMaxLoopsWithEvents in one step; the loops
            // beyond are skipped in one go, so a huge step costs no more than a few loops.
            for (int pass = 0; target >= length; ++pass) {
                if (pass == kMaxLoopsWithEvents || (pass > 0 && !std::isfinite(target))) {
                    // Takes all remaining loops off at once: with a length of 0.5 and a target of
                    // 100.2, `whole` is 200 and about 0.2 is left. An infinite target has no
                    // remainder and restarts at 0.
                    const double whole =
                        std::isfinite(target) ? std::floor(static_cast<double>(target) / length) : 0;
                    target = std::isfinite(target)
                                 ? static_cast<float>(static_cast<double>(target) - whole * length)
                                 : 0;
                    // Rounding can leave the remainder just outside the clip, and the time must
                    // stay within [0, length).
                    if (!(target >= 0 && target < length)) target = 0;
                    // The comparison is made in double before the cast, since converting a number
                    // too large for int is undefined; the loop count stops at the largest int
                    // instead.
                    loops_ = whole >= static_cast<double>(std::numeric_limits<int>::max() - loops_)
                                 ? std::numeric_limits<int>::max()
                                 : loops_ + static_cast<int>(whole);
                    time_ = 0;
                    break;
                }
                // Fires up to the end, then goes on from 0: at 0.9 of a 1 s clip, a step of 0.3
                // fires [0.9, 1), then [0, 0.2), and leaves the time at 0.2.
                FireEvents(*clip, time_, length, false);
                // After a Play from an event, time_ and loops_ belong to the new clip, and writing
                // them here would spoil its start.
                if (serial != playSerial_ || !gameObject()->activeInHierarchy()) return;
                target -= length;
                time_ = 0;
                if (loops_ < std::numeric_limits<int>::max()) ++loops_;
            }
            FireEvents(*clip, time_, target, false);
            if (serial != playSerial_) return;
            time_ = target;
        } else if (target >= length) {
            FireEvents(*clip, time_, length, true);
            if (serial != playSerial_) return;
            time_ = length;
            // Stops the clock for this clip, and lets a transition with neither trigger nor bool
            // go ahead in the check at the end of this very step.
            finished_ = true;
        } else {
            FireEvents(*clip, time_, target, false);
            if (serial != playSerial_) return;
            time_ = target;
        }
        // An event may have switched the object off; the clock has moved on, but no pose is
        // written.
        if (gameObject()->activeInHierarchy()) Apply(*clip, time_);
    }
    CheckTransitions();
}

// The range takes in `from` but not `to`, so an event on the border of two steps fires once, in
// the later one. The last step of a clip that ends has no later one, so `includeEnd` closes the
// range there.
void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeEnd) {
    const uint64_t serial = playSerial_;
    for (std::size_t i = 0; i < clip.events.size(); ++i) {
        const AnimationEvent ev = clip.events[i];  // a copy: the call may change the clips
        if (!(ev.time >= from && (ev.time < to || (includeEnd && ev.time <= to)))) continue;
        const Json args = ev.argument.is_null() ? Json::array() : Json::array({ev.argument});
        bool found = false;
        GameObject* go = gameObject();
        // Every component with the method is called, not just the first. The list is walked by
        // index and its size read again each time, because a call may add components.
        for (std::size_t c = 0; c < go->components().size(); ++c) {
            Component& comp = *go->components()[c];
            if (!comp.Type().FindMethod(ev.method)) continue;
            found = true;
            engine().CallMethod(comp, ev.method, args);
        }
        if (!found)
            engine().log().Write("Animator event on " + go->Path() + ": no component has method \"" +
                                 ev.method + "\"");
        // Checked after all components have had the event: the rest of this clip's events are
        // dropped once another clip has started or the object is off.
        if (serial != playSerial_ || !go->activeInHierarchy()) return;
    }
}

// The order of the list is the priority: the first transition that fits is taken and the rest wait
// for the next check. Only one condition counts for each, the trigger before the bool, and the end
// of the clip when neither is named.
void Animator::CheckTransitions() {
    for (const auto& tr : transitions) {
        // What the transition waits for first: most wait on a trigger that is not set, and these
        // tests are cheaper than comparing clip names.
        bool go = false;
        if (!tr.trigger.empty())
            go = !triggers_.empty() && GetTrigger(tr.trigger);
        else if (!tr.boolName.empty())
            go = GetBool(tr.boolName) == tr.value;
        else
            go = finished_;
        if (!go) continue;
        // Without a trigger, "any" must not lead to the clip already playing, or a bool that stays
        // true would restart it at each check. A trigger is used up by the move, so it may restart
        // its own clip.
        if (tr.from == "any" ? tr.to == current_ && tr.trigger.empty() : tr.from != current_) continue;
        if (!FindClip(tr.to)) continue;  // reported at creation
        // Used up only when the transition is taken; a trigger that fits no transition from the
        // current clip stays set for a later one.
        if (!tr.trigger.empty()) triggers_.erase(tr.trigger);
        Play(tr.to);
        return;
    }
}

namespace {
// The sampled value of a track at time t: linear between keys, held before the first and after the last.
AnimationKey Sample(const std::vector<AnimationKey>& keys, float t, bool stepped) {
    if (t <= keys.front().t || keys.size() == 1) return keys.front();
    if (t >= keys.back().t) return keys.back();
    // The tests above leave a time strictly between the first and last key, so this search stops
    // inside the list.
    std::size_t i = 1;
    while (keys[i].t <= t) ++i;
    const AnimationKey& a = keys[i - 1];
    const AnimationKey& b = keys[i];
    if (stepped) return a;
    AnimationKey out = a;
    // The share of the way from one key to the next: between 10 at 1 s and 20 at 3 s, the time 1.5
    // gives 0.25 and so 12.5.
    const float f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
    for (std::size_t c = 0; c < 4; ++c) out.v[c] = Lerp(a.v[c], b.v[c], f);
    // The smaller count wins, so a number that only one of the two keys gives is not taken as
    // animated: between positions of 3 and 2 numbers, z is left alone.
    out.count = std::min(a.count, b.count);
    return out;
}

// The object may carry more than one of these, and each that it has is changed.
void SetTint(GameObject& go, const std::function<void(Color&)>& change) {
    if (auto* s = go.GetComponent<SpriteRenderer>()) change(s->color);
    if (auto* i = go.GetComponent<Image>()) change(i->color);
    if (auto* x = go.GetComponent<Text>()) change(x->color);
}
}  // namespace

// Writes only what the clip has tracks for; everything else keeps what the previous clip or the
// game left there. Tracks run in order, so the later of two on one property wins.
void Animator::Apply(const AnimationClip& clip, float t) {
    for (const auto& track : clip.tracks) {
        GameObject* target = track.path.empty() ? gameObject() : transform().Find(track.path);
        if (!target) continue;
        const bool stepped =
            track.property == AnimatedProperty::Sprite || track.property == AnimatedProperty::Active;
        const AnimationKey k = Sample(track.keys, t, stepped);
        Transform& tf = target->transform;
        switch (track.property) {
            case AnimatedProperty::Position:
                tf.localPosition.x = k.v[0];
                tf.localPosition.y = k.v[1];
                // Two numbers leave z as it is, so a flat movement does not change the object's
                // depth.
                if (k.count == 3) tf.localPosition.z = k.v[2];
                break;
            case AnimatedProperty::PositionX:
                tf.localPosition.x = k.v[0];
                break;
            case AnimatedProperty::PositionY:
                tf.localPosition.y = k.v[0];
                break;
            case AnimatedProperty::Scale:
                tf.localScale.x = k.v[0];
                // A single number scales x and y alike.
                tf.localScale.y = k.count == 1 ? k.v[0] : k.v[1];
                if (k.count == 3) tf.localScale.z = k.v[2];
                break;
            case AnimatedProperty::ScaleX:
                tf.localScale.x = k.v[0];
                break;
            case AnimatedProperty::ScaleY:
                tf.localScale.y = k.v[0];
                break;
            case AnimatedProperty::Rotation:
                tf.localEulerAngles.z = k.v[0];
                break;
            case AnimatedProperty::Color: {
                // Three numbers mean an opaque colour: alpha becomes 1 and does not keep its old
                // value.
                const Color c{k.v[0], k.v[1], k.v[2], k.count == 4 ? k.v[3] : 1.0f};
                SetTint(*target, [&](Color& x) { x = c; });
                break;
            }
            case AnimatedProperty::Alpha:
                SetTint(*target, [&](Color& x) { x.a = k.v[0]; });
                break;
            case AnimatedProperty::Sprite:
                if (auto* s = target->GetComponent<SpriteRenderer>()) s->sprite = k.text;
                if (auto* i = target->GetComponent<Image>()) i->sprite = k.text;
                break;
            case AnimatedProperty::Active:
                target->SetActive(k.flag);
                break;
            case AnimatedProperty::AnchoredPosition:
                if (auto* r = target->GetComponent<RectTransform>()) r->anchoredPosition = {k.v[0], k.v[1]};
                break;
            case AnimatedProperty::FillAmount:
                if (auto* i = target->GetComponent<Image>()) i->fillAmount = k.v[0];
                break;
        }
    }
}

}  // namespace qv
