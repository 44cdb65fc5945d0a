/*
 * Implements the scene tree: handles that resolve through the engine, transforms that compute
 * world values by climbing their parents, and objects that pass activation down to children and
 * components. World values are not cached, so a change to a parent shows in its descendants at the
 * next read. The effective active flag is stored, so changes of parent or of an object's own flag
 * must go through PropagateActive once the object is created. Changes that can run component
 * notifications are wrapped in an Engine::CallbackScope.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace qv {

// ---- handles ---------------------------------------------------------------------------------
ObjRef::ObjRef(GameObject* go) {
    if (go) {
        slot_ = go->slot_;
        gen_ = go->gen_;
    }
}

GameObject* ObjRef::get() const {
    // The all-ones slot marks an empty handle. Without a current engine, every handle reads as
    // null.
    if (slot_ == ~0u) return nullptr;
    Engine* e = Engine::Current();
    return e ? e->Resolve(slot_, gen_) : nullptr;
}

void Codec<ObjRef>::Encode(const ObjRef& r, Json& out) {
    GameObject* go = r.get();
    // A reference to an object that is gone is written as null, which Decode reads back as an
    // empty handle.
    out = go ? Json(go->Path()) : Json();
}

bool ReadObjectPath(const Json& j, LoadContext* ctx, std::string& path) {
    // Empty references are settled before the context is checked, so they decode even where no
    // LoadContext is given.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return false;
    if (!j.is_string()) ThrowExpected("object path", j);
    if (!ctx) throw DataError("references cannot be resolved here");
    path = j.get<std::string>();
    return true;
}

GameObject& ResolveObjectPath(LoadContext& ctx, const std::string& path) {
    GameObject* go = ctx.FindPath(path);
    if (!go) throw DataError("no object at path " + ShortQuote(path));
    return *go;
}

void Codec<ObjRef>::Decode(const Json& j, ObjRef& r, LoadContext* ctx) {
    std::string path;
    if (!ReadObjectPath(j, ctx, path)) {
        r = ObjRef();
        return;
    }
    // Resolution waits because the target may not exist yet. The closure keeps a reference to the
    // field, so the field must stay at its address until the deferred calls have run.
    ctx->Defer([&r, path, ctx] { r = ObjRef(&ResolveObjectPath(*ctx, path)); });
}

// ---- transform -------------------------------------------------------------------------------
Transform* Transform::parent() const { return parent_ ? &parent_->transform : nullptr; }

// Applies scale, then turn, then offset, and repeats in each parent. With scale 2, a turn of 180
// degrees and position (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (-2, 0, 0), then (3,
// 0, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    Vec2 r = Rotate(scaled.xy(), localEulerAngles.z);
    Vec3 p{r.x + localPosition.x, r.y + localPosition.y, scaled.z + localPosition.z};
    return parent_ ? parent_->transform.TransformPoint(p) : p;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform.TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const Transform& p = parent_->transform;
    Vec3 origin = p.position();
    Vec3 ls = p.lossyScale();
    // Undoes the parent's steps in reverse: offset, turn, scale. For an unturned parent at x 10
    // with scale 2, world x 14 gives 4, then local x 2. An axis the parent scales to zero gets 0
    // instead of a division by zero.
    Vec2 d = Rotate((world - origin).xy(), -p.rotationZ());
    localPosition = {ls.x != 0 ? d.x / ls.x : 0, ls.y != 0 ? d.y / ls.y : 0,
                     ls.z != 0 ? (world.z - origin.z) / ls.z : 0};
}

float Transform::rotationZ() const {
    return localEulerAngles.z + (parent_ ? parent_->transform.rotationZ() : 0.0f);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    if (parent_) {
        Vec3 p = parent_->transform.lossyScale();
        s = {s.x * p.x, s.y * p.y, s.z * p.z};
    }
    return s;
}

void Transform::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // The climb starts at newParent itself, so making an object its own parent is refused too. A
    // refusal is silent and changes nothing.
    for (GameObject* p = newParent; p; p = p->transform.parent_)
        if (p == owner_) return;  // would make a cycle
    Engine::CallbackScope scope(owner_->engine());
    // These are computed through parent_, so they must be read before it changes.
    const Vec3 world = position();
    const float worldRotationZ = rotationZ();
    const Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->transform.children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), owner_), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->transform.children_.push_back(owner_);
    owner_->engine().TouchStructure();
    if (keepWorld) {
        // The object stays where it is drawn: same world position, turn and size.
        SetPosition(world);
        // Under a parent turned by 20 degrees, a world turn of 30 becomes a local turn of 10.
        localEulerAngles.z = worldRotationZ - (parent_ ? parent_->transform.rotationZ() : 0.0f);
        const Vec3 ps = parent_ ? parent_->transform.lossyScale() : Vec3{1, 1, 1};
        // World size 2 under a parent of size 4 becomes local scale 0.5. Where the parent's size
        // is zero, the world size is kept as the local scale.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                      ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                      ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    // The new parent may be inactive, or the old one may have been. A root counts as having an
    // active parent.
    if (owner_->created_) owner_->PropagateActive(parent_ ? parent_->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->transform.children_;
    return static_cast<int>(std::find(s.begin(), s.end(), owner_) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->transform.children_;
    s.erase(std::remove(s.begin(), s.end(), owner_), s.end());
    // The object has already been taken out, so the index counts among the others: moving A to 1
    // in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, owner_);
    owner_->engine().TouchStructure();
}

// Relies on the clamp in SetSiblingIndex to turn the huge index into the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Descends one name per step and takes the first match among direct children, inactive ones
// included. Objects awaiting destruction are skipped, so a replacement of the same name is found.
// An empty path returns this transform's own object.
GameObject* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name == part && !c->pendingDestroy_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = &next->transform;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at->owner_;
}

// ---- objects ---------------------------------------------------------------------------------
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine_->TouchStructure();
    // Before creation only the object's own flag is recorded; no notifications run.
    if (!created_) return;
    Engine::CallbackScope scope(*engine_);
    PropagateActive(transform.parent_ ? transform.parent_->activeInHierarchy_ : true);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // The flags change before the notification, so callbacks already see the new state.
        SetActiveInHierarchy(now);
        if (now) shownSinceRealtime_ = engine_->time().realtimeSinceStartup;
        engine_->TouchStructure();
        engine_->NotifyActivation(*this, now);
    }
    // Children may change while notifications run; walk a copy.
    auto kids = transform.children_;
    // A callback may have moved a child elsewhere, so its parent is checked again. The current
    // flag is passed rather than `now`, since a callback may have changed that as well. A child
    // switched off itself stays inactive when its parent comes on.
    for (GameObject* c : kids)
        if (c->transform.parent_ == this) c->PropagateActive(activeInHierarchy_);
}

void GameObject::SetActiveInHierarchy(bool active) {
    activeInHierarchy_ = active;
    // Keeps the copy in each component equal to the object's flag; AddComponent sets it for later
    // arrivals.
    for (auto& c : components_) c->objectActive_ = active;
}

std::string GameObject::Path() const {
    std::string p = name;
    for (GameObject* at = transform.parent_; at; at = at->transform.parent_) p = at->name + "/" + p;
    return p;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // Abstract component types have no create function.
    if (!type.create) throw DataError("component type " + type.name + " cannot be created");
    auto c = type.create();
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->objectActive_ = activeInHierarchy_;
    components_.push_back(std::move(c));
    engine_->TouchStructure();
    if (created_) {
        Engine::CallbackScope scope(*engine_);
        engine_->OnComponentAdded(*raw);
    }
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->Type().IsA(type)) return c.get();
    return nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    // Climbs each component's base types, so a base's name also finds a derived component; the
    // earliest added wins.
    for (const auto& c : components_)
        for (const TypeInfo* t = &c->Type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    return nullptr;
}

// ---- components ------------------------------------------------------------------------------
void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    engine().TouchStructure();
    // While the object is unplaced, inactive or awaiting its first activation, only the flag
    // changes.
    if (!gameObject_->created_ || !gameObject_->activeInHierarchy() || gameObject_->activationPending_)
        return;
    Engine::CallbackScope scope(engine());
    if (e) {
        if (!awoken_) {
            // Set before the call, so toggling the component inside Awake cannot run Awake a
            // second time.
            awoken_ = true;
            Awake();
        }
        OnEnable();
        engine().QueueStart(*this);
    } else {
        OnDisable();
    }
}

// Routines and delayed calls are kept by the engine. It is reached through gameObject_, which
// AddComponent sets after construction, so a component's constructor must not use these methods.
RoutineHandle Component::StartCoroutine(Routine r) { return engine().StartRoutine(*this, std::move(r)); }
void Component::StopCoroutine(RoutineHandle h) { engine().StopRoutine(h); }
void Component::StopAllCoroutines() { engine().StopRoutines(*this); }
bool Component::IsRunning(RoutineHandle h) const { return engine().RoutineAlive(h.id); }
void Component::Invoke(const std::string& method, double delaySeconds) {
    engine().AddInvoke(*this, method, delaySeconds);
}
void Component::CancelInvoke(const std::string& method) { engine().CancelInvoke(*this, &method); }
void Component::CancelInvoke() { engine().CancelInvoke(*this, nullptr); }
bool Component::IsInvoking(const std::string& method) const { return engine().IsInvoking(*this, method); }

}  // namespace qv
