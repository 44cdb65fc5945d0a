#pragma once
// Desktop choices that are not part of the profile (the cloud folder, the player's name, and
// others as they come: the ad breaks, the language), kept as one small JSON object in
// settings.json beside the preferences file. Written carefully; a damaged or unreadable file is kept
// aside under a name that says so, logged, and read as empty, so a bad file never stops the game
// and is never written over.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace qv {

class DesktopSettings {
  public:
    static constexpr const char* kFileName = "settings.json";
    using LogFn = std::function<void(const std::string&)>;

    // Reads saveDir/settings.json if there is one.
    static DesktopSettings Load(const std::filesystem::path& saveDir, const LogFn& log = {});

    std::optional<std::string> GetString(const std::string& key) const;
    std::optional<bool> GetBool(const std::string& key) const;
    void Set(const std::string& key, nlohmann::json value);
    void Erase(const std::string& key);
    // Writes the file (creating the folder); false with a log line on failure.
    bool Save(const LogFn& log = {}) const;

    const std::filesystem::path& file() const { return file_; }
    const nlohmann::json& values() const { return values_; }

  private:
    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    // False when a file was there that could neither be read nor moved aside.
    bool writable_ = true;
};

}  // namespace qv
