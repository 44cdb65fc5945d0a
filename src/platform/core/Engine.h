#pragma once
// The engine's one instance: objects, the frame loop, time, input, routines, delayed calls,
// scenes and templates from data. One frame runs these phases, in this order:
//   1 input   2 time   3 scene-start of new components   4 per-frame steps
//   5 routines, delayed calls, delayed destruction   6 contacts (the systems above the core:
//   the physics world)   7 end-of-frame destruction   8 scene load   9 drawing
// Structural changes (destruction, scene loads) are applied only in phases 7 and 8, so no loop
// ever walks a list that changes under it.
// Engine.cpp holds the loop; ObjectStore.cpp, SceneBuilder.cpp and RoutineScheduler.cpp the rest.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/InputKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

namespace qv {

class Assets;

// Reads a JSON file; a missing or malformed file throws DataError naming it.
Json ParseJsonFile(const std::filesystem::path& p);

struct TimeState {
    double time = 0;  // game time since start
    double realtimeSinceStartup = 0;
    float deltaTime = 0;          // game frame time (frame time x scale)
    float unscaledDeltaTime = 0;  // real frame time
    float timeScale = 1;
    uint64_t frameCount = 0;
};

struct PointerEvent {
    Vec2 screen;  // canvas reference pixels (1920x1080), origin bottom-left
    bool down = false;
};

struct InputState {
    bool pointerHeld = false;                 // mouse button, touch or space bar
    bool escapeDown = false;                  // went down this frame
    Vec2 pointerPosition;                     // canvas reference pixels, origin bottom-left
    std::vector<PointerEvent> pointerEvents;  // this frame's presses and releases
    float scrollWheel = 0;                    // wheel notches this frame; positive turns away from the user
    InputKeySet keysHeld;                     // keys and pad buttons held now
    InputKeySet keysDown;                     // went down this frame (a tap inside one frame too)
    // Text typed this frame (UTF-8, whole characters, from the keyboard or an input method), and
    // the input method's composition not yet committed (shown, not typed). Only while a text
    // field asks for text (Engine::WantTextInput).
    std::string textTyped;
    std::string textComposing;

    bool KeyHeld(InputKey k) const { return keysHeld.test(static_cast<std::size_t>(k)); }
    bool KeyDown(InputKey k) const { return keysDown.test(static_cast<std::size_t>(k)); }
    // One of the action's keys went down this frame / is held.
    bool ActionDown(InputAction a) const { return (keysDown & KeysOf(a)).any(); }
    bool ActionHeld(InputAction a) const { return (keysHeld & KeysOf(a)).any(); }
};

enum class Phase { Input, Draw };

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine in use; game code reaches it through its components, this is for statics.
    // Inline: routine waits and statics ask for it on every use.
    static Engine* Current() { return current_; }

