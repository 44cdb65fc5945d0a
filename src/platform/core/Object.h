#pragma once
// Scene objects, their transforms and components, and handles that know when an object is gone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace qv {

class GameObject;
class Component;
class Collider2D;
class Engine;

// A handle to an object: slot and generation, so a destroyed object reads as null.
class ObjRef {
  public:
    ObjRef() = default;
    ObjRef(GameObject* go);
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjRef&) const = default;

  private:
    uint32_t slot_ = ~0u;
    uint32_t gen_ = 0;
};

template <class T>
class CompRef {
  public:
    CompRef() = default;
    CompRef(T* c);
    T* get() const { return obj_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    ObjRef obj_;
    T* ptr_ = nullptr;
};

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 localPosition{};
    Vec3 localEulerAngles{};  // degrees; z for world objects, y for card flips
    Vec3 localScale{1, 1, 1};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;
    GameObject* parentObject() const { return parent_; }
    // Keeps the world position when keepWorld is true, else keeps the local values.
    void SetParent(GameObject* newParent, bool keepWorld = false);
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    GameObject* Find(std::string_view path) const;  // child path "A/B"

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotationZ() const;  // world rotation about z in degrees
    Vec3 lossyScale() const;
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    // World position of a point given in this transform's local space.
    Vec3 TransformPoint(Vec3 local) const;

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
};

class GameObject {
  public:
    std::string name;
    std::string tag;  // code that changes it on a placed object calls engine().TouchStructure()
    Transform transform{this};

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Real time (since start) at which the object last became active in the hierarchy.
    double shownSinceRealtime() const { return shownSinceRealtime_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool destroyed() const { return pendingDestroy_; }
    bool surviveLoads() const { return surviveLoads_; }
    uint64_t id() const { return id_; }
    std::string Path() const;  // "Parent/Child" within the scene
    Engine& engine() const { return *engine_; }

    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    Component* GetComponent(const TypeInfo& type) const;
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Transform;
    friend class ObjRef;
    friend class Component;
    friend class ObjectProperties;
    explicit GameObject(Engine* e) : engine_(e) {}
    void PropagateActive(bool parentActive);
    void SetActiveInHierarchy(bool active);

    Engine* engine_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t id_ = 0;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    double shownSinceRealtime_ = 0;
    bool pendingDestroy_ = false;
    bool surviveLoads_ = false;
    bool created_ = false;            // placed in the scene: notifications may run
    bool activationPending_ = false;  // built active, its enabling notifications not yet sent
};

// Base of every behaviour. Notifications follow the engine's fixed order (see Engine.h).
class Component {
  public:
    virtual ~Component() = default;
    virtual const TypeInfo& Type() const = 0;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const { return gameObject_->transform; }
    Engine& engine() const { return gameObject_->engine(); }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }
    // The order in which components joined the engine, from 1. Lists that must not depend on when
    // things were enabled (the contacts of a frame) are kept in this order.
    uint64_t serial() const { return serial_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}
    // A fault between fields that no one field's check sees (a name naming nothing the component
    // holds), as "field: what is wrong", or empty. The loader refuses data with one.
    virtual std::string DataFault() const { return {}; }

    // Routines: the first step runs at once, up to the first wait.
    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();
    bool IsRunning(RoutineHandle h) const;

    // Delayed calls of a method registered by name; the delay counts game time.
    void Invoke(const std::string& method, double delaySeconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    template <class T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }

  private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    // The object's activeInHierarchy, kept here too so the update loop reads only the component.
    bool objectActive_ = false;
    int routineCount_ = 0;
    uint64_t serial_ = 0;
};

template <class F>
struct MethodTraits;
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Result = R;
    using Values = std::tuple<std::decay_t<A>...>;
};
template <class R, class C, class... A>
struct MethodTraits<R (C::*)(A...) const> {
    using Result = R;
    using Values = std::tuple<std::decay_t<A>...>;
};

// Declares the reflected fields and by-name methods of a component type, next to the class.
template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& base() {
        const TypeInfo& b = B::StaticType();
        info_.base = &b;
        for (const auto& f : b.fields) info_.fields.push_back(f);
        for (const auto& s : b.statics) info_.statics.push_back(s);
        for (const auto& [n, m] : b.methods) info_.methods[n] = m;
        return *this;
    }
    // A field that scene data may set.
    template <class M, class C>
    TypeBuilder& field(std::string name, M C::*member, FieldRange range = {}) {
        return add(std::move(name), member, true, range);
    }
    // Private state: dumped and read by tests, never set by data.
    template <class M, class C>
    TypeBuilder& state(std::string name, M C::*member) {
        return add(std::move(name), member, false, {});
    }
    template <class M>
    TypeBuilder& staticField(std::string name, M* variable) {
        info_.statics.push_back({std::move(name), [variable] { return Codec<M>::Encode(*variable); },
                                 [variable](const Json& j) { Codec<M>::Decode(j, *variable, nullptr); }});
        return *this;
    }
    template <class R, class C, class... A>
    TypeBuilder& method(std::string name, R (C::*fn)(A...) const) {
        return addMethod<sizeof...(A)>(std::move(name), fn);
    }
    template <class R, class C, class... A>
    TypeBuilder& method(std::string name, R (C::*fn)(A...)) {
        return addMethod<sizeof...(A)>(std::move(name), fn);
    }

  private:
    template <std::size_t Arity, class F>
    TypeBuilder& addMethod(std::string name, F fn) {
        MethodInfo m;
        m.name = name;
        m.arity = Arity;
        m.call = [fn](Component& c, const Json& args, LoadContext* ctx) -> Json {
            return CallWith(static_cast<T&>(c), fn, args, ctx, std::make_index_sequence<Arity>{});
        };
        info_.methods[name] = std::move(m);
        return *this;
    }
    template <class M, class C>
    TypeBuilder& add(std::string name, M C::*member, bool loadable, FieldRange range) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.loadable = loadable;
        f.range = range;
        f.get = [member](const Component& c) { return Codec<M>::Encode(static_cast<const T&>(c).*member); };
        f.set = [member, range, n = f.name](Component& c, const Json& j, LoadContext* ctx) {
            DecodeField(j, static_cast<T&>(c).*member, ctx, range, n);
        };
        for (auto& existing : info_.fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class F, std::size_t... I>
    static Json CallWith(T& self, F fn, const Json& args, LoadContext* ctx, std::index_sequence<I...>) {
        using Traits = MethodTraits<F>;
        using R = typename Traits::Result;
        constexpr std::size_t N = sizeof...(I);
        if (!args.is_array() || args.size() != N)
            throw DataError("expected " + std::to_string(N) + " argument(s)");
        typename Traits::Values values;
        (void)ctx;  // unused by methods without arguments
        (DecodeArg<I>(args, std::get<I>(values), ctx), ...);
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::get<I>(values)...);
            return Json();
        } else {
            return Codec<std::decay_t<R>>::Encode((self.*fn)(std::get<I>(values)...));
        }
    }
    template <std::size_t I, class V>
    static void DecodeArg(const Json& args, V& v, LoadContext* ctx) {
        try {
            Codec<V>::Decode(args[I], v, ctx);
        } catch (const DataError& e) {
            throw DataError("argument " + std::to_string(I + 1) + ": " + e.what());
        }
    }
    TypeInfo& info_;
};

