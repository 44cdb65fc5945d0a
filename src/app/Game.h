#pragma once
// A running game: the engine with every type registered, the platform services installed, the
// data loaded and scene 0 started. The program, the driver, the bot and the tests all build it here.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/services/GameServices.h"
#include "platform/services/LanguageSetting.h"
#include "platform/services/PlayerSettings.h"
#include "platform/store/PreferencesStore.h"

namespace qv {

class Clock;

struct GameSettings {
    std::filesystem::path dataDir;
    std::filesystem::path saveDir;  // the profile, time stamp, local cloud and leaderboard
    uint64_t seed = 1;
    // Where cloud saved games and leaderboard scores are kept (empty: saveDir/cloud) and the name
    // the leaderboard shows (empty: the desktop user's).
    std::filesystem::path cloudDir;
    std::string playerName;
    // The first board or cloud screen waits for the display-name prompt (a player at the window,
    // or a replay of a sitting that showed it); bots and scripts go straight on unless they ask.
    bool askDisplayName = false;
    // A Quorvid server's address ("http://HOST:PORT"): its game services instead of the folder's,
    // with the recording of the sitting so far as the proof of a posted score.
    std::string servicesUrl;
    std::function<std::string()> recordingSource;
    // The desktop host opens addresses in the browser only when a player is at the window;
    // headless, an address is logged instead.
    bool openAddresses = false;
    // The interface language for this start (0 English … 3 Chinese), over the settings file's
    // choice: the command line's --language, or a recording's.
    std::optional<int> language;
    // Empty: every scene and template is checked at every start (tests). Else the file that
    // remembers the last good check: the check runs again only when the data folder or the
    // program changed since (file names, sizes and times of both).
    std::filesystem::path dataCheckStamp;
    Clock* clock = nullptr;  // not owned; outlives restarts of the game
    // Runs right after the engine exists, before types, data and scenes (input recorders).
    std::function<void(Engine&)> onEngineCreated;
    // Told the reason when saving the profile fails (the session shows it and ends with exit 1).
    std::function<void(const std::string& reason)> onSaveFailed;
    // Registers types beyond the program's list (test components), after RegisterAllTypes().
    std::function<void()> registerExtraTypes;
};

class Game {
  public:
    // Null with a message naming what was missing or malformed when the game cannot start.
    static std::unique_ptr<Game> Create(const GameSettings& settings, std::string* error);
    ~Game();

    Engine& engine() { return *engine_; }
    const GameSettings& settings() const { return settings_; }
    // Ends the application as a quit does: the quit notification; the caller then destroys the game.
    void Quit();

  private:
    explicit Game(GameSettings s) : settings_(std::move(s)) {}
    GameSettings settings_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<PreferencesStore> preferences_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<LanguageSetting> language_;
    std::unique_ptr<GameServices> gameServices_;      // the headless player, when no window brought one
    std::unique_ptr<PlayerSettings> playerSettings_;  // the display name and services choice
    std::unique_ptr<DesktopHost> host_;               // the host activity and the ad services
    bool quit_ = false;
};

// The installed data folder next to the program when there is one, else the source tree's.
std::filesystem::path DefaultDataDir();
// $XDG_DATA_HOME/quorvid, else ~/.local/share/quorvid; empty when neither can be formed.
std::filesystem::path DefaultSaveDir();
// $XDG_CACHE_HOME/quorvid, else ~/.cache/quorvid (empty when neither is known).
std::filesystem::path DefaultCacheDir();
// What a data check depends on: the data folder's file names, sizes and modification times and
// the program's own size and time, as one hexadecimal key (empty when the folder cannot be read).
std::string DataCheckKey(const std::filesystem::path& dataDir);

}  // namespace qv
