// The engine's object store: creating objects and handing out their slots, component
// bookkeeping and activation notices, destruction, and looking objects up by name, path or tag.
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace qv {

GameObject* Engine::NewObject(std::string name, GameObject* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this));
    go->name = std::move(name);
    go->id_ = nextObjectId_++;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        // Generations start from a count shared by all engines, so a handle kept from an earlier
        // engine never matches an object of a later one.
        static uint32_t engineGeneration = 0;
        slots_.push_back({nullptr, engineGeneration += 0x10000});
    }
    slots_[slot].object = go.get();
    go->slot_ = slot;
    go->gen_ = slots_[slot].gen;
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    TouchStructure();
    if (parent) {
        raw->transform.parent_ = parent;
        parent->transform.children_.push_back(raw);
    }
    return raw;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent, bool active) {
    GameObject* go = NewObject(std::move(name), parent);
    go->activeSelf_ = active;
    go->created_ = true;
    TouchStructure();
    CallbackScope scope(*this);
    go->PropagateActive(parent ? parent->activeInHierarchy() : true);
    return go;
}

void Engine::Register(Component& c) {
    c.serial_ = nextComponentSerial_++;
    if (c.Type().hasUpdate) updaters_.push_back(&c);
}

void Engine::OnComponentAdded(Component& c) {
    Register(c);
    // An object still waiting for its build's notifications gets them, this component included, then.
    if (!c.gameObject_->activeInHierarchy() || c.gameObject_->activationPending_) return;
    // Set before the call, so if Awake switches the object off and on again, NotifyActivation does
    // not call Awake a second time.
    c.awoken_ = true;
    c.Awake();
    // Tested again because Awake may have disabled the component or deactivated its object.
    if (c.enabled_ && c.gameObject_->activeInHierarchy()) {
        c.OnEnable();
        QueueStart(c);
    }
}

// The two flags keep a component from being queued twice, however often it is enabled before or
// after its Start.
void Engine::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

// The caller sets activeInHierarchy_ first; this only tells the components. On activation a
// component gets Awake once in its life, then OnEnable if it is enabled, and is queued for Start.
void Engine::NotifyActivation(GameObject& go, bool active) {
    if (active) go.activationPending_ = false;
    // Index loop: a notification may add components to this object.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        // Refers to the component itself, not to its place in the vector, so it stays valid when a
        // handler's AddComponent makes the vector grow.
        Component& c = *go.components_[i];
        if (active) {
            // Components not reached yet keep awoken_ false and get their Awake at a later
            // activation.
            if (!go.activeInHierarchy_) return;  // a handler deactivated it again
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_ && go.activeInHierarchy_) {
                c.OnEnable();
                QueueStart(c);
            }
        } else {
            // OnDisable goes only to enabled components that had Awake, but routines are stopped
            // for disabled ones too.
            if (c.enabled_ && c.awoken_) c.OnDisable();
            StopRoutines(c);
        }
    }
}

// Lists a parent before its children, depth first: A with children B and C, where B holds D, gives
// A, B, D, C.
void Engine::CollectHierarchy(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (GameObject* c : go->transform.children_) CollectHierarchy(c, out);
}

void Engine::DiscardSince(std::size_t firstObject) {
    // Objects of a failed build: never placed, so no notification is owed to them.
    for (std::size_t i = firstObject; i < objects_.size(); ++i) {
        GameObject* go = objects_[i].get();
        // Only the root can hang under an object from outside the build.
        if (i == firstObject && go->transform.parent_)
            std::erase(go->transform.parent_->transform.children_, go);
        slots_[go->slot_].object = nullptr;
        slots_[go->slot_].gen++;
        freeSlots_.push_back(go->slot_);
    }
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(firstObject), objects_.end());
    TouchStructure();
}