    // ---- services
    Log& log() { return log_; }
    Random& random() { return random_; }
    const TimeState& time() const { return time_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    float timeScale() const { return time_.timeScale; }
    InputState& input() { return input_; }
    Assets& assets() { return *assets_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Platform services (preferences store, clock, audio, game services, ads, host) by interface
    // type. The engine does not own them; the program or the test installs them.
    template <class T>
    void SetService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    void SetDataDir(std::filesystem::path dir) { dataDir_ = std::move(dir); }

    // Input as a player gives it; applied in the next frame's input phase.
    void SetPointerHeld(bool held) { pendingPointerHeld_ = held; }
    void PressEscape() { pendingEscape_ = true; }
    // A key or pad button goes down or up; a down and an up before the next frame still count
    // as a press in that frame. A key of the back action also sets escapeDown.
    void SetKey(InputKey key, bool down);
    void PushPointerEvent(PointerEvent e) { pendingPointerEvents_.push_back(e); }
    void AddScrollWheel(float notches) { pendingScrollWheel_ += notches; }
    // Text typed and the input method's composition, applied in the next input phase.
    void TypeText(const std::string& utf8) { pendingTextTyped_ += utf8; }
    void SetTextComposing(std::string utf8) { pendingComposing_ = std::move(utf8); }
    // A text field that takes typing says so in each frame's steps; the back end turns the
    // system's text input (and a phone's or a page's keyboard) on while the last frame asked
    // for it, and the focus leaves Enter and the arrows to the field.
    void WantTextInput() { textWantedNext_ = true; }
    bool textInputWanted() const { return textWanted_; }
    // A field asked for text in this frame or the last (what is typed now reaches it).
    bool textInputAsked() const { return textWanted_ || textWantedNext_; }

    // The system of type T of this engine (the physics world), made on first use.
    template <class T>
    T& System() {
        EngineSystem*& slot = systemsByType_[std::type_index(typeid(T))];
        if (!slot) {
            systems_.push_back(std::make_unique<T>());
            slot = systems_.back().get();
        }
        return *static_cast<T*>(slot);
    }
    // The same, or null when nothing has made it yet.
    template <class T>
    T* FindSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // ---- objects
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
    GameObject* Instantiate(const std::string& templateName, Vec3 position, Vec3 eulerAngles = {},
                            GameObject* parent = nullptr);
    GameObject* InstantiateJson(const Json& objectData, const std::string& sourceName,
                                GameObject* parent = nullptr);
    void Destroy(GameObject* go, double delaySeconds = 0);
    void DontDestroyOnLoad(GameObject* go);
    bool HasTemplate(const std::string& name);
    const Json& TemplateData(const std::string& name);

    // Active objects only, in creation order; a name with '/' is a path from a root.
    GameObject* Find(std::string_view nameOrPath) const;
    // Any object, active or not, by path from a root ("Canvas/ResultPanel").
    GameObject* FindPath(std::string_view path) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t liveObjectCount() const { return objects_.size(); }
    GameObject* Resolve(uint32_t slot, uint32_t gen) const {
        return slot < slots_.size() && slots_[slot].gen == gen ? slots_[slot].object : nullptr;
    }
    // Goes up at every change of the object tree: an object created, destroyed, activated or
    // deactivated, moved to another parent or sibling place, a component added, enabled or
    // disabled. Lists derived from the tree (the interface's drawing and hit order) are kept
    // until it moves.
    uint64_t structureVersion() const { return structureVersion_; }
    void TouchStructure() { ++structureVersion_; }
    // A value of type T kept by this engine for the derived lists above, made on first use.
    template <class T>
    T& Memo() const {
        auto& slot = memos_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // ---- scenes
    void SetScenes(std::vector<std::string> files);  // file names under dataDir/scenes
    void LoadScenesIndex();                          // reads dataDir/scenes/index.json
    void LoadScene(int index);                       // takes effect at the end of the frame
    void LoadSceneNow(int index);                    // outside a frame only (start-up, tests)
    // Builds every scene of the index and every template once without placing anything, so bad
    // data fails at start with file, object and field (paths to objects of other files are left
    // to the real load). Throws DataError.
    void CheckData();
    // The same check for one object's data given at run time, named `sourceName` in messages.
    void CheckObject(const Json& objectData, const std::string& sourceName) {
        CheckBuild(objectData, sourceName, false, "");
    }
    int activeSceneIndex() const { return activeScene_; }
    int sceneCount() const { return static_cast<int>(sceneFiles_.size()); }

    // ---- the loop
    void Step(float frameSeconds);
    // Headless runs step at a fixed frame time, 1/60 s unless set.
    void Step() { Step(fixedFrameTime_); }
    void SetFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    float fixedFrameTime() const { return fixedFrameTime_; }
    // The application left (focus lost, minimised, hidden) or came back. While it is away the
    // program's loop takes no frames of the game, as a phone's system freezes an app it sends to
    // the background.
    void RaiseApplicationPause(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    void RaiseApplicationQuit();
    // The game asks to end the application; the program's loop stops after the frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The game asks to start again in-process (a restored profile); the program's loop starts a
    // fresh game after the frame, as a new start of the application would.
    void RequestRestart() { restartRequested_ = true; }
    bool restartRequested() const { return restartRequested_; }
    void AddPhaseHook(Phase phase, std::function<void()> hook);
    bool insideFrame() const { return insideFrame_; }
    // Exceptions game code threw inside frames (each logged, the frame went on), since the start.
    uint64_t frameErrors() const { return frameErrors_; }

    // ---- methods by name
    // Calls a registered method; an unknown name or bad arguments is a logged error, never a crash.
    std::optional<Json> CallMethod(Component& c, const std::string& method, const Json& args = Json::array());
    // Calls the method on every component of the active object with that name that has it.
    bool SendMessage(std::string_view objectName, const std::string& method,
                     const Json& args = Json::array());

    // ---- routines and delayed calls (used by Component)
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(RoutineHandle h);
    void StopRoutines(Component& owner);
    bool RoutineAlive(uint64_t id) const;
    RoutineState* currentRoutine() const { return currentRoutine_; }
    void AddInvoke(Component& c, const std::string& method, double delaySeconds);
    void CancelInvoke(Component& c, const std::string* method);
    bool IsInvoking(const Component& c, const std::string& method) const;
    std::size_t routineCount() const { return routineById_.size(); }
    uint64_t routinePhaseSerialForWaits() const { return routinePhaseSerial_; }

    // A context for resolving object paths at once (driver, method arguments).
    LoadContext& immediateContext();

    // Internal: a routine is waited for by another, which then goes on in the same phase.
    void MarkAwaited(RoutineHandle h);

    // Internal: while engine callbacks run outside a frame, destruction waits until the outermost
    // one returns, so no caller is left holding a freed object or component.
    class CallbackScope {
      public:
        explicit CallbackScope(Engine& e) : e_(e) { ++e_.callbackDepth_; }
        ~CallbackScope() {
            if (--e_.callbackDepth_ == 0 && !e_.insideFrame_ && !e_.destroyQueue_.empty())
                e_.DestroyPending();
        }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

      private:
        Engine& e_;
    };

    // Internal: component bookkeeping called by GameObject.
    void OnComponentAdded(Component& c);
    void QueueStart(Component& c);
    void NotifyActivation(GameObject& go, bool active);

  private:
    struct Slot {
        GameObject* object = nullptr;
        uint32_t gen = 0;
    };
    struct Invocation {
        ObjRef object;
        Component* component;
        std::string method;
        double due;
        uint64_t phaseSerial;
        bool done = false;
    };
    struct DelayedDestroy {
        ObjRef object;
        double due;
    };
    class FileContext;

    GameObject* NewObject(std::string name, GameObject* parent);
    GameObject* BuildObject(const Json& data, GameObject* parent, FileContext& ctx, const std::string& path);
    void FinishBuild(const std::vector<GameObject*>& roots);
    void RunStartPhase();
    void RunUpdatePhase();
    void RunRoutinePhase();
    void Resume(RoutineState& r);
    void DestroyPending();
    void DestroyNow(GameObject* go);
    void LoadSceneInternal(int index);
    void CheckBuild(const Json& data, const std::string& source, bool scene, const std::string& templateName);
    void CollectHierarchy(GameObject* go, std::vector<GameObject*>& out) const;
    void FreeRoutine(RoutineState* r);
    RoutineState* NewRoutineState();
    void ReleaseWaiters(uint64_t endedId);
    void DiscardSince(std::size_t firstObject);
    void Register(Component& c);
    template <class F>
    void Guarded(const char* what, Component* c, F&& f);
    void ReportFrameError(const char* what, Component* c, const std::string& message);

    Log log_;
    Random random_;
    TimeState time_;
    InputState input_;
    bool pendingPointerHeld_ = false;
    bool pendingEscape_ = false;
    InputKeySet pendingKeysHeld_, pendingKeysDown_;
    std::vector<PointerEvent> pendingPointerEvents_;
    float pendingScrollWheel_ = 0;
    std::string pendingTextTyped_, pendingComposing_;
    bool textWanted_ = false, textWantedNext_ = false;
    // Systems outlive the objects: a component leaves its system as it is destroyed.
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
    std::unique_ptr<Assets> assets_;
    std::filesystem::path dataDir_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint64_t nextObjectId_ = 1;
    uint64_t nextComponentSerial_ = 1;
    std::vector<Component*> updaters_;
    std::vector<Component*> startQueue_;
    std::vector<ObjRef> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool updatersDirty_ = false;

    std::vector<RoutineState*> routines_;
    std::vector<std::unique_ptr<RoutineState[]>> routineBlocks_;
    std::vector<RoutineState*> freeRoutineStates_;
    std::unordered_map<uint64_t, RoutineState*> routineById_;
    uint64_t nextRoutineId_ = 1;
    RoutineState* currentRoutine_ = nullptr;
    std::vector<Invocation> invocations_;
    uint64_t routinePhaseSerial_ = 0;
    std::size_t endedRoutines_ = 0;  // freed since the last sweep of routines_

    std::vector<std::string> sceneFiles_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    std::unordered_map<std::string, Json> templates_;
    std::unordered_map<std::string, Json> sceneData_;  // scene files as parsed, by file name
    std::vector<std::function<void()>> inputHooks_, drawHooks_;
    std::unique_ptr<LoadContext> immediate_;
    std::unordered_map<std::type_index, void*> services_;
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> memos_;
    uint64_t structureVersion_ = 0;
    static inline Engine* current_ = nullptr;
    bool insideFrame_ = false;
    bool quitRequested_ = false;
    bool restartRequested_ = false;
    bool applicationPaused_ = false;
    int callbackDepth_ = 0;
    uint64_t frameErrors_ = 0;
    float fixedFrameTime_ = 1.0f / 60.0f;
};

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

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (!go->created_ || go->pendingDestroy_) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    const TypeInfo& t = T::StaticType();
    for (const auto& go : objects_) {
        if (!go->created_ || go->pendingDestroy_) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            if (c->Type().IsA(t)) out.push_back(static_cast<T*>(c.get()));
    }
    return out;
}

}  // namespace qv
