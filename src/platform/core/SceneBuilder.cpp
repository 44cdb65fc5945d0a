// The engine's scene builder: objects, their components and children built from JSON (scene
// files, templates, data given at run time), references resolved once all exist, and the scene
// list and loads.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/BoundedRead.h"
#include "platform/core/DataBounds.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectProperties.h"

namespace qv {

Json ParseJsonFile(const std::filesystem::path& p) {
    // Bounded and regular files only: a pipe or device in a data file's place fails, never hangs.
    std::string why;
    bool missing = false;
    std::optional<std::string> text = ReadBoundedFile(p, kMostReadBytes, &why, &missing);
    if (!text) throw DataError(p.string() + (missing ? ": cannot open file" : ": " + why));
    Json j;
    try {
        j = Json::parse(*text);
    } catch (const Json::exception& e) {  // syntax, and numbers beyond the range of a double
        // (The parser quotes the token it stopped in, which may be the rest of the file.)
        throw DataError(p.string() + ": not valid JSON: " + ShortText(e.what(), 240));
    }
    if (!WithinDepth(j))
        throw DataError(p.string() + ": nested deeper than " + std::to_string(kMostJsonDepth) + " levels");
    return j;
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
        fixups_.push_back({root_, FieldWhere(), std::move(fixup)});
    }
    void RunFixups() {
        // A check alone cannot see objects other files make: a field whose path leads outside is
        // left to the real load, as are the later checks of that same field.
        std::vector<const std::string*> leftToLoad;
        for (auto& f : fixups_) {
            root_ = f.root;
            missedOutside_ = false;
            try {
                f.fn();
            } catch (const DataError& e) {
                if (checking_) {
                    bool left = missedOutside_;
                    for (const std::string* w : leftToLoad) left = left || *w == f.where;
                    if (left) {
                        leftToLoad.push_back(&f.where);
                        continue;
                    }
                }
                throw DataError(f.where + ": " + e.what());
            }
        }
        fixups_.clear();
    }
    // The place of a fault: the file that holds it, the object and the field. Inside a template
    // copy that is the template's file, with the object's path from the copy's root and where the
    // copy stands in the file being built.
    std::string Where(const std::string& objectPath, const std::string& field) const {
        std::string at;
        if (copies_.empty()) {
            at = source_ + ": object \"" + objectPath + "\"";
        } else {
            const Copy& c = copies_.back();
            at = c.file + ": object \"" + objectPath.substr(std::min(c.pathStart, objectPath.size())) +
                 "\" (the copy at " + source_ + ": object \"" + copies_.front().at + "\")";
        }
        return at + (field.empty() ? "" : ": " + field);
    }
    // Where the copy's own data is at fault (its name, position, ...): the file being built.
    std::string WhereInFile(const std::string& objectPath, const std::string& field) const {
        return source_ + ": object \"" + objectPath + "\"" + (field.empty() ? "" : ": " + field);
    }
    // Template copies being built, outermost first: the template's file, where its root's path
    // begins in object paths, and the copy's path in the file being built.
    struct Copy {
        std::string file;
        std::size_t pathStart;
        std::string at;
    };
    std::vector<Copy> copies_;
    GameObject* root_ = nullptr;
    // The field being set, named only when a fault or a fix-up needs its place: most fields
    // have neither, and the text would be made for every field of every object built.
    const std::string* fieldObject_ = nullptr;
    const std::string* fieldType_ = nullptr;
    const std::string* fieldKey_ = nullptr;
    std::string FieldWhere() const {
        if (!fieldObject_) return {};
        return Where(*fieldObject_, *fieldType_ + "." + ShortText(*fieldKey_));
    }
    const std::string& source() const { return source_; }
    // Templates being expanded, outermost first (a name met again is a cycle), and the depth of
    // objects being built.
    std::vector<std::string> templates_;
    int depth_ = 0;
    std::size_t objectsBuilt_ = 0;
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
    // Set by FindPath during a check, read by RunFixups after a fix-up has failed.
    bool missedOutside_ = false;
};

