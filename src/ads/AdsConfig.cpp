/*
 * Loads the ads record from ads.json in the engine's data folder on first request and keeps it,
 * keyed by folder, for the rest of the process. A missing or refused file is kept too, as a
 * default-made record, so its log line is written once and a later edit is not picked up.
 */
#include "ads/AdsConfig.h"

#include <filesystem>
#include <map>

#include "platform/core/BoundedRead.h"
#include "platform/core/Engine.h"
#include "platform/core/RecordFile.h"

namespace qv {

QV_DEFINE_FIELDS(AdsConfig);
QV_DEFINE_FIELDS(AdsConfig::SiblingApp);

AdsConfig AdsConfig::Read(const std::filesystem::path& file) { return ReadRecordFile<AdsConfig>(file); }

namespace {

AdsConfig ReadOrEmpty(Engine& engine) {
    const std::filesystem::path file = engine.dataDir() / "ads.json";
    if (!NamePresent(file)) {
        engine.log().Write("ads configuration " + file.string() + " is missing");
        return {};
    }
    try {
        return AdsConfig::Read(file);
    } catch (const std::exception& e) {
        engine.log().Write("ads configuration " + file.string() + ": " + e.what());
        return {};
    }
}

}  // namespace

const AdsConfig& AdsConfig::Of(Engine& engine) {
    // One entry per data folder: tests load fixture folders beside the game's own.
    static std::map<std::string, AdsConfig> cache;
    const std::string key = engine.dataDir().string();
    auto it = cache.find(key);
    // Map nodes do not move, so references handed out earlier stay valid when another folder is
    // added.
    if (it == cache.end()) it = cache.emplace(key, ReadOrEmpty(engine)).first;
    return it->second;
}

}  // namespace qv
