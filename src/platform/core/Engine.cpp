#include "platform/core/Engine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/physics/Physics2D.h"

namespace qv {

namespace {
Engine* gCurrent = nullptr;
// Engines alive, oldest first: when a newer one (a tool's or a test's) goes, the one before it
// is current again, so its handles keep resolving.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}

// Game and real time are sums of float frame steps; a wait counts as reached within this margin,
// so a 1 s wait at 0.02 s a frame ends in frame 50 and not 51.
constexpr double kTimeEpsilon = 1e-6;

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw DataError(p.string() + ": cannot open file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

Json ParseJsonFile(const std::filesystem::path& p) {
    std::string text = ReadFile(p);
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {  // syntax, and numbers beyond the range of a double
        throw DataError(p.string() + ": not valid JSON: " + e.what());
    }
}

// Resolves references while one file (scene or template) is built: "./A/B" is relative to the
// copy's root, anything else is a path from a scene root. Fix-ups run once every object exists.
class Engine::FileContext : public LoadContext {
public:
    FileContext(Engine& e, std::string source) : engine_(e), source_(std::move(source)) {}
    GameObject* FindPath(const std::string& path) override {
        if (path == ".") return root_;
        if (path.rfind("./", 0) == 0) return root_ ? root_->transform.Find(path.substr(2)) : nullptr;
        GameObject* go = engine_.FindPath(path);
        if (!go && checking_) missedOutside_ = true;
        return go;
    }
    bool HasAsset(AssetKind kind, const std::string& name) override {
        if (kind == AssetKind::Template) return engine_.HasTemplate(name);
        return !engine_.assets().loaded() || engine_.assets().Has(kind, name);
    }
    void Defer(std::function<void()> fixup) override {
        fixups_.push_back({root_, where_, std::move(fixup)});
    }
    void RunFixups() {
        for (auto& f : fixups_) {
            root_ = f.root;
            missedOutside_ = false;
            try {
                f.fn();
            } catch (const DataError& e) {
                // A check alone cannot see objects other files make; their load checks those paths.
                if (checking_ && missedOutside_) continue;
                throw DataError(f.where + ": " + e.what());
            }
        }
        fixups_.clear();
    }
    std::string Where(const std::string& objectPath, const std::string& field) const {
        return source_ + ": object \"" + objectPath + "\"" + (field.empty() ? "" : ": " + field);
    }
    GameObject* root_ = nullptr;
    std::string where_;
    const std::string& source() const { return source_; }
    // Templates being expanded, outermost first (a name met again is a cycle), and the depth of
    // objects being built.
    std::vector<std::string> templates_;
    int depth_ = 0;
    // A check of the data at start: builds, resolves what the file itself holds, places nothing.
    bool checking_ = false;

private:
    struct Fixup {
        GameObject* root;
        std::string where;
        std::function<void()> fn;
    };
    Engine& engine_;
    std::string source_;
    std::vector<Fixup> fixups_;
    bool missedOutside_ = false;
};

namespace {
// Objects nest at most this deep in one build (children and template copies together); deeper
// data is refused with a message instead of exhausting the stack.
constexpr int kMaxObjectDepth = 64;

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

namespace {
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

Engine::Engine() : physics_(std::make_unique<Physics2D>()), assets_(std::make_unique<Assets>()) {
    gCurrent = this;
    LiveEngines().push_back(this);
    immediate_ = std::make_unique<ImmediateContext>(*this);
}

Engine::~Engine() {
    // Every object goes the normal way, so OnDestroy runs and statics let go of their instances.
    Engine* previous = gCurrent;
    gCurrent = this;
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
        delete r;
    }
    routines_.clear();
    for (auto& go : objects_)
        for (auto& c : go->components_) c->gameObject_ = go.get();
    objects_.clear();
    // The engine that was current stays so; if it was this one, the newest engine left takes over.
    std::erase(LiveEngines(), this);
    if (previous == this) previous = LiveEngines().empty() ? nullptr : LiveEngines().back();
    gCurrent = previous;
}

Engine* Engine::Current() { return gCurrent; }

LoadContext& Engine::immediateContext() { return *immediate_; }

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
    (phase == Phase::Input ? inputHooks_ : drawHooks_).push_back(std::move(hook));
}

// ---- objects ---------------------------------------------------------------------------------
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
    CallbackScope scope(*this);
    go->PropagateActive(parent ? parent->activeInHierarchy() : true);
    return go;
}

void Engine::Register(Component& c) {
    if (c.Type().hasUpdate) updaters_.push_back(&c);
    if (auto* col = dynamic_cast<Collider2D*>(&c))
        physics_->Add(col);
    else if (auto* body = dynamic_cast<Rigidbody2D*>(&c))
        physics_->AddBody(body);
    else if (auto* field = dynamic_cast<PointEffector2D*>(&c))
        physics_->AddEffector(field);
}

void Engine::OnComponentAdded(Component& c) {
    Register(c);
    // An object still waiting for its build's notifications gets them, this component included, then.
    if (!c.gameObject_->activeInHierarchy() || c.gameObject_->activationPending_) return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && c.gameObject_->activeInHierarchy()) {
        c.OnEnable();
        QueueStart(c);
    }
}

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

void Engine::NotifyActivation(GameObject& go, bool active) {
    if (active) go.activationPending_ = false;
    // Index loop: a notification may add components to this object.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (active) {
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
            if (c.enabled_ && c.awoken_) c.OnDisable();
            StopRoutines(c);
        }
    }
}