// Declares the type table of a component: put first in the class body, QV_COMPONENT(T) or
// QV_COMPONENT(T, Base) for a component deriving from another; then list the fields and methods
// next to their members (QV_FIELD, QV_STATE, QV_STATIC, QV_METHOD; see Reflection.h) and put
// QV_DEFINE_FIELDS(T) in its source file, which every component needs, with fields or without: the
// type table is built there alone (a missing one fails to link, naming T::qvTypeInfo). A class may instead
// define `static void Describe(qv::TypeBuilder<T>&)`; both forms can be mixed.
#define QV_COMPONENT(T, ...)                                             \
  public:                                                                \
    using qvBases = ::qv::BaseTypes<__VA_ARGS__>;                        \
    static const ::qv::TypeInfo& StaticType() { return *qvTypeInfo(); }  \
    const ::qv::TypeInfo& Type() const override { return StaticType(); } \
    QV_FIELD_TABLE_(T, ::qv::TypeBuilder<T>)

template <class T, class... B>
void AddBases(TypeBuilder<T>& b, BaseTypes<B...>) {
    (b.template base<B>(), ...);
}

template <class T>
TypeInfo MakeTypeInfo(const char* name) {
    TypeInfo info;
    info.name = name;
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    TypeBuilder<T> b(info);
    AddBases(b, typename T::qvBases{});
    if constexpr (requires { T::Describe(b); }) T::Describe(b);
    if constexpr (FieldTable<T>::template HasEntries<TypeBuilder<T>>()) T::qvCollect(b);
    return info;
}

// A component's type table, built on first use by the QV_DEFINE_FIELDS of its source file: every
// other file that names the component compiles none of its codecs.
template <class T>
requires std::is_base_of_v<Component, T>
struct TypeInfoMaker<T> {
    static const TypeInfo* Make(const char* name) {
        static const TypeInfo info = MakeTypeInfo<T>(name);
        return &info;
    }
};

template <class T>
void RegisterType() {
    TypeRegistry::Add(T::StaticType());
}

// ---- template definitions --------------------------------------------------------------------
template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
}

template <class T>
T* GameObject::GetComponent() const {
    const TypeInfo& t = T::StaticType();
    for (const auto& c : components_)
        if (c->Type().IsA(t)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* c = GetComponent<T>()) return c;
    for (GameObject* child : transform.children())
        if (T* c = child->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    const TypeInfo& t = T::StaticType();
    for (const auto& c : components_)
        if (c->Type().IsA(t)) out.push_back(static_cast<T*>(c.get()));
    for (GameObject* child : transform.children()) {
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
CompRef<T>::CompRef(T* c) : obj_(c ? c->gameObject() : nullptr), ptr_(c) {}

// Reads an object path from data; false for a null or empty reference. Throws on anything else
// that is not a path, and where references cannot be resolved.
bool ReadObjectPath(const Json& j, LoadContext* ctx, std::string& path);
// The object at the path, once every object of the file exists; throws when there is none.
GameObject& ResolveObjectPath(LoadContext& ctx, const std::string& path);

template <>
struct Codec<ObjRef> {
    static Json Encode(const ObjRef& r);
    static void Decode(const Json& j, ObjRef& r, LoadContext* ctx);
};

template <class T>
struct Codec<CompRef<T>> {
    static Json Encode(const CompRef<T>& r) {
        return Codec<ObjRef>::Encode(ObjRef(r ? r->gameObject() : nullptr));
    }
    static void Decode(const Json& j, CompRef<T>& r, LoadContext* ctx) {
        std::string path;
        if (!ReadObjectPath(j, ctx, path)) {
            r = CompRef<T>();
            return;
        }
        ctx->Defer([&r, path, ctx] {
            T* c = ResolveObjectPath(*ctx, path).GetComponent<T>();
            if (!c) throw DataError("object \"" + path + "\" has no " + T::StaticType().name);
            r = CompRef<T>(c);
        });
    }
};

}  // namespace qv
