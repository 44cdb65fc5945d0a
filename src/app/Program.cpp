#include "app/Program.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/Bot.h"
#include "app/Browser.h"
#include "app/DataHash.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/Session.h"
#include "app/StateDump.h"
#include "app/Window.h"
#include "persistence/SaveAndLoad.h"
#include "platform/core/BoundedRead.h"
#include "platform/desktop/CarefulFile.h"
#include "platform/desktop/DesktopLanguageSetting.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/FolderLock.h"
#include "platform/desktop/LogFile.h"

namespace qv {

namespace {

enum class Mode { Window, Script, Bot, Replay, Frames };

// What a window session cost: its frames per second, the CPU time it took and the memory it holds,
// for the log ("window: 600 frames in 10.0 s ...").
struct WindowUsage {
    std::chrono::steady_clock::time_point wall;
    double cpuSeconds = 0;

    static WindowUsage Now() {
        WindowUsage u;
        u.wall = std::chrono::steady_clock::now();
        rusage r{};
        if (getrusage(RUSAGE_SELF, &r) == 0)
            u.cpuSeconds = static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
                           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        return u;
    }
    std::string Since(const WindowUsage& start, uint64_t frames) const {
        const double seconds = std::chrono::duration<double>(wall - start.wall).count();
        const double cpu = cpuSeconds - start.cpuSeconds;
        long residentKiB = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) residentKiB = std::atol(line.c_str() + 6);
        char text[200];
        std::snprintf(text, sizeof text,
                      "window: %llu frames in %.2f s (%.1f per second), CPU %.2f s (%.0f %% of a core), "
                      "resident %.1f MiB",
                      static_cast<unsigned long long>(frames), seconds,
                      seconds > 0 ? static_cast<double>(frames) / seconds : 0.0, cpu,
                      seconds > 0 ? 100 * cpu / seconds : 0.0, static_cast<double>(residentKiB) / 1024);
        return text;
    }
};

// The profile's files (preferences with their backup, desktop settings) copied into an empty folder.
bool CopyProfile(const std::filesystem::path& from, const std::filesystem::path& to, std::string* why) {
    for (const char* name : {"prefs.dat", "prefs.dat.bak", "settings.json"}) {
        bool missing = false;
        std::string problem;
        const auto bytes = ReadBoundedFile(from / name, kMostReadBytes, &problem, &missing, false);
        if (!bytes) {
            if (missing) continue;
            *why = (from / name).string() + " " + problem;
            return false;
        }
        if (!WriteFileCarefully(to, name, *bytes, why)) return false;
    }
    return true;
}

// Log lines a player keeps in memory: enough for a screenshot's failure to be read back.
constexpr std::size_t kPlayLogLines = 256;

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    OptionsResult parsed = ParseOptions(args);
    if (!parsed.ok()) {
        err << "quorvid: " << parsed.error << std::endl;
        return 2;
    }
    Options o = parsed.options;
    if (o.help) {
        out << HelpText();
        return 0;
    }
    if (o.version) {
        out << VersionText() << '\n';
        return 0;
    }
    auto fail = [&](const std::string& message) {
        err << "quorvid: " << message << std::endl;
        return 1;
    };

    Recording recording;
    if (!o.replay.empty()) {
        std::string why;
        if (!LoadRecording(o.replay, recording, &why)) return fail(why);
        o.seed = recording.header["seed"].get<uint64_t>();
        o.dt = recording.header["dt"].get<double>();
        if (o.dataDir.empty() && recording.header.contains("data") && recording.header["data"].is_string())
            o.dataDir = recording.header["data"].get<std::string>();
    }