void Engine::CollectHierarchy(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (GameObject* c : go->transform.children_) CollectHierarchy(c, out);
}

void Engine::FinishBuild(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) CollectHierarchy(r, all);
    for (GameObject* go : all) go->created_ = true;
    for (GameObject* go : all)
        for (auto& c : go->components_) Register(*c);
    // Everything built is active before the first creation handler runs, so an Awake finds the
    // objects later in the same file. Then the notifications go out in file order.
    for (GameObject* go : all) {
        GameObject* p = go->transform.parent_;
        go->activeInHierarchy_ = go->activeSelf_ && (!p || p->activeInHierarchy_);
        go->activationPending_ = go->activeInHierarchy_;
    }
    CallbackScope scope(*this);  // a handler's Destroy waits until every object was told
    for (GameObject* go : all)
        if (go->activationPending_ && go->activeInHierarchy_) NotifyActivation(*go, true);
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
}

GameObject* Engine::BuildObject(const Json& dataIn, GameObject* parent, FileContext& ctx, const std::string& where) {
    if (!dataIn.is_object()) throw DataError(ctx.source() + ": " + where + ": expected an object");
    DepthGuard depth(ctx.depth_);
    if (ctx.depth_ > kMaxObjectDepth)
        throw DataError(ctx.Where(where, "children") + ": objects nested deeper than " + std::to_string(kMaxObjectDepth));
    const Json* data = &dataIn;
    Json merged;
    bool expandsTemplate = false;
    if (auto t = dataIn.find("template"); t != dataIn.end()) {
        auto n = dataIn.find("name");
        std::string given = n != dataIn.end() && n->is_string() ? n->get<std::string>() : "";
        if (!t->is_string() || !HasTemplate(t->get<std::string>())) {
            throw DataError(ctx.Where(parent ? where + "/" + given : given, "template") +
                            ": unknown template " + t->dump());
        }
        const std::string templateName = t->get<std::string>();
        if (std::find(ctx.templates_.begin(), ctx.templates_.end(), templateName) != ctx.templates_.end()) {
            std::string chain;
            for (const auto& n2 : ctx.templates_) chain += n2 + " -> ";
            throw DataError(ctx.Where(parent ? where + "/" + given : given, "template") + ": template cycle " + chain +
                            templateName);
        }
        try {
            merged = TemplateData(templateName);
        } catch (const DataError& e) {
            throw DataError(ctx.Where(parent ? where + "/" + given : given, "template") + ": " + e.what());
        }
        ctx.templates_.push_back(templateName);
        expandsTemplate = true;
        for (auto it = dataIn.begin(); it != dataIn.end(); ++it) {
            static const char* allowed[] = {"name", "tag", "active", "position", "rotation", "scale", "survive"};
            if (it.key() == "template") continue;
            if (std::find(std::begin(allowed), std::end(allowed), it.key()) == std::end(allowed))
                throw DataError(ctx.Where(where, it.key()) + ": a template copy may only set name, tag, active, position, rotation, scale");
            merged[it.key()] = it.value();
        }
        data = &merged;
    }
    auto nameIt = data->find("name");
    if (nameIt != data->end() && !nameIt->is_string())
        throw DataError(ctx.Where(parent ? where + "/?" : "?", "name") + ": expected text, found " + JsonKind(*nameIt));
    std::string name = nameIt != data->end() ? nameIt->get<std::string>() : std::string("Object");
    std::string path = parent ? where + "/" + name : name;
    GameObject* go = NewObject(name, parent);
    bool isRoot = ctx.root_ == nullptr || data == &merged;
    GameObject* savedRoot = ctx.root_;
    if (isRoot) ctx.root_ = go;
    for (auto it = data->begin(); it != data->end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        try {
            if (key == "name") {
                if (!v.is_string()) ThrowExpected("text", v);
            } else if (key == "tag") {
                Codec<std::string>::Decode(v, go->tag, nullptr);
            } else if (key == "active") {
                Codec<bool>::Decode(v, go->activeSelf_, nullptr);
            } else if (key == "survive") {
                Codec<bool>::Decode(v, go->surviveLoads_, nullptr);
            } else if (key == "position") {
                Codec<Vec3>::Decode(v, go->transform.localPosition, nullptr);
            } else if (key == "rotation") {
                if (v.is_number())
                    go->transform.localEulerAngles = {0, 0, CheckedReal<float>(v)};
                else
                    Codec<Vec3>::Decode(v, go->transform.localEulerAngles, nullptr);
            } else if (key == "scale") {
                if (v.is_number())
                    go->transform.localScale = {CheckedReal<float>(v), CheckedReal<float>(v), 1};
                else
                    Codec<Vec3>::Decode(v, go->transform.localScale, nullptr);
            } else if (key == "components" || key == "children" || key == "template") {
            } else {
                throw DataError("unknown key \"" + key + "\"");
            }
        } catch (const DataError& e) {
            throw DataError(ctx.Where(path, key) + ": " + e.what());
        }
    }
    if (auto comps = data->find("components"); comps != data->end()) {
        if (!comps->is_array()) throw DataError(ctx.Where(path, "components") + ": expected an array");
        for (const Json& cd : *comps) {
            if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string())
                throw DataError(ctx.Where(path, "components") + ": each component needs a \"type\"");
            std::string typeName = cd["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->create) throw DataError(ctx.Where(path, typeName) + ": unknown component type");
            Component* c = go->AddComponent(*type);
            for (auto it = cd.begin(); it != cd.end(); ++it) {
                if (it.key() == "type") continue;
                std::string field = typeName + "." + it.key();
                ctx.where_ = ctx.Where(path, field);
                try {
                    if (it.key() == "enabled") {
                        Codec<bool>::Decode(it.value(), c->enabled_, nullptr);
                        continue;
                    }
                    const FieldInfo* f = type->FindField(it.key());
                    if (!f) throw DataError("unknown field");
                    if (!f->loadable) throw DataError("private state cannot be set from data");
                    f->set(*c, it.value(), &ctx);
                } catch (const DataError& e) {
                    throw DataError(ctx.where_ + ": " + e.what());
                }
            }
        }
    }
    if (auto kids = data->find("children"); kids != data->end()) {
        if (!kids->is_array()) throw DataError(ctx.Where(path, "children") + ": expected an array");
        for (const Json& k : *kids) BuildObject(k, go, ctx, path);
    }
    ctx.root_ = savedRoot;
    if (expandsTemplate) ctx.templates_.pop_back();
    return go;
}