void Engine::Destroy(GameObject* go, double delaySeconds) {
    if (!go || go->pendingDestroy_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({ObjRef(go), time_.time + delaySeconds});
        return;
    }
    go->pendingDestroy_ = true;
    TouchStructure();
    destroyQueue_.push_back(ObjRef(go));
    if (!insideFrame_ && callbackDepth_ == 0) DestroyPending();
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // A child becomes a root first and keeps its world position.
    if (go->transform.parent_) go->transform.SetParent(nullptr, true);
    go->surviveLoads_ = true;
}

void Engine::DestroyNow(GameObject* root) {
    std::vector<GameObject*> all;
    CollectHierarchy(root, all);
    TouchStructure();
    for (GameObject* go : all) go->pendingDestroy_ = true;
    for (GameObject* go : all)
        if (go->activeInHierarchy_) {
            go->SetActiveInHierarchy(false);
            NotifyActivation(*go, false);
        }
    for (GameObject* go : all)
        for (auto& c : go->components_) {
            StopRoutines(*c);
            if (c->awoken_) c->OnDestroy();
        }
    if (GameObject* p = root->transform.parent_) {
        auto& s = p->transform.children_;
        s.erase(std::remove(s.begin(), s.end(), root), s.end());
        root->transform.parent_ = nullptr;
    }
    std::vector<Component*> dying;
    for (GameObject* go : all) {
        for (auto& c : go->components_) dying.push_back(c.get());
        slots_[go->slot_].object = nullptr;
        slots_[go->slot_].gen++;
        freeSlots_.push_back(go->slot_);
        go->slot_ = ~0u;
    }
    std::sort(dying.begin(), dying.end());
    auto isDying = [&](Component* c) { return c && std::binary_search(dying.begin(), dying.end(), c); };
    std::erase_if(updaters_, isDying);
    std::erase_if(startQueue_, isDying);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->slot_ == ~0u; });
    TouchStructure();
}

void Engine::DestroyPending() {
    // With the depth raised, Destroy called from a handler only adds to the queue, and the loop
    // below reaches the new entry instead of this method being entered again.
    ++callbackDepth_;
    // Index loop: an OnDestroy may destroy more objects.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Null when it already went with a destroyed parent.
        if (GameObject* go = destroyQueue_[i].get()) DestroyNow(go);
    }
    destroyQueue_.clear();
    --callbackDepth_;
}

// For "A/B/C" it looks for roots named "A" and asks each for "B/C", going on to the next root of
// that name if the first has no such child. Inactive objects are found too.
GameObject* Engine::FindPath(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& go : objects_) {
        if (go->transform.parent_ || go->pendingDestroy_ || go->name != first) continue;
        if (slash == std::string_view::npos) return go.get();
        if (GameObject* found = go->transform.Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* go = FindPath(nameOrPath);
        return go && go->activeInHierarchy() ? go : nullptr;
    }
    for (const auto& go : objects_)
        if (go->created_ && go->activeInHierarchy_ && !go->pendingDestroy_ && go->name == nameOrPath)
            return go.get();
    return nullptr;
}

namespace {
// Active objects by tag in creation order, made in one pass over the objects and kept until the
// object tree changes (the bot asks for several tags every frame).
struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct TagIndex {
    uint64_t version = ~uint64_t{0};
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> byTag;
};
}  // namespace

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    TagIndex& index = Memo<TagIndex>();
    if (index.version != structureVersion_) {
        for (auto& [name, list] : index.byTag) list.clear();
        std::vector<GameObject*>* run = nullptr;  // objects of one tag often follow each other
        const std::string* runTag = nullptr;
        for (const auto& go : objects_) {
            if (!go->created_ || !go->activeInHierarchy_ || go->pendingDestroy_) continue;
            if (!runTag || *runTag != go->tag) {
                run = &index.byTag[go->tag];
                runTag = &go->tag;
            }
            run->push_back(go.get());
        }
        index.version = structureVersion_;
    }
    auto it = index.byTag.find(tag);
    return it == index.byTag.end() ? std::vector<GameObject*>{} : it->second;
}

}  // namespace qv
