#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdsConfig.h"
#include "app/Registration.h"
#include "persistence/SaveAndLoad.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Assets.h"
#include "platform/core/BoundedRead.h"
#include "platform/desktop/AddressOpener.h"
#include "platform/desktop/CarefulFile.h"
#include "platform/desktop/DesktopGameServices.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopLanguageSetting.h"
#include "platform/desktop/DesktopPlayerSettings.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/FilePreferencesStore.h"
#include "platform/desktop/HttpGameServices.h"
#include "platform/desktop/ServiceScreens.h"
#include "platform/desktop/SmallFile.h"
#include "platform/services/Clock.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/InterfaceInput.h"
#include "presentation/GameText.h"
#include "run/GameManager.h"

namespace qv {

namespace {
// The side files read later in play (the texts, the services' texts, the ads' and the host's
// settings) are read once now as well: a damaged one stops the start naming it, instead of a
// screen showing bare keys or a frame failing when the file is first needed. Not having one at
// all is allowed (test data folders hold only what they use).
void CheckSideFiles(const std::filesystem::path& dataDir) {
    if (const auto f = dataDir / "texts.json"; NamePresent(f)) CheckGameTexts(f);
    if (const auto f = dataDir / "cloud_texts.json"; NamePresent(f)) ReadServiceTexts(f);
    if (const auto f = dataDir / "ads.json"; NamePresent(f)) AdsConfig::Read(f);
    if (const auto f = dataDir / "desktop_host.json"; NamePresent(f)) DesktopHost::CheckConfig(f);
}
}  // namespace

std::unique_ptr<Game> Game::Create(const GameSettings& settings, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return std::unique_ptr<Game>();
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(settings.dataDir, ec))
        return fail("data folder " + settings.dataDir.string() + " does not exist");

    std::unique_ptr<Game> game(new Game(settings));
    game->engine_ = std::make_unique<Engine>();
    Engine& engine = *game->engine_;
    engine.random().Seed(settings.seed);
    if (settings.onEngineCreated) settings.onEngineCreated(engine);

    RegisterAllTypes();
    if (settings.registerExtraTypes) settings.registerExtraTypes();
    // A new life of the application starts every static field from the value it had when the
    // program began, as a fresh process would.
    TypeRegistry::ResetStatics();

    engine.SetDataDir(settings.dataDir);
    try {
        engine.assets().Load(settings.dataDir);
    } catch (const DataError& e) {
        return fail(std::string("asset manifest: ") + e.what());
    }