bool Engine::HasTemplate(const std::string& name) {
    if (templates_.count(name)) return true;
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
    return std::filesystem::exists(dataDir_ / "templates" / (name + ".json"));
}

const Json& Engine::TemplateData(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    if (!HasTemplate(name)) throw DataError("unknown template \"" + name + "\"");
    return templates_[name] = ParseJsonFile(dataDir_ / "templates" / (name + ".json"));
}

GameObject* Engine::InstantiateJson(const Json& data, const std::string& sourceName, GameObject* parent) {
    FileContext ctx(*this, sourceName);
    const std::size_t first = objects_.size();
    GameObject* go = nullptr;
    try {
        go = BuildObject(data, parent, ctx, parent ? parent->Path() : "");
        ctx.RunFixups();
    } catch (...) {
        DiscardSince(first);
        throw;
    }
    CallbackScope scope(*this);
    FinishBuild({go});
    return go;
}

GameObject* Engine::Instantiate(const std::string& templateName, Vec3 position, Vec3 eulerAngles, GameObject* parent) {
    const Json& data = TemplateData(templateName);
    FileContext ctx(*this, "templates/" + templateName + ".json");
    ctx.templates_.push_back(templateName);
    const std::size_t first = objects_.size();
    GameObject* go = nullptr;
    try {
        go = BuildObject(data, parent, ctx, parent ? parent->Path() : "");
        ctx.RunFixups();
    } catch (...) {
        DiscardSince(first);
        throw;
    }
    go->transform.SetPosition(position);
    go->transform.localEulerAngles = eulerAngles;
    CallbackScope scope(*this);
    FinishBuild({go});
    return go;
}

