#pragma once
// Shared helpers of the engine tests: an engine stepped at the fixed frame time, a per-test data
// folder written from inline JSON, and a recorder of notifications.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsTypes.h"

namespace qvtest {

constexpr float kFrame = 1.0f / 60.0f;

inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records every notification as "label:Name" so tests can assert on the order.
class Recorder : public qv::Component {
    QV_COMPONENT(Recorder)
  public:
    // Awake runs inside AddComponent, so code-made recorders take their label from here.
    static std::string& NextLabel() {
        static std::string next = "?";
        return next;
    }
    std::string label = std::exchange(NextLabel(), "?");
    bool logUpdate = true;
    int updates = 0;
    int starts = 0;
    static void Describe(qv::TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .field("logUpdate", &Recorder::logUpdate)
            .state("updates", &Recorder::updates);
    }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override {
        ++starts;
        Add("Start");
    }
    void Update() override {
        ++updates;
        if (logUpdate) Add("Update");
    }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Add(paused ? "Pause" : "Resume"); }
    void OnTriggerEnter2D(qv::Collider2D& other) override { Add("Contact " + other.gameObject()->name); }
    void Add(const std::string& what) { Events().push_back(label + ":" + what); }
};
QV_DEFINE_FIELDS_INLINE(Recorder);

inline Recorder* AddRecorder(qv::GameObject* go, const std::string& label) {
    Recorder::NextLabel() = label;
    return go->AddComponent<Recorder>();
}

// A data folder for one test, filled from inline JSON: scenes/index.json, scenes/*.json,
// templates/*.json. It lives under the build folder and is rewritten by every run.
class DataDir {
  public:
    DataDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::path(QV_BINARY_DIR) / "test-data" / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "scenes");
        std::filesystem::create_directories(path_ / "templates");
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream out(path_ / relative, std::ios::binary);
        out << text;
    }
    void Template(const std::string& name, const std::string& json) const {
        Write("templates/" + name + ".json", json);
    }
    // Writes the scenes in index order: scene i is "s<i>.json".
    void Scenes(const std::vector<std::string>& scenes) const {
        std::string index = "{\"scenes\": [";
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            index += (i ? ", " : "") + std::string("\"s") + std::to_string(i) + ".json\"";
            Write("scenes/s" + std::to_string(i) + ".json", scenes[i]);
        }
        Write("scenes/index.json", index + "]}");
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Registers the types a test needs; the registry keeps them for the whole program.
template <class... T>
void Register() {
    (qv::RegisterType<T>(), ...);
}

class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        Events().clear();
        Register<Recorder>();
        qv::RegisterPhysicsTypes();
        engine.SetDataDir(data.path());
        engine.random().Seed(12345);
    }
    void Frames(int n, float frameSeconds = kFrame) {
        for (int i = 0; i < n; ++i) engine.Step(frameSeconds);
    }
    // Writes the scenes, reads the index and loads scene 0 at once.
    void LoadScenes(const std::vector<std::string>& scenes) {
        data.Scenes(scenes);
        engine.LoadScenesIndex();
        engine.LoadSceneNow(0);
    }
    void LoadScene(const std::string& scene) { LoadScenes({scene}); }
    // Events that start with the prefix, in order.
    static std::vector<std::string> EventsOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : Events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    static int Count(const std::string& event) {
        return static_cast<int>(std::count(Events().begin(), Events().end(), event));
    }

    DataDir data;
    qv::Engine engine;
};

// Runs a load and returns the error text ("" when it loaded).
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const qv::DataError& e) {
        return e.what();
    }
    return "";
}

}  // namespace qvtest
