/*
 * Loads, changes and saves the small JSON file of desktop settings. Load gives either the file's
 * object or an empty one, and a file it cannot use is moved aside first. Set and Erase change the
 * copy in memory, and nothing reaches the disk until Save, which refuses when a bad file is still
 * in its place.
 */
#include "platform/desktop/DesktopSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/core/BoundedRead.h"
#include "platform/desktop/CarefulFile.h"
#include "platform/desktop/SmallFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>
#endif

namespace qv {

namespace {

constexpr std::size_t kMostSettingsBytes = 64 * 1024;
constexpr int kMostDepth = 16;

}  // namespace

DesktopSettings DesktopSettings::Load(const std::filesystem::path& saveDir, const LogFn& log) {
    DesktopSettings s;
    s.file_ = saveDir / kFileName;
    bool missing = false;
    auto text = ReadSmallFile(s.file_, kMostSettingsBytes, &missing);
    // No file is the normal first start: empty values, still writable, and nothing logged.
    if (missing) return s;
    std::string problem;
    if (!text) {
        problem = "cannot be read";
    } else {
        // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
        // Valid JSON that is not an object, such as [1], counts as damaged too, because the
        // getters and Set work by key.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            problem = "is damaged";
        } else if (!WithinDepth(j, kMostDepth)) {
            problem = "is nested deeper than " + std::to_string(kMostDepth) + " levels";
        } else {
            s.values_ = std::move(j);
            return s;
        }
    }
    // Kept aside, so the player's file is not lost when the next change writes a new one; when it
    // cannot be moved, nothing is written over it.
    std::string why;
    // The name given aside depends on the exact wording of the problem set above; change both
    // together.
    const std::filesystem::path aside =
        MoveAside(s.file_, problem == "cannot be read" ? "unreadable" : "damaged", &why);
    if (aside.empty()) {
        s.writable_ = false;
        if (log)
            log("desktop settings " + s.file_.string() + " " + problem + " and " + why +
                "; defaults are used and the file is not written");
    } else if (log) {
        log("desktop settings " + s.file_.string() + " " + problem + "; kept as " + aside.string() +
            ", defaults are used");
    }
    return s;
}

std::optional<std::string> DesktopSettings::GetString(const std::string& key) const {
    auto it = values_.find(key);
    // A value of another type reads as not set, so the caller's default applies: "nameAsked": 1 is
    // no bool.
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> DesktopSettings::GetBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

void DesktopSettings::Set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

void DesktopSettings::Erase(const std::string& key) { values_.erase(key); }

bool DesktopSettings::Save(const LogFn& log) const {
    if (!writable_) {
        if (log) log("desktop settings: not saved: " + file_.string() + " could not be read or moved aside");
        return false;
    }
    std::string why;
    // The folder must exist before the write, and either failure leaves its reason in why for the
    // log.
    if (!MakePlainFolder(file_.parent_path(), &why) ||
        !WriteFileCarefully(file_.parent_path(), file_.filename().string(), values_.dump(2) + "\n", &why)) {
        if (log) log("desktop settings: " + why);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the folder lives in memory; the page copies it to its lasting storage.
    EM_ASM(if (Module.persistSaves) Module.persistSaves(););
#endif
    return true;
}

}  // namespace qv
