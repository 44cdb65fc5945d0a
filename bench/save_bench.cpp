// SaveData() + LoadData() of a full profile through the real preferences file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/Registration.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/desktop/FilePreferencesStore.h"
#include "platform/services/ManualClock.h"

namespace {

// Times a save followed by a load as one iteration, against a preferences store in a temporary
// folder. The managers are created from JSON in an engine that already has its store and clock,
// then the profile is filled through the singleton and the loop runs on it.
void BM_SaveAndLoadFullProfile(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps simultaneous runs out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quorvid-save-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    qv::RegisterAllTypes();
    {
        // The engine is declared last and so destroyed first, while the store and clock it was
        // given by pointer still exist.
        qv::FilePreferencesStore store(dir);
        qv::ManualClock clock;
        qv::Engine engine;
        engine.SetService<qv::PreferencesStore>(&store);
        engine.SetService<qv::Clock>(&clock);
        qv::SaveAndLoad::isNotFirst = true;  // no start-up load: the loop measures it
        engine.InstantiateJson(
            qv::Json::parse(R"({"name": "DataManager", "components": [{"type": "DataManager"}]})"), "bench");
        engine.InstantiateJson(
            qv::Json::parse(R"({"name": "SaveAndLoad", "components": [{"type": "SaveAndLoad"}]})"), "bench");
        qv::DataManager& p = *qv::DataManager::Instance();
        p.currentGold = 987654.5;
        p.upgradeLevel.fill(7);
        p.getNormalHat.fill(true);
        p.consumableItem.fill(3);
        qv::SaveAndLoad& sl = *qv::SaveAndLoad::Instance();
        for (auto _ : state) {
            sl.SaveData();
            sl.LoadData();
            benchmark::DoNotOptimize(p.currentGold);
        }
    }
    // Runs after the inner scope has closed the store, so nothing there can write to the folder
    // afterwards.
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveAndLoadFullProfile)->Unit(benchmark::kMillisecond);

}  // namespace