void Engine::Destroy(GameObject* go, double delaySeconds) {
    if (!go || go->pendingDestroy_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({ObjRef(go), time_.time + delaySeconds});
        return;
    }
    go->pendingDestroy_ = true;
    destroyQueue_.push_back(ObjRef(go));
    if (!insideFrame_ && callbackDepth_ == 0) DestroyPending();
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->transform.parent_) go->transform.SetParent(nullptr, true);
    go->surviveLoads_ = true;
}

void Engine::DestroyNow(GameObject* root) {
    std::vector<GameObject*> all;
    CollectHierarchy(root, all);
    for (GameObject* go : all) go->pendingDestroy_ = true;
    for (GameObject* go : all)
        if (go->activeInHierarchy_) {
            go->activeInHierarchy_ = false;
            NotifyActivation(*go, false);
        }
    for (GameObject* go : all)
        for (auto& c : go->components_) {
            StopRoutines(*c);
            if (c->awoken_) c->OnDestroy();
            if (auto* col = dynamic_cast<Collider2D*>(c.get()))
                physics_->Remove(col);
            else if (auto* body = dynamic_cast<Rigidbody2D*>(c.get()))
                physics_->RemoveBody(body);
            else if (auto* field = dynamic_cast<PointEffector2D*>(c.get()))
                physics_->RemoveEffector(field);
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
}

void Engine::DestroyPending() {
    ++callbackDepth_;
    // Index loop: an OnDestroy may destroy more objects.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Null when it already went with a destroyed parent.
        if (GameObject* go = destroyQueue_[i].get()) DestroyNow(go);
    }
    destroyQueue_.clear();
    --callbackDepth_;
}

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
        if (go->created_ && go->activeInHierarchy_ && !go->pendingDestroy_ && go->name == nameOrPath) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go->created_ && go->activeInHierarchy_ && !go->pendingDestroy_ && go->tag == tag) out.push_back(go.get());
    return out;
}

// ---- scenes ----------------------------------------------------------------------------------
void Engine::SetScenes(std::vector<std::string> files) { sceneFiles_ = std::move(files); }

void Engine::LoadScenesIndex() {
    auto path = dataDir_ / "scenes" / "index.json";
    Json j = ParseJsonFile(path);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw DataError(path.string() + ": expected {\"scenes\": [file, ...]}");
    std::vector<std::string> files;
    for (const auto& f : j["scenes"]) {
        if (!f.is_string()) throw DataError(path.string() + ": scenes: expected file names");
        files.push_back(f.get<std::string>());
    }
    SetScenes(std::move(files));
}