    // Platform services. The store writes to the save folder only when the game saves.
    Log* log = &engine.log();
    auto preferences = std::make_unique<FilePreferencesStore>(
        settings.saveDir, std::string_view{}, [log](const std::string& line) { log->Write(line); });
    if (settings.onSaveFailed) preferences->SetSaveFailureHook(settings.onSaveFailed);
    game->preferences_ = std::move(preferences);
    engine.SetService<PreferencesStore>(game->preferences_.get());
    if (settings.clock) engine.SetService<Clock>(settings.clock);
    // The interface language the player chose, read before the first scene sets any text.
    game->language_ = std::make_unique<DesktopLanguageSetting>(
        settings.saveDir, settings.language, [log](const std::string& line) { log->Write(line); });
    engine.SetService<LanguageSetting>(game->language_.get());
    // Presses and releases of the pointer reach the interface buttons; a press that began on a
    // button does not also steer the creature while it is held.
    InterfaceInput& router = InterfaceInput::Install(engine);
    router.swallowHeldOnInterface = true;
    // A panel that opens during a run (cards, tutorial steps, the settings) ignores the pointer
    // for its first moments.
    router.guardsNewPanels = [] { return GameManager::gameStart; };
    // The arrows, Enter and the gamepad move a focus over the same buttons and press them.
    FocusNavigator::Install(engine);
    // Without a window's sound player the headless one records the sounds; either way the clips'
    // lengths come from the sound bank, so a sound ends when it would have been heard ending.
    if (!engine.service<AudioSystem>()) {
        game->audio_ = std::make_unique<AudioSystem>();
        game->audio_->SetRecordLimit(0);  // nothing in the program reads them
        engine.SetService<AudioSystem>(game->audio_.get());
    }
    if (AudioSystem* audio = engine.service<AudioSystem>()) {
        const auto soundsJson = settings.dataDir / "sounds.json";
        if (NamePresent(soundsJson)) {
            try {
                SoundBank(soundsJson.string()).FillDurations(audio->durations());
            } catch (const DataError& e) {
                return fail(std::string("sound bank: ") + e.what());
            }
        }
    }
    // Game services: a server's when one is chosen, else saved games and the leaderboard in the
    // cloud folder. The name they show is the one the player chose, else the account's.
    const std::string defaultName = DesktopGameServices::DefaultPlayer();
    std::string playerName;
    if (!CheckDisplayName(settings.playerName, &playerName).empty()) playerName = defaultName;
    std::function<void(const std::string&)> nameChanged;
    if (!settings.servicesUrl.empty()) {
        auto services =
            std::make_unique<HttpGameServices>(engine, settings.servicesUrl, settings.saveDir, playerName,
                                               [log](const std::string& line) { log->Write(line); });
        HttpGameServices* http = services.get();
        nameChanged = [http](const std::string& name) { http->SetPlayerName(name); };
        services->SetLanguageSource([] { return SaveAndLoad::languageNum; });
        services->SetRecordingSource(settings.recordingSource);
#ifndef __EMSCRIPTEN__
        // A leaderboard's "watch": the game itself, started on the run's recording in a window of
        // its own, on this game's data (a recording of other data is refused there).
        services->SetWatcher([dataDir = settings.dataDir](const std::filesystem::path& file,
                                                          std::string* why) {
            std::error_code failed;
            const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
            if (failed) {
                if (why) *why = "cannot find the game's own program: " + failed.message();
                return false;
            }
            return SpawnProgram({self.string(), "--replay", file.string(), "--data", dataDir.string()}, why);
        });
#endif
        game->gameServices_ = std::move(services);
        engine.SetService<GameServices>(game->gameServices_.get());
    } else {
        const std::filesystem::path cloudDir =
            settings.cloudDir.empty() ? settings.saveDir / "cloud" : settings.cloudDir;
        auto services = std::make_unique<DesktopGameServices>(
            engine, cloudDir, playerName, [log](const std::string& line) { log->Write(line); });
        DesktopGameServices* folder = services.get();
        nameChanged = [folder](const std::string& name) { folder->SetPlayer(name); };
        services->SetLanguageSource([] { return SaveAndLoad::languageNum; });
        // A random id made once, at the first score, names this player's leaderboard file: names
        // in any script (or two alike) never share one.
        services->SetPlayerIdSource([saveDir = settings.saveDir, log] {
            DesktopSettings desktop = DesktopSettings::Load(saveDir);
            if (auto id = desktop.GetString("playerId"); id && DesktopGameServices::IsPlayerId(*id))
                return *id;
            const std::string id = DesktopGameServices::NewPlayerId();
            desktop.Set("playerId", id);
            if (!desktop.Save([log](const std::string& line) { log->Write(line); })) return std::string();
            return id;
        });
        game->gameServices_ = std::move(services);
        engine.SetService<GameServices>(game->gameServices_.get());
    }

    // The display name and the services choice the settings panel changes.
    {
        auto names = std::make_unique<DesktopPlayerSettings>(
            engine, settings.saveDir, defaultName, settings.servicesUrl, settings.askDisplayName,
            std::move(nameChanged), [log](const std::string& line) { log->Write(line); });
        names->SetLanguageSource([] { return SaveAndLoad::languageNum; });
        game->playerSettings_ = std::move(names);
        engine.SetService<PlayerSettings>(game->playerSettings_.get());
    }

    // The host activity and the ad services: the desktop's breaks, panels and browser. Whether the
    // breaks are off is the desktop settings file's noAds, read at every start of the game so a
    // restart keeps what the settings row chose.
    {
        auto host =
            std::make_unique<DesktopHost>(engine, [log](const std::string& line) { log->Write(line); });
        host->SetLanguageSource([] { return SaveAndLoad::languageNum; });
        const std::filesystem::path saveDir = settings.saveDir;
        const DesktopSettings atStart = DesktopSettings::Load(saveDir);
        host->SetBreaksOffWithoutStoring(atStart.GetBool("noAds").value_or(false));
        host->SetBreaksOffStore([saveDir, log](bool off) {
            DesktopSettings desktop = DesktopSettings::Load(saveDir);
            desktop.Set("noAds", off);
            desktop.Save([log](const std::string& line) { log->Write(line); });
        });
        // The fill rule remembers its videos across sittings, so a restart brings no new one.
        if (auto fill = atStart.values().find("adFill"); fill != atStart.values().end())
            host->RestoreFill(*fill);
        host->SetFillStore([saveDir, log](const Json& state) {
            DesktopSettings desktop = DesktopSettings::Load(saveDir);
            desktop.Set("adFill", state);
            desktop.Save([log](const std::string& line) { log->Write(line); });
        });
        if (!settings.openAddresses)
            host->SetLauncher([](const std::vector<std::string>&, std::string* note) {
                if (note) *note = "no window to open it from";
                return true;
            });
        game->host_ = std::move(host);
        engine.SetService<HostActivity>(game->host_.get());
        engine.SetService<AdService>(game->host_.get());
        engine.SetService<AdBreakSwitch>(game->host_.get());
    }

