// The engine itself: its life, the frame loop and methods called by name. The object store,
// the scene builder and the routine scheduler have files of their own.
#include "platform/core/Engine.h"

#include "platform/core/Assets.h"

namespace qv {

namespace {
// Engines alive, oldest first: when a newer one (a tool's or a test's) goes, the one before it
// is current again, so its handles keep resolving.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}

// Resolves object paths at once, for the driver and for method arguments.
class ImmediateContext : public LoadContext {
  public:
    explicit ImmediateContext(Engine& e) : e_(e) {}
    GameObject* FindPath(const std::string& path) override { return e_.FindPath(path); }
    bool HasAsset(AssetKind kind, const std::string& name) override {
        if (kind == AssetKind::Template) return e_.HasTemplate(name);
        return !e_.assets().loaded() || e_.assets().Has(kind, name);
    }
    void Defer(std::function<void()> fixup) override { fixup(); }

  private:
    Engine& e_;
};
}  // namespace

Engine::Engine() : assets_(std::make_unique<Assets>()) {
    current_ = this;
    LiveEngines().push_back(this);
    immediate_ = std::make_unique<ImmediateContext>(*this);
}

Engine::~Engine() {
    // Every object goes the normal way, so OnDestroy runs and statics let go of their instances.
    Engine* previous = current_;
    current_ = this;
    // Services belong to the program and may already be gone; components see none while they end.
    services_.clear();
    insideFrame_ = false;
    std::vector<ObjRef> roots;
    for (const auto& go : objects_)
        if (!go->transform.parent_) roots.push_back(ObjRef(go.get()));
    for (const ObjRef& r : roots)
        if (GameObject* go = r.get()) DestroyNow(go);
    // Routines left over (none normally): their frames may refer to components.
    for (RoutineState* r : routines_) {
        if (r->handle) r->handle.destroy();
    }
    routines_.clear();
    for (auto& go : objects_)
        for (auto& c : go->components_) c->gameObject_ = go.get();
    objects_.clear();
    // The engine that was current stays so; if it was this one, the newest engine left takes over.
    std::erase(LiveEngines(), this);
    if (previous == this) previous = LiveEngines().empty() ? nullptr : LiveEngines().back();
    current_ = previous;
}

LoadContext& Engine::immediateContext() { return *immediate_; }

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
    (phase == Phase::Input ? inputHooks_ : drawHooks_).push_back(std::move(hook));
}

void Engine::SetKey(InputKey key, bool down) {
    const auto i = static_cast<std::size_t>(key);
    if (i >= kInputKeyCount) return;
    if (down && !pendingKeysHeld_.test(i)) pendingKeysDown_.set(i);
    pendingKeysHeld_.set(i, down);
}

// ---- the loop --------------------------------------------------------------------------------
void Engine::Step(float frameSeconds) {
    insideFrame_ = true;
    // 1 input
    input_.pointerHeld = pendingPointerHeld_;
    input_.keysHeld = pendingKeysHeld_;
    input_.keysDown = pendingKeysDown_;
    pendingKeysDown_.reset();
    input_.escapeDown = pendingEscape_ || input_.ActionDown(InputAction::Back);
    pendingEscape_ = false;
    input_.pointerEvents.swap(pendingPointerEvents_);
    pendingPointerEvents_.clear();
    input_.scrollWheel = pendingScrollWheel_;
    pendingScrollWheel_ = 0;
    // Asked for in the last frame's steps; text typed while no field asked is dropped.
    textWanted_ = textWantedNext_;
    textWantedNext_ = false;
    input_.textTyped = textWanted_ ? std::move(pendingTextTyped_) : std::string();
    pendingTextTyped_.clear();
    input_.textComposing = textWanted_ ? pendingComposing_ : std::string();
    for (auto& h : inputHooks_) Guarded("an input hook", nullptr, h);
    // 2 time
    time_.unscaledDeltaTime = frameSeconds;
    time_.deltaTime = frameSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += frameSeconds;
    time_.frameCount++;
    // 3 scene start, 4 per-frame steps, 5 routines and delayed calls
    RunStartPhase();
    RunUpdatePhase();
    RunRoutinePhase();
    // 6 contacts: index loop, a contact handler may make a system
    for (std::size_t i = 0; i < systems_.size(); ++i)
        Guarded("the contact phase", nullptr, [this, i] { systems_[i]->Step(time_.deltaTime); });
    // 7 end-of-frame destruction, 8 scene load
    DestroyPending();
    if (pendingScene_ >= 0) {
        int s = pendingScene_;
        pendingScene_ = -1;
        Guarded("the load of a scene", nullptr, [this, s] { LoadSceneInternal(s); });
        // What the new scene's Awake handlers destroyed goes at the end of this frame too.
        DestroyPending();
    }
    insideFrame_ = false;
    // 9 drawing
    for (auto& h : drawHooks_) Guarded("a drawing hook", nullptr, h);
}