    SessionSettings settings;
    settings.game.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    settings.game.saveDir = o.saveDir.empty() ? DefaultSaveDir() : std::filesystem::path(o.saveDir);
    // A career without a save folder starts from a new profile of its own, removed at the end.
    struct Scratch {
        std::filesystem::path dir;
        ~Scratch() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } scratch;
    // A replay without a save folder plays on a copy of the player's profile, removed at the end:
    // whatever the recording does, the real profile is never written.
    const bool replayOnCopy = !o.replay.empty() && o.saveDir.empty();
    if ((o.career || replayOnCopy) && o.saveDir.empty()) {
        const char* what = o.career ? "--career" : "--replay";
        std::error_code ec;
        std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec) tmp = "/tmp";
        std::string made = (tmp / "quorvid-XXXXXX").string();
        if (::mkdtemp(made.data()) == nullptr) {
            err << "quorvid: " << what << ": cannot make a new profile folder: " << std::strerror(errno)
                << std::endl;
            return 1;
        }
        scratch.dir = made;
        if (replayOnCopy) {
            std::string why;
            if (!CopyProfile(settings.game.saveDir, scratch.dir, &why)) {
                err << "quorvid: --replay: cannot copy the profile: " << why << std::endl;
                return 1;
            }
            // Nor does it write the player's cloud folder, unless one is given for it.
            DesktopSettings copied = DesktopSettings::Load(scratch.dir);
            if (copied.GetString("cloudDir")) {
                copied.Erase("cloudDir");
                copied.Save();
            }
        }
        settings.game.saveDir = scratch.dir;
    }
    settings.game.seed = o.seed;
    settings.dt = o.dt;
    settings.frameBudget = o.FrameBudget();
    settings.screenshotWidth = o.width;
    settings.screenshotHeight = o.height;
    if (settings.game.saveDir.empty()) {
        err << "quorvid: no save folder: set --save-dir, XDG_DATA_HOME or HOME" << std::endl;
        return 2;
    }
    // One program per save folder: a second one would save over the first one's profile.
    std::unique_ptr<FolderLock> folderLock;
    {
        std::string why;
        switch (FolderLock::Take(settings.game.saveDir, folderLock, &why)) {
            case FolderLock::Result::Taken:
                break;
            case FolderLock::Result::Busy: {
                const std::string text = "the game is already running with the save folder " +
                                         settings.game.saveDir.string() +
                                         " (quit it first, or give --save-dir another folder)";
                err << "quorvid: " << text << std::endl;
                if (!o.headless)
                    ShowNotice("Quorvid is already running", "Quorvid is already running.\n\n" + text);
                return 2;
            }
            case FolderLock::Result::Failed:
                err << "quorvid: " << why << "; going on without the lock" << std::endl;
                break;
        }
    }
    // Desktop choices kept beside the profile: a cloud folder given once is remembered.
    {
        DesktopSettings desktop = DesktopSettings::Load(
            settings.game.saveDir,
            [&err](const std::string& line) { err << "quorvid: " << line << std::endl; });
        if (!o.cloudDir.empty()) {
            const std::string chosen = std::filesystem::absolute(o.cloudDir).lexically_normal().string();
            if (desktop.GetString("cloudDir") != chosen) {
                desktop.Set("cloudDir", chosen);
                desktop.Save([&err](const std::string& line) { err << "quorvid: " << line << std::endl; });
            }
        }
        if (o.noAds && desktop.GetBool("noAds") != true) {
            desktop.Set("noAds", true);
            desktop.Save([&err](const std::string& line) { err << "quorvid: " << line << std::endl; });
        }
        if (auto dir = desktop.GetString("cloudDir")) settings.game.cloudDir = *dir;
        if (auto name = desktop.GetString("playerName")) settings.game.playerName = *name;
    }
    // A language on the command line is used for this program and remembered, like a choice made
    // in the settings panel; a replay shows the language it was recorded in.
    if (!o.language.empty()) {
        settings.game.language = LanguageFromCode(o.language);
        if (o.replay.empty() && settings.game.language)
            DesktopLanguageSetting::Store(
                settings.game.saveDir, *settings.game.language,
                [&err](const std::string& line) { err << "quorvid: " << line << std::endl; });
    } else if (!o.replay.empty() && recording.header.contains("language") &&
               recording.header["language"].is_string()) {
        settings.game.language = LanguageFromCode(recording.header["language"].get<std::string>());
    }

    // The log of this sitting, on disk in the save folder (and on standard error if asked).
    LogFile logFile(settings.game.saveDir, o.logToStderr);
    if (!logFile.open()) err << "quorvid: no log file: " << logFile.problem() << std::endl;
    logFile.Write(VersionText() + " started");
    // Scripts and replays read the log back; play keeps only its last lines in memory (the whole
    // log is in the file), so a long sitting does not grow.
    const bool readsLog = !o.script.empty() || !o.replay.empty();
    settings.game.onEngineCreated = [&logFile, readsLog](Engine& e) {
        e.log().SetSink([&logFile](const std::string& line) { logFile.Write(line); });
        if (!readsLog) e.log().SetMemoryLimit(kPlayLogLines);
    };

    Mode mode = !o.script.empty()   ? Mode::Script
                : o.bot             ? Mode::Bot
                : !o.replay.empty() ? Mode::Replay
                : o.headless        ? Mode::Frames
                                    : Mode::Window;
    int runs = o.runs;
    bool fallbackBot = false;
    std::unique_ptr<Window> window;
    if (!o.headless) {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        wo.dataDir = settings.game.dataDir;
        std::string why;
        window = Window::Open(wo, &why);
        if (!window) {
            err << "quorvid: no display could be opened (" << why << "); playing one bot run headless instead"
                << std::endl;
            mode = Mode::Bot;
            runs = 1;
            fallbackBot = true;
        }
    }
    // Headless (or falling back to it) a requested screenshot is drawn offscreen.
    if (!window && !o.screenshot.empty()) {
        WindowOptions wo;
        wo.offscreen = true;
        wo.width = o.width;
        wo.height = o.height;
        wo.dataDir = settings.game.dataDir;
        std::string why;
        window = Window::Open(wo, &why);
        if (!window) return fail("--screenshot: no renderer: " + why);
    }
    settings.realClock = mode == Mode::Window;
    settings.game.openAddresses = mode == Mode::Window;

    // On the heap: the browser build hands the session to the page's frame loop.
    auto ownedSession = std::make_unique<Session>(settings);
    Session& session = *ownedSession;
    // Set before the start so the window attaches before scene 0 loads.
    session.SetWindow(window.get(), window && !o.headless && !fallbackBot);
    std::string why;
    if (!session.Start(&why)) return fail("cannot start the game: " + why);

    Recorder recorder;
    if (!o.record.empty()) {
        Json header{{"quorvid", "recording"},
                    {"version", VersionText()},
                    {"seed", o.seed},
                    {"dt", o.dt},
                    {"data", std::filesystem::absolute(settings.game.dataDir).lexically_normal().string()},
                    {"options", o.args},
                    {"language", LanguageCode(SaveAndLoad::languageNum)},
                    // What a server needs to replay the sitting on its own data: which data it
                    // was, and the profile the sitting started from.
                    {"dataHash", DataFolderHash(settings.game.dataDir)}};
        if (SaveAndLoad* save = SaveAndLoad::Instance()) header["profile"] = save->GetSaveString();
        if (!recorder.Open(o.record, header, &why)) return fail(why);
        session.SetRecorder(&recorder);
    }

    int code = 0;
    std::ofstream statsFile;
    if (!o.stats.empty()) {
        statsFile.open(o.stats, std::ios::trunc);
        if (!statsFile) return fail("cannot write stats file " + o.stats);
    }

    switch (mode) {
        case Mode::Script: {
            Script script(session, out, err);
            if (o.script == "-") {
                code = script.Run(in, "stdin");
            } else {
                // Through the bounded reader: a pipe or device named as the script fails at once.
                bool missing = false;
                const auto text = ReadBoundedFile(o.script, kMostReadBytes, &why, &missing);
                if (!text) {
                    if (why == "is a folder, not a regular file")
                        return fail("cannot run script " + o.script + ": it is a folder");
                    return fail((missing ? "cannot open script " : "cannot read script ") + o.script +
                                (missing ? "" : ": it " + why));
                }
                code = script.RunText(*text, o.script);
            }
            break;
        }
        case Mode::Bot: {
            BotConfig config;
            if (!BotConfig::Load(settings.game.dataDir, config, &why)) return fail(why);
            if (!o.playerModel.empty() && !config.SelectPlayer(o.playerModel, &why)) {
                err << "quorvid: --player: " << why << std::endl;
                return 2;  // a bad command line
            }
            Bot bot(session, config);
            if (o.career) {
                auto career = bot.PlayCareer(o.career, statsFile.is_open() ? &statsFile : nullptr, err);
                for (const auto& r : career) {
                    out << r.run.Summary() << ", gate " << r.gateLevel << ", cause " << r.cause << '\n';
                    if (r.run.ended == "no start" || r.run.ended == "restart failed" ||
                        r.run.ended == "run manager gone")
                        code = 1;
                }
                break;
            }
            auto results = bot.Play(runs, statsFile.is_open() ? &statsFile : nullptr, err);
            for (const auto& r : results) {
                out << r.Summary() << '\n';
                if (r.ended == "no start" || r.ended == "restart failed" || r.ended == "run manager gone")
                    code = 1;
            }
            if (fallbackBot) code = code ? code : 0;
            break;
        }
        case Mode::Replay: {
            if (!PlayRecording(session, recording, &why)) return fail("replay: " + why);
            std::string digest = StateDigest(session.engine());
            out << Json{{"digest", digest}, {"frames", session.frame()}}.dump() << '\n';
            if (!recording.digest.empty() && recording.digest != digest) {
                err << "quorvid: replay differs from the recording: digest " << digest << ", recorded "
                    << recording.digest << std::endl;
                code = 1;
            }
            break;
        }
        case Mode::Frames:
        case Mode::Window:
#ifdef __EMSCRIPTEN__
            if (mode == Mode::Window) RunInBrowser(std::move(ownedSession), std::move(window));
#endif
            if (mode == Mode::Window) {
                const WindowUsage before = WindowUsage::Now();
                uint64_t frames = 0;
                for (; !session.budgetExhausted() && !session.quitRequested(); ++frames) session.Step();
                session.engine().log().Write(WindowUsage::Now().Since(before, frames));
                break;
            }
            while (!session.budgetExhausted() && !session.quitRequested()) session.Step();
            break;
    }

    if (session.started()) {
        std::string digest = StateDigest(session.engine());
        if (statsFile.is_open() && mode != Mode::Bot)
            statsFile << Json{{"digest", digest}, {"frames", session.frame()}}.dump() << '\n';
        if (!o.screenshot.empty() && window) {
            if (!window->SaveScreenshot(session.engine(), o.screenshot, &why)) {
                err << "quorvid: --screenshot: " << why << std::endl;
                code = code ? code : 1;
            }
        }
        recorder.Close(session.frame(), digest);
    }
    session.Shutdown();
    return code;
}

}  // namespace qv
