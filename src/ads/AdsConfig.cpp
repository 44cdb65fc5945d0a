/*
 * Turns ads.json in the engine's data folder into an AdsConfig. Of looks the folder up in its
 * cache and calls Read on a miss, so later edits to the file go unseen until the process restarts.
 */
#include "ads/AdsConfig.h"

#include <filesystem>
#include <map>

#include "platform/core/Engine.h"

namespace qv {

namespace {

std::string TextAt(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

AdsConfig Read(Engine& engine) {
    AdsConfig c;
    const std::filesystem::path file = engine.dataDir() / "ads.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        engine.log().Write("ads configuration " + file.string() + " is missing");
        return c;
    }
    try {
        const Json j = ParseJsonFile(file);
        c.adUnitId = TextAt(j, "adUnitId");
        c.storePage = TextAt(j, "storePage");
        c.socialPage = TextAt(j, "socialPage");
        c.mailDomain = TextAt(j, "mailDomain");
        // Copies only as many apps as both sides hold: with two entries in the file, apps 2 and 3
        // stay empty.
        if (auto apps = j.find("siblingApps"); apps != j.end() && apps->is_array())
            for (std::size_t k = 0; k < c.siblingApps.size() && k < apps->size(); ++k) {
                c.siblingApps[k].packageId = TextAt((*apps)[k], "packageId");
                c.siblingApps[k].storePage = TextAt((*apps)[k], "storePage");
            }
    } catch (const std::exception& e) {
        engine.log().Write(std::string("ads configuration: ") + e.what());
        // A fresh object, not c, so a throw halfway leaves no half-filled settings.
        return AdsConfig{};
    }
    return c;
}

}  // namespace

const AdsConfig& AdsConfig::Of(Engine& engine) {
    // One entry per data folder: tests load fixture folders beside the game's own.
    static std::map<std::string, AdsConfig> cache;
    const std::string key = engine.dataDir().string();
    auto it = cache.find(key);
    // An empty result is cached too. Map entries do not move, so references handed out earlier
    // stay valid.
    if (it == cache.end()) it = cache.emplace(key, Read(engine)).first;
    return it->second;
}

}  // namespace qv