void Engine::ReportFrameError(const char* what, Component* c, const std::string& message) {
    ++frameErrors_;
    std::string line = std::string("Error in ") + what;
    if (c) line += " of " + c->Type().name + " on " + c->gameObject()->Path();
    log_.Write(line + ": " + message);
}

void Engine::RunStartPhase() {
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Still waiting for itself or its object to be enabled: read from the component's own copy
        // of the object's flag (the queue holds many of these, pooled objects put away). One
        // whose object is destroyed meanwhile leaves the queue with its object.
        if (!c || !c->enabled_ || !c->objectActive_) continue;
        if (c->gameObject_->pendingDestroy_) {
            // A copy that destroys itself at creation (single-instance rule) never starts.
            startQueue_[i] = nullptr;
            c->startQueued_ = false;
            continue;
        }
        startQueue_[i] = nullptr;
        c->startQueued_ = false;
        c->started_ = true;
        Guarded("Start", c, [c] { c->Start(); });
    }
    std::erase(startQueue_, nullptr);
}

void Engine::RunUpdatePhase() {
    const std::size_t n = updaters_.size();  // components added during the phase wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c->started_ && c->enabled_ && c->objectActive_) Guarded("Update", c, [c] { c->Update(); });
    }
}

void Engine::RaiseApplicationPause(bool paused) {
    applicationPaused_ = paused;
    CallbackScope scope(*this);
    std::vector<Component*> targets;
    for (const auto& go : objects_)
        if (go->created_ && go->activeInHierarchy_)
            for (auto& c : go->components_) targets.push_back(c.get());
    for (Component* c : targets) c->OnApplicationPause(paused);
}

void Engine::RaiseApplicationQuit() {
    CallbackScope scope(*this);
    std::vector<Component*> targets;
    for (const auto& go : objects_)
        if (go->created_ && go->activeInHierarchy_)
            for (auto& c : go->components_) targets.push_back(c.get());
    for (Component* c : targets) c->OnApplicationQuit();
}

// ---- methods by name -------------------------------------------------------------------------
std::optional<Json> Engine::CallMethod(Component& c, const std::string& method, const Json& args) {
    const MethodInfo* m = c.Type().FindMethod(method);
    if (!m) {
        log_.Write("Unknown method " + c.Type().name + "." + method + " on " + c.gameObject()->Path());
        return std::nullopt;
    }
    // The call may load a scene that destroys the component (and then fail): what the message
    // needs is taken before, and the object is looked up again through its handle.
    const TypeInfo& type = c.Type();
    const ObjRef object(c.gameObject());
    CallbackScope scope(*this);
    try {
        return m->call(c, args, immediate_.get());
    } catch (const DataError& e) {
        GameObject* go = object.get();
        log_.Write("Bad call of " + type.name + "." + method + " on " +
                   (go ? go->Path() : std::string("a destroyed object")) + ": " + e.what());
        return std::nullopt;
    }
}

bool Engine::SendMessage(std::string_view objectName, const std::string& method, const Json& args) {
    GameObject* go = Find(objectName);
    if (!go) {
        log_.Write("SendMessage " + method + ": no active object named " + std::string(objectName));
        return false;
    }
    bool any = false;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component& c = *go->components_[i];
        if (c.Type().FindMethod(method)) {
            CallMethod(c, method, args);
            any = true;
        }
    }
    if (!any) log_.Write("SendMessage " + method + ": " + std::string(objectName) + " has no such method");
    return any;
}

}  // namespace qv