namespace {
// The size of the longest array anywhere in a value (depth is bounded when a file is read).
std::size_t LongestArray(const Json& value) {
    std::size_t longest = 0;
    std::vector<const Json*> todo{&value};
    while (!todo.empty()) {
        const Json* v = todo.back();
        todo.pop_back();
        if (!v->is_structured()) continue;
        if (v->is_array()) longest = std::max(longest, v->size());
        for (const Json& e : *v)
            if (e.is_structured()) todo.push_back(&e);
    }
    return longest;
}

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

void RefuseTooManyObjects(const Json& objects, const std::string& source) {
    if (objects.size() > kMostChildren)
        throw DataError(source + ": objects: " + std::to_string(objects.size()) +
                        " objects; a scene holds at most " + std::to_string(kMostChildren));
}
}  // namespace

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
        go->SetActiveInHierarchy(go->activeSelf_ && (!p || p->activeInHierarchy_));
        go->activationPending_ = go->activeInHierarchy_;
    }
    TouchStructure();
    CallbackScope scope(*this);  // a handler's Destroy waits until every object was told
    for (GameObject* go : all)
        if (go->activationPending_ && go->activeInHierarchy_) NotifyActivation(*go, true);
}

GameObject* Engine::BuildObject(const Json& dataIn, GameObject* parent, FileContext& ctx,
                                const std::string& where) {
    if (!dataIn.is_object())
        throw DataError(ctx.Where(where, "") + ": expected an object, found " + JsonKind(dataIn));
    DepthGuard depth(ctx.depth_);
    if (ctx.depth_ > kMaxObjectDepth)
        throw DataError(ctx.Where(where, "children") + ": objects nested deeper than " +
                        std::to_string(kMaxObjectDepth));
    if (++ctx.objectsBuilt_ > kMostObjectsBuilt)
        throw DataError(ctx.Where(where, "children") + ": more than " + std::to_string(kMostObjectsBuilt) +
                        " objects in one file with its template copies");
    const Json* data = &dataIn;
    Json merged;
    bool expandsTemplate = false;
    auto n = dataIn.find("name");
    const std::string given = n != dataIn.end() && n->is_string() ? ShortText(n->get<std::string>()) : "";
    const std::string copyAt = parent ? where + "/" + given : given;
    if (auto t = dataIn.find("template"); t != dataIn.end()) {
        if (!t->is_string() || !HasTemplate(t->get<std::string>())) {
            throw DataError(ctx.Where(copyAt, "template") + ": unknown template " +
                            (t->is_string() ? ShortQuote(t->get<std::string>()) : JsonKind(*t)));
        }
        const std::string templateName = t->get<std::string>();
        if (std::find(ctx.templates_.begin(), ctx.templates_.end(), templateName) != ctx.templates_.end()) {
            std::string chain;
            for (const auto& outer : ctx.templates_) chain += outer + " -> ";
            throw DataError(ctx.Where(copyAt, "template") + ": template cycle " + chain + templateName);
        }
        try {
            merged = TemplateData(templateName);
        } catch (const DataError& e) {
            throw DataError(ctx.Where(copyAt, "template") + ": " + e.what());
        }
        ctx.templates_.push_back(templateName);
        expandsTemplate = true;
        for (auto it = dataIn.begin(); it != dataIn.end(); ++it) {
            if (it.key() == "template") continue;
            const ObjectProperty* p = ObjectProperties::FromData(it.key());
            if (!p || !p->copyMaySet) {
                // The message names the copy, as named by its own data or else by its template's.
                auto tn = merged.find("name");
                std::string copy = !given.empty()                          ? given
                                   : tn != merged.end() && tn->is_string() ? ShortText(tn->get<std::string>())
                                                                           : "Object";
                throw DataError(ctx.Where(parent ? where + "/" + copy : copy, ShortText(it.key())) +
                                ": a template copy may only set " + ObjectProperties::CopyKeys());
            }
            merged[it.key()] = it.value();
        }
        data = &merged;
    }
    auto nameIt = data->find("name");
    if (nameIt != data->end() && !nameIt->is_string())
        throw DataError(ctx.Where(parent ? where + "/?" : "?", "name") + ": expected text, found " +
                        JsonKind(*nameIt));
    std::string name = nameIt != data->end() ? nameIt->get<std::string>() : std::string("Object");
    std::string path = parent ? where + "/" + ShortText(name) : ShortText(name);
    // From here on, a fault in the template's own data is the template file's.
    struct CopyScope {
        FileContext& ctx;
        bool on;
        ~CopyScope() {
            if (on) ctx.copies_.pop_back();
        }
    } copyScope{ctx, expandsTemplate};
    if (expandsTemplate)
        ctx.copies_.push_back({"templates/" + ctx.templates_.back() + ".json", parent ? where.size() + 1 : 0,
                               ctx.copies_.empty() ? path : ctx.copies_.front().at});
    GameObject* go = NewObject(name, parent);
    bool isRoot = ctx.root_ == nullptr || data == &merged;
    GameObject* savedRoot = ctx.root_;
    if (isRoot) ctx.root_ = go;
    for (auto it = data->begin(); it != data->end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        try {
            if (ObjectProperties::IsStructureKey(key)) continue;
            const ObjectProperty* p = ObjectProperties::FromData(key);
            if (!p) throw DataError("unknown key " + ShortQuote(key));
            p->load(*go, v);
        } catch (const DataError& e) {
            // A key the copy itself set is at fault in the file being built.
            const bool copySetIt = expandsTemplate && dataIn.contains(key);
            throw DataError((copySetIt ? ctx.WhereInFile(path, key) : ctx.Where(path, ShortText(key))) +
                            ": " + e.what());
        }
    }
    if (auto comps = data->find("components"); comps != data->end()) {
        if (!comps->is_array()) throw DataError(ctx.Where(path, "components") + ": expected an array");
        if (comps->size() > kMostComponents)
            throw DataError(ctx.Where(path, "components") + ": " + std::to_string(comps->size()) +
                            " components; an object holds at most " + std::to_string(kMostComponents));
        for (const Json& cd : *comps) {
            if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string())
                throw DataError(ctx.Where(path, "components") + ": each component needs a \"type\"");
            std::string typeName = cd["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type || !type->create)
                throw DataError(ctx.Where(path, ShortText(typeName)) + ": unknown component type");
            Component* c = go->AddComponent(*type);
            for (auto it = cd.begin(); it != cd.end(); ++it) {
                if (it.key() == "type") continue;
                ctx.fieldObject_ = &path;
                ctx.fieldType_ = &typeName;
                ctx.fieldKey_ = &it.key();
                try {
                    if (const std::size_t entries = LongestArray(it.value()); entries > kMostArrayEntries)
                        throw DataError(std::to_string(entries) + " entries in one array; at most " +
                                        std::to_string(kMostArrayEntries));
                    if (it.key() == "enabled") {
                        Codec<bool>::Decode(it.value(), c->enabled_, nullptr);
                        continue;
                    }
                    const FieldInfo* f = type->FindField(it.key());
                    if (!f) throw DataError("unknown field");
                    if (!f->loadable) throw DataError("private state cannot be set from data");
                    f->set(*c, it.value(), &ctx);
                } catch (const DataError& e) {
                    const std::string place = ctx.FieldWhere();
                    ctx.fieldObject_ = nullptr;
                    throw DataError(place + ": " + e.what());
                }
            }
            ctx.fieldObject_ = nullptr;
            if (auto fault = c->DataFault(); !fault.empty())
                throw DataError(ctx.Where(path, typeName + "." + fault));
        }
    }
    if (auto kids = data->find("children"); kids != data->end()) {
        if (!kids->is_array()) throw DataError(ctx.Where(path, "children") + ": expected an array");
        if (kids->size() > kMostChildren)
            throw DataError(ctx.Where(path, "children") + ": " + std::to_string(kids->size()) +
                            " children; an object holds at most " + std::to_string(kMostChildren));
        std::set<std::string> names;
        for (const Json& k : *kids) {
            GameObject* child = BuildObject(k, go, ctx, path);
            // Two children under one name cannot be told apart by a path.
            if (!names.insert(child->name).second)
                throw DataError(ctx.Where(path + "/" + ShortText(child->name), "name") +
                                ": two children of one object are named " + ShortQuote(child->name));
        }
    }
    ctx.root_ = savedRoot;
    if (expandsTemplate) ctx.templates_.pop_back();
    return go;
}