    if (!NamePresent(settings.dataDir / "scenes" / "index.json"))
        return fail("no scenes/index.json in data folder " + settings.dataDir.string());
    try {
        engine.LoadScenesIndex();
        if (engine.sceneCount() == 0) return fail("scenes/index.json lists no scenes");
        // Every scene and template is checked now, so bad data stops the start with its place
        // rather than a run later on; data and program that passed the check before are not
        // checked again.
        const std::string key =
            settings.dataCheckStamp.empty() ? std::string() : DataCheckKey(settings.dataDir);
        const auto stamp = key.empty() ? std::nullopt : ReadSmallFile(settings.dataCheckStamp, 256, nullptr);
        if (!stamp || *stamp != key) {
            engine.CheckData();
            std::string why;
            if (!key.empty() && (!MakePlainFolder(settings.dataCheckStamp.parent_path(), &why) ||
                                 !WriteFileCarefully(settings.dataCheckStamp.parent_path(),
                                                     settings.dataCheckStamp.filename().string(), key, &why)))
                log->Write("data check not remembered: " + why);
        }
        CheckSideFiles(settings.dataDir);
        engine.LoadSceneNow(0);
    } catch (const DataError& e) {
        return fail(e.what());
    }
    return game;
}

Game::~Game() {
    // Objects go before the services they may use while being destroyed.
    engine_.reset();
    preferences_.reset();
    audio_.reset();
    gameServices_.reset();
    playerSettings_.reset();
    host_.reset();
    language_.reset();
}

void Game::Quit() {
    if (quit_) return;
    quit_ = true;
    engine_->RaiseApplicationQuit();
}

std::filesystem::path DefaultDataDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto dir = exe.parent_path();
        for (auto candidate : {dir / "data", dir / ".." / "share" / "quorvid" / "data",
                               dir / ".." / "share" / "games" / "quorvid" / "data"})
            if (std::filesystem::exists(candidate / "scenes" / "index.json", ec))
                return candidate.lexically_normal();
    }
#ifdef QV_SOURCE_DATA_DIR
    return QV_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

std::filesystem::path DefaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "quorvid";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "quorvid";
    return {};
}

std::string DataCheckKey(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::vector<std::string> entries;
    auto describe = [&](const std::filesystem::path& file, const std::string& name) {
        const auto size = std::filesystem::file_size(file, ec);
        if (ec) return false;
        const auto time = std::filesystem::last_write_time(file, ec);
        if (ec) return false;
        entries.push_back(
            name + '\0' + std::to_string(size) + '\0' +
            // (The browser's file clock counts in a 128-bit type: nanoseconds fit 64 bits.)
            std::to_string(static_cast<long long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count())));
        return true;
    };
    // Names taken lexically: std::filesystem::relative would resolve every folder of both paths
    // (a system call per part, for each of the hundred files) at every start.
    for (auto it = std::filesystem::recursive_directory_iterator(dataDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) &&
            !describe(it->path(), it->path().lexically_relative(dataDir).generic_string()))
            return "";
    if (ec || entries.empty()) return "";
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !describe(exe, "\n")) return "";
    std::sort(entries.begin(), entries.end());
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
    for (const std::string& e : entries)
        for (const char ch : e + '\n') h = (h ^ static_cast<unsigned char>(ch)) * 0x100000001b3ull;
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int shift = 60; shift >= 0; shift -= 4) out += digits[(h >> shift) & 15];
    return out;
}

std::filesystem::path DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "quorvid";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvid";
    return {};
}

}  // namespace qv