void Engine::CheckBuild(const Json& data, const std::string& source, const std::string& templateName) {
    FileContext ctx(*this, source);
    ctx.checking_ = true;
    if (!templateName.empty()) ctx.templates_.push_back(templateName);
    const std::size_t first = objects_.size();
    try {
        if (templateName.empty()) {
            if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
                throw DataError(source + ": expected {\"objects\": [...]}");
            for (const Json& o : data["objects"]) {
                ctx.root_ = nullptr;
                BuildObject(o, nullptr, ctx, "");
            }
        } else {
            BuildObject(data, nullptr, ctx, "");
        }
        ctx.root_ = nullptr;
        ctx.RunFixups();
    } catch (...) {
        DiscardSince(first);
        throw;
    }
    DiscardSince(first);
}

void Engine::CheckData() {
    for (const std::string& file : sceneFiles_) {
        if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
            throw DataError("scenes/index.json: bad scene file name \"" + file + "\"");
        CheckBuild(ParseJsonFile(dataDir_ / "scenes" / file), "scenes/" + file, "");
    }
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_ / "templates", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!HasTemplate(name)) continue;
        CheckBuild(TemplateData(name), "templates/" + name + ".json", name);
    }
}

void Engine::LoadScene(int index) {
    if (!insideFrame_) {
        LoadSceneNow(index);
        return;
    }
    pendingScene_ = index;
}

void Engine::LoadSceneNow(int index) { LoadSceneInternal(index); }

void Engine::LoadSceneInternal(int index) {
    if (index < 0 || index >= sceneCount()) {
        log_.Write("Scene index " + std::to_string(index) + " does not exist");
        return;
    }
    std::string file = sceneFiles_[static_cast<std::size_t>(index)];
    Json data = ParseJsonFile(dataDir_ / "scenes" / file);
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
        throw DataError("scenes/" + file + ": expected {\"objects\": [...]}");
    // Everything not marked to survive goes, then the new scene's objects are created.
    std::vector<ObjRef> doomed;
    for (const auto& go : objects_)
        if (!go->transform.parent_ && !go->surviveLoads_) {
            go->pendingDestroy_ = true;
            doomed.push_back(ObjRef(go.get()));
        }
    for (const ObjRef& r : doomed)
        if (GameObject* go = r.get()) DestroyNow(go);
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.object; }),
                           delayedDestroys_.end());
    activeScene_ = index;
    FileContext ctx(*this, "scenes/" + file);
    std::vector<GameObject*> roots;
    const std::size_t first = objects_.size();
    try {
        for (const Json& o : data["objects"]) {
            ctx.root_ = nullptr;
            GameObject* go = BuildObject(o, nullptr, ctx, "");
            roots.push_back(go);
        }
        ctx.root_ = nullptr;
        ctx.RunFixups();
    } catch (...) {
        DiscardSince(first);
        throw;
    }
    CallbackScope scope(*this);
    FinishBuild(roots);
}

// ---- the loop --------------------------------------------------------------------------------
void Engine::Step(float frameSeconds) {
    insideFrame_ = true;
    // 1 input
    input_.pointerHeld = pendingPointerHeld_;
    input_.escapeDown = pendingEscape_;
    pendingEscape_ = false;
    input_.pointerEvents.swap(pendingPointerEvents_);
    pendingPointerEvents_.clear();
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
    // 6 contacts
    Guarded("the contact phase", nullptr, [this] { physics_->Step(time_.deltaTime); });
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

// Nothing thrown by game code leaves a frame: it is logged with where it happened, counted, and
// the frame goes on with the next callback.
template <class F>
void Engine::Guarded(const char* what, Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ReportFrameError(what, c, e.what());
    } catch (...) {
        ReportFrameError(what, c, "unknown exception");
    }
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
        if (!c) continue;
        if (c->gameObject_->pendingDestroy_) {
            // A copy that destroys itself at creation (single-instance rule) never starts.
            startQueue_[i] = nullptr;
            c->startQueued_ = false;
            continue;
        }
        if (!c->isActiveAndEnabled()) continue;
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
        if (c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_) Guarded("Update", c, [c] { c->Update(); });
    }
}