bool Engine::HasTemplate(const std::string& name) {
    if (templates_.count(name)) return true;
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return false;
    return NamePresent(dataDir_ / "templates" / (name + ".json"));
}

const Json& Engine::TemplateData(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second;
    if (!HasTemplate(name)) throw DataError("unknown template \"" + name + "\"");
    Json data = ParseJsonFile(dataDir_ / "templates" / (name + ".json"));
    // A template whose component list was emptied, with no children, or one holding nothing at
    // all, is a file damaged by mistake. (A bare object with a tag marks a place: that is kept.)
    auto emptied = [&data](const char* key) {
        auto at = data.find(key);
        return at != data.end() && at->is_array() && at->empty();
    };
    const bool bare = data.is_object() && !data.contains("components") && !data.contains("children") &&
                      !data.contains("tag") && !data.contains("template");
    const bool emptiedOut =
        data.is_object() && emptied("components") && (!data.contains("children") || emptied("children"));
    if (bare || emptiedOut) {
        auto shown = data.find("name");
        throw DataError(
            "templates/" + name + ".json: object \"" +
            ShortText(shown != data.end() && shown->is_string() ? shown->get<std::string>() : name) +
            "\": an empty template (no components and no children)");
    }
    return templates_[name] = std::move(data);
}

// Builds, resolves references, then activates, so creation handlers see finished objects. An error
// before activation removes all objects added since first and goes on to the caller.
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

