/*
 * Times a file-backed preferences store in three ways: saving alone, opening and reading, and both
 * in turn. FillProfile writes the same keys and values each time, so the three handle equal data.
 * Each benchmark declares its BenchFolder before any store, so the stores are destroyed first and
 * the folder is deleted after them.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/desktop/FilePreferencesStore.h"

namespace {

namespace fs = std::filesystem;

// A store shaped like the full profile: 113 typed fields, the save string and the time stamp,
// plus a little room (130 keys in all).
void FillProfile(qv::PreferencesStore& store) {
    for (int i = 0; i < 128; ++i) {
        const std::string key = std::to_string(i) + "field";
        // Cycles through four value types, so key "5field" holds the float 6.25 and key "6field"
        // the double 6003.
        switch (i % 4) {
            case 0:
                store.SetInt(key, i * 37);
                break;
            case 1:
                store.SetFloat(key, static_cast<float>(i) * 1.25f);
                break;
            case 2:
                store.SetDouble(key, i * 1000.5);
                break;
            default:
                store.SetBool(key, i % 2 == 1);
                break;
        }
    }
    std::string saveString;
    // Builds 113 numbers, each followed by a percent sign: 0%13%26% and so on up to 1456%.
    for (int i = 0; i < 113; ++i) saveString += std::to_string(i * 13) + "%";
    store.SetString("SaveString", saveString);
    store.SetString("sysString", "-8584478223463895808");
}

struct BenchFolder {
    // The process id keeps benchmarks running at the same time apart. The constructor also clears
    // what an earlier process with the same id left behind.
    fs::path path = fs::temp_directory_path() / ("qv-prefs-bench-" + std::to_string(::getpid()));
    BenchFolder() { fs::remove_all(path); }
    ~BenchFolder() { fs::remove_all(path); }
};

// Save is dominated by the two fsyncs that make it durable; that cost is the point.
void BM_PrefsSave(benchmark::State& state) {
    BenchFolder folder;
    qv::FilePreferencesStore store(folder.path);
    FillProfile(store);
    for (auto _ : state) {
        if (!store.Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

void BM_PrefsLoad(benchmark::State& state) {
    BenchFolder folder;
    {
        // This store lives only in the inner block, so it is gone before timing starts and the
        // loop reads through new stores.
        qv::FilePreferencesStore store(folder.path);
        FillProfile(store);
        store.Save();
    }
    for (auto _ : state) {
        qv::FilePreferencesStore store(folder.path);
        benchmark::DoNotOptimize(store.GetString("SaveString"));
    }
}
BENCHMARK(BM_PrefsLoad)->Unit(benchmark::kMicrosecond);

void BM_PrefsSaveThenLoad(benchmark::State& state) {
    BenchFolder folder;
    qv::FilePreferencesStore store(folder.path);
    FillProfile(store);
    for (auto _ : state) {
        store.Save();
        // Opened while the first store still exists, so the key has to come from the saved file
        // and not from that store's memory.
        qv::FilePreferencesStore reopened(folder.path);
        benchmark::DoNotOptimize(reopened.HasKey("0field"));
    }
}
BENCHMARK(BM_PrefsSaveThenLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