void Engine::RaiseApplicationPause(bool paused) {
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
        log_.Write("Bad call of " + type.name + "." + method + " on " + (go ? go->Path() : std::string("a destroyed object")) +
                   ": " + e.what());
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

// ---- routines --------------------------------------------------------------------------------
RoutineHandle Engine::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner.gameObject_->activeInHierarchy() || owner.gameObject_->pendingDestroy_) {
        h.destroy();
        log_.Write("Routine not started: " + owner.gameObject_->Path() + " is inactive");
        return {};
    }
    auto* s = new RoutineState;
    s->id = nextRoutineId_++;
    s->owner = &owner;
    s->handle = h;
    h.promise().state = s;
    routines_.push_back(s);
    routineById_[s->id] = s;
    owner.routineCount_++;
    uint64_t id = s->id;
    CallbackScope scope(*this);  // the first step may destroy its own object
    Resume(*s);
    return {id};
}

void Engine::Resume(RoutineState& r) {
    RoutineState* prev = currentRoutine_;
    currentRoutine_ = &r;
    r.running = true;
    r.wait = WaitKind::None;
    r.handle.resume();
    r.running = false;
    currentRoutine_ = prev;
    std::exception_ptr error = r.error;
    if (r.dead || r.handle.done()) FreeRoutine(&r);
    if (error) std::rethrow_exception(error);
}

void Engine::FreeRoutine(RoutineState* r) {
    if (!r->handle) return;
    r->handle.destroy();
    r->handle = {};
    r->dead = true;
    r->until = nullptr;
    r->owner->routineCount_--;
    routineById_.erase(r->id);
    // A sub-routine started by `co_await Sub()` is part of its parent and ends with it.
    if (uint64_t child = std::exchange(r->child, 0)) StopRoutine({child});
}

void Engine::StopRoutine(RoutineHandle h) {
    auto it = routineById_.find(h.id);
    if (it == routineById_.end()) return;
    RoutineState* r = it->second;
    if (r->running)
        r->dead = true;  // freed as soon as it suspends
    else
        FreeRoutine(r);
}

void Engine::StopRoutines(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (RoutineState* r : routines_) {
        if (r->owner != &owner || !r->handle) continue;
        if (r->running)
            r->dead = true;
        else
            FreeRoutine(r);
    }
}

bool Engine::RoutineAlive(uint64_t id) const { return id != 0 && routineById_.count(id) != 0; }

void Engine::RunRoutinePhase() {
    ++routinePhaseSerial_;
    const double now = time_.time, real = time_.realtimeSinceStartup;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* r = routines_[i];
        if (!r->handle || r->dead) continue;
        bool due = false;
        switch (r->wait) {
            case WaitKind::GameTime:
                due = r->waitPhase < routinePhaseSerial_ && now + kTimeEpsilon >= r->waitTarget;
                break;
            case WaitKind::RealTime:
                due = r->waitPhase < routinePhaseSerial_ && real + kTimeEpsilon >= r->waitTarget;
                break;
            case WaitKind::NextFrame: due = r->waitFrame < time_.frameCount; break;
            case WaitKind::Until: due = r->waitPhase < routinePhaseSerial_ && r->until(); break;
            case WaitKind::Routine: due = !RoutineAlive(r->waitRoutine); break;
            case WaitKind::None: due = true; break;
        }
        if (!due || !r->handle || r->dead) continue;
        const uint64_t id = r->id;
        const bool awaited = r->awaited;
        Component* owner = r->owner;
        Guarded("a routine", owner, [this, r] { Resume(*r); });
        if (awaited && !RoutineAlive(id)) ReleaseWaiters(id);
    }
    std::erase_if(routines_, [](RoutineState* r) {
        if (r->handle) return false;
        delete r;
        return true;
    });

    // Delayed calls: due ones run in the order they were asked for.
    const std::size_t n = invocations_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Invocation& inv = invocations_[i];
        if (inv.done || inv.phaseSerial >= routinePhaseSerial_ || now + kTimeEpsilon < inv.due) continue;
        inv.done = true;
        if (!inv.object) continue;
        Component* c = inv.component;
        std::string method = inv.method;  // the call may add invocations and move the vector
        Guarded("a delayed call", c, [this, c, &method] { CallMethod(*c, method); });
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.done; });

    for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
        if (now + kTimeEpsilon < delayedDestroys_[i].due) continue;
        GameObject* go = delayedDestroys_[i].object.get();
        delayedDestroys_[i].object = ObjRef();
        if (go) Destroy(go);
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
}