GameObject* Engine::Instantiate(const std::string& templateName, Vec3 position, Vec3 eulerAngles,
                                GameObject* parent) {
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

// ---- scenes ----------------------------------------------------------------------------------
void Engine::SetScenes(std::vector<std::string> files) {
    sceneFiles_ = std::move(files);
    sceneData_.clear();
}

void Engine::LoadScenesIndex() {
    auto path = dataDir_ / "scenes" / "index.json";
    Json j = ParseJsonFile(path);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw DataError(path.string() + ": expected {\"scenes\": [file, ...]}");
    // Collected apart and handed over at the end, so a bad entry leaves the current scene list
    // unchanged.
    std::vector<std::string> files;
    for (const auto& f : j["scenes"]) {
        if (!f.is_string()) throw DataError(path.string() + ": scenes: expected file names");
        files.push_back(f.get<std::string>());
    }
    SetScenes(std::move(files));
}

void Engine::CheckBuild(const Json& data, const std::string& source, bool scene,
                        const std::string& templateName) {
    FileContext ctx(*this, source);
    ctx.checking_ = true;
    if (!templateName.empty()) ctx.templates_.push_back(templateName);
    const std::size_t first = objects_.size();
    try {
        if (scene) {
            if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array())
                throw DataError(source + ": expected {\"objects\": [...]}");
            RefuseTooManyObjects(data["objects"], source);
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

// Stops at the first error, which is thrown to the caller.
void Engine::CheckData() {
    for (const std::string& file : sceneFiles_) {
        if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
            throw DataError("scenes/index.json: bad scene file name \"" + file + "\"");
        CheckBuild(ParseJsonFile(dataDir_ / "scenes" / file), "scenes/" + file, true, "");
    }
    // With the error code, a templates folder that cannot be opened gives an empty loop instead of
    // an exception.
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_ / "templates", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting makes the same data report the same error first.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!HasTemplate(name)) continue;
        CheckBuild(TemplateData(name), "templates/" + name + ".json", false, name);
    }
}

// Within a frame the load is only noted, since the running code may belong to objects it would
// destroy. A second request replaces a pending one. Outside a frame it happens at once and its
// errors reach the caller.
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
    // Parsed once: the game scene is loaded again at every run.
    auto cached = sceneData_.find(file);
    if (cached == sceneData_.end())
        cached = sceneData_.emplace(file, ParseJsonFile(dataDir_ / "scenes" / file)).first;
    const Json& data = cached->second;
    if (!data.is_object() || !data.contains("objects") || !data.at("objects").is_array())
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
    RefuseTooManyObjects(data.at("objects"), "scenes/" + file);
    activeScene_ = index;
    FileContext ctx(*this, "scenes/" + file);
    std::vector<GameObject*> roots;
    const std::size_t first = objects_.size();
    try {
        for (const Json& o : data.at("objects")) {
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

}  // namespace qv