// A routine waiting for one that just ended goes on in the same phase, wherever it sits in the list.
void Engine::ReleaseWaiters(uint64_t endedId) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineState* w = routines_[i];
        if (!w->handle || w->dead || w->running || w->wait != WaitKind::Routine || w->waitRoutine != endedId)
            continue;
        const uint64_t id = w->id;
        const bool awaited = w->awaited;
        Component* owner = w->owner;
        if (insideFrame_)
            Guarded("a routine", owner, [this, w] { Resume(*w); });
        else
            Resume(*w);
        if (awaited && !RoutineAlive(id)) ReleaseWaiters(id);
    }
}

void Engine::MarkAwaited(RoutineHandle h) {
    if (auto it = routineById_.find(h.id); it != routineById_.end()) it->second->awaited = true;
}

void Engine::AddInvoke(Component& c, const std::string& method, double delaySeconds) {
    if (!c.Type().FindMethod(method)) {
        log_.Write("Unknown method " + c.Type().name + "." + method + " on " + c.gameObject()->Path());
        return;
    }
    invocations_.push_back({ObjRef(c.gameObject()), &c, method, time_.time + std::max(0.0, delaySeconds),
                            routinePhaseSerial_});
}

void Engine::CancelInvoke(Component& c, const std::string* method) {
    for (auto& inv : invocations_)
        if (inv.component == &c && (!method || inv.method == *method)) inv.done = true;
}

bool Engine::IsInvoking(const Component& c, const std::string& method) const {
    for (const auto& inv : invocations_)
        if (!inv.done && inv.component == &c && inv.method == method) return true;
    return false;
}

// ---- routine waits ---------------------------------------------------------------------------
namespace {
RoutineState& StateOf(Routine::Handle h) { return *h.promise().state; }

// Marks the routine as waiting from now on: never resumed in the phase or frame the wait began.
RoutineState& BeginWait(Routine::Handle h, WaitKind kind) {
    Engine& e = *Engine::Current();
    RoutineState& s = StateOf(h);
    s.wait = kind;
    s.waitFrame = e.time().frameCount;
    s.waitPhase = e.routinePhaseSerialForWaits();
    return s;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    if (state) state->error = std::current_exception();
}

void WaitGame::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::GameTime).waitTarget = Engine::Current()->time().time + seconds;
}
void WaitReal::await_suspend(Routine::Handle h) const {
    BeginWait(h, WaitKind::RealTime).waitTarget = Engine::Current()->time().realtimeSinceStartup + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const { BeginWait(h, WaitKind::NextFrame); }
void WaitUntil::await_suspend(Routine::Handle h) { BeginWait(h, WaitKind::Until).until = std::move(condition); }
bool WaitFor::await_ready() const { return !Engine::Current()->RoutineAlive(routine.id); }
void WaitFor::await_suspend(Routine::Handle h) const {
    RoutineState& s = StateOf(h);
    s.wait = WaitKind::Routine;
    s.waitRoutine = routine.id;
    Engine::Current()->MarkAwaited(routine);
}

bool Routine::Awaiter::await_suspend(Routine::Handle parent) {
    Engine& e = *Engine::Current();
    RoutineState& s = StateOf(parent);
    started = e.StartRoutine(*s.owner, std::move(routine));
    if (!e.RoutineAlive(started.id)) return false;  // finished at once: go on without waiting
    s.wait = WaitKind::Routine;
    s.waitRoutine = started.id;
    s.child = started.id;
    e.MarkAwaited(started);
    return true;
}

}  // namespace qv
