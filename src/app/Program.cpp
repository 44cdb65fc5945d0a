#include "app/Program.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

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
#include "platform/desktop/FilePreferencesStore.h"
#include "platform/desktop/FolderLock.h"
#include "platform/desktop/LogFile.h"
#include "platform/services/DailyBoard.h"
#include "run/DailyRun.h"

namespace qv {

namespace {

// When the program started (its static objects are made once the dynamic loader has loaded it), for
// the log's account of how long the first frame took.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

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

// Picks the branch of the switch in RunProgram. Frames and Window share one stepping loop there;
// they differ in the settings made before the session exists, where Window alone turns on
// realClock and openAddresses.
enum class Mode { Window, Script, Bot, Replay, Frames };

// How a step of the program ends: going on, or leaving at once with an exit code (the message is
// already written).
using Exit = std::optional<int>;

Exit Fail(std::ostream& err, const std::string& message, int code = 1) {
    err << "quorvid: " << message << std::endl;
    return code;
}

std::function<void(const std::string&)> LogTo(std::ostream& err) {
    return [&err](const std::string& line) { err << "quorvid: " << line << std::endl; };
}

// A folder removed at the end of the program (a career's or a replay's own profile).
struct ScratchFolder {
    std::filesystem::path dir;
    ~ScratchFolder() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// A replay takes its seed and step from the recording. Never its data folder: a shared file does
// not choose what the program reads. It plays on --data or the installed data, and says so when
// the recording was made on other data.
Exit ReadRecording(Options& o, Recording& recording, std::ostream& err) {
    if (o.replay.empty()) return {};
    std::string why;
    if (!LoadRecording(o.replay, recording, &why)) return Fail(err, why);
    o.seed = recording.header["seed"].get<uint64_t>();
    o.dt = recording.header["dt"].get<double>();
    // A daily run's recording names its day, which gives its world.
    if (o.daily.empty() && recording.header.contains("daily") && recording.header["daily"].is_string() &&
        daily::IsDate(recording.header["daily"].get<std::string>()))
        o.daily = recording.header["daily"].get<std::string>();
    return {};
}

// A recording made on other data than the replay's own plays differently: the player is told
// which folder it came from and how to choose it.
void NoteOtherData(const Recording& recording, const std::filesystem::path& dataDir, std::ostream& err) {
    const Json& h = recording.header;
    if (h.is_null() || !h.contains("dataHash") || !h["dataHash"].is_string()) return;
    if (h["dataHash"].get<std::string>() == DataFolderHash(dataDir)) return;
    // The folder in full, as long as a path can be, so that it can be given to --data.
    std::string made;
    if (h.contains("data") && h["data"].is_string()) {
        const std::string& folder = h["data"].get_ref<const std::string&>();
        made = " (" +
               (folder.size() <= 4096 ? Json(folder).dump(-1, ' ', false, Json::error_handler_t::replace)
                                      : ShortQuote(folder)) +
               ")";
    }
    err << "quorvid: the recording was made on other data" << made << " than " << dataDir.string()
        << "; give --data to replay it on that folder" << std::endl;
}

// The data and save folders, the seed, the frame step and budget.
Exit ChooseFolders(const Options& o, const Recording& recording, SessionSettings& settings,
                   ScratchFolder& scratch, std::ostream& err) {
    settings.game.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    settings.game.saveDir = o.saveDir.empty() ? DefaultSaveDir() : std::filesystem::path(o.saveDir);
    if (!o.checkData && !DefaultCacheDir().empty())
        settings.game.dataCheckStamp = DefaultCacheDir() / "data-checked";
    // A career without a save folder starts from a new profile of its own, removed at the end.
    // A replay without a save folder plays on a copy of the player's profile, removed at the end:
    // whatever the recording does, the real profile is never written. A recording that carries the
    // profile its sitting started from (every sitting recorded for a server, a run watched from a
    // leaderboard) starts from that one instead, as the server replays it.
    const bool replayOnCopy = !o.replay.empty() && o.saveDir.empty();
    if ((o.career || replayOnCopy) && o.saveDir.empty()) {
        const char* what = o.career ? "--career" : "--replay";
        std::error_code ec;
        std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
        if (ec) tmp = "/tmp";
        std::string made = (tmp / "quorvid-XXXXXX").string();
        if (::mkdtemp(made.data()) == nullptr)
            return Fail(err,
                        std::string(what) + ": cannot make a new profile folder: " + std::strerror(errno));
        scratch.dir = made;
        const auto carried = recording.header.find("profile");
        if (replayOnCopy && carried != recording.header.end()) {
            if (!carried->is_string() || carried->get<std::string>().size() > 4096)
                return Fail(err, "--replay: the recording's profile is malformed");
            FilePreferencesStore store(scratch.dir);
            store.SetString("SaveString", carried->get<std::string>());
            if (!store.Save()) return Fail(err, "--replay: cannot write the recording's profile");
        } else if (replayOnCopy) {
            std::string why;
            if (!CopyProfile(settings.game.saveDir, scratch.dir, &why))
                return Fail(err, "--replay: cannot copy the profile: " + why);
            // Nor does it write the player's cloud folder or game services, unless given for it. A
            // sitting that showed the name prompt shows it again, whatever was answered since.
            DesktopSettings copied = DesktopSettings::Load(scratch.dir);
            if (copied.GetString("cloudDir") || copied.GetString("servicesUrl") ||
                (RecordedNamePrompt(recording.header) && copied.GetBool("nameAsked"))) {
                copied.Erase("cloudDir");
                copied.Erase("servicesUrl");
                if (RecordedNamePrompt(recording.header)) copied.Erase("nameAsked");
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
    if (settings.game.saveDir.empty())
        return Fail(err, "no save folder: set --save-dir, XDG_DATA_HOME or HOME", 2);
    return {};
}

// One program per save folder: a second one would save over the first one's profile.
Exit LockSaveFolder(const Options& o, const std::filesystem::path& saveDir, std::unique_ptr<FolderLock>& lock,
                    std::ostream& err) {
    std::string why;
    switch (FolderLock::Take(saveDir, lock, &why)) {
        case FolderLock::Result::Taken:
            break;
        case FolderLock::Result::Busy: {
            const std::string text = "the game is already running with the save folder " + saveDir.string() +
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
    return {};
}

// Desktop choices kept beside the profile: a cloud folder given once is remembered.
void ApplyDesktopSettings(const Options& o, SessionSettings& settings, std::ostream& err) {
    DesktopSettings desktop = DesktopSettings::Load(settings.game.saveDir, LogTo(err));
    if (!o.cloudDir.empty()) {
        const std::string chosen = std::filesystem::absolute(o.cloudDir).lexically_normal().string();
        if (desktop.GetString("cloudDir") != chosen) {
            desktop.Set("cloudDir", chosen);
            desktop.Save(LogTo(err));
        }
    }
    if (o.noAds && desktop.GetBool("noAds") != true) {
        desktop.Set("noAds", true);
        desktop.Save(LogTo(err));
    }
    if (!o.services.empty() && desktop.GetString("servicesUrl").value_or("off") != o.services) {
        if (o.services == "off")
            desktop.Erase("servicesUrl");
        else
            desktop.Set("servicesUrl", o.services);
        desktop.Save(LogTo(err));
    }
    if (auto url = desktop.GetString("servicesUrl")) settings.game.servicesUrl = *url;
    // A relative cloud folder is the save folder's, wherever the program was started from.
    if (auto dir = desktop.GetString("cloudDir"); dir && !dir->empty()) {
        const std::filesystem::path cloud(*dir);
        settings.game.cloudDir =
            cloud.is_relative() ? (settings.game.saveDir / cloud).lexically_normal() : cloud;
    }
    if (auto name = desktop.GetString("playerName")) settings.game.playerName = *name;
}

// A language on the command line is used for this program and remembered, like a choice made in
// the settings panel; a replay shows the language it was recorded in.
void ChooseLanguage(const Options& o, const Recording& recording, SessionSettings& settings,
                    std::ostream& err) {
    if (!o.language.empty()) {
        settings.game.language = LanguageFromCode(o.language);
        if (o.replay.empty() && settings.game.language)
            DesktopLanguageSetting::Store(settings.game.saveDir, *settings.game.language, LogTo(err));
    } else if (!o.replay.empty() && recording.header.contains("language") &&
               recording.header["language"].is_string()) {
        settings.game.language = LanguageFromCode(recording.header["language"].get<std::string>());
    }
    // A player at a window who never chose a language gets the first language of the system's
    // (in the browser: the browser's) list that the game has. Not stored: the settings panel's
    // choice is.
    const bool atWindow = o.script.empty() && !o.bot && o.replay.empty() && !o.headless;
    if (atWindow && !settings.game.language &&
        !DesktopSettings::Load(settings.game.saveDir).GetString(DesktopLanguageSetting::kKey))
        settings.game.language = LanguageFromLocales(LocalesFromEnvironment());
}

// The log of this sitting, on disk in the save folder (and on standard error if asked).
// The sink shares the file: whatever holds the sink (the engine, in the browser long after the
// program's stack is gone) keeps the file.
void StartLog(const Options& o, const std::shared_ptr<LogFile>& logFile, SessionSettings& settings,
              std::ostream& err) {
    if (!logFile->open()) err << "quorvid: no log file: " << logFile->problem() << std::endl;
    logFile->Write(VersionText() + " started");
    // Scripts and replays read the log back; play keeps only its last lines in memory (the whole
    // log is in the file), so a long sitting does not grow.
    const bool readsLog = !o.script.empty() || !o.replay.empty();
    settings.game.onEngineCreated = [logFile, readsLog](Engine& e) {
        e.log().SetSink([logFile](const std::string& line) { logFile->Write(line); });
        if (!readsLog) e.log().SetMemoryLimit(kPlayLogLines);
    };
}

// The window, or what stands in for it: without a display the program plays one bot run headless,
// and a screenshot asked for headless is drawn offscreen.
struct Display {
    std::unique_ptr<Window> window;
    Mode mode = Mode::Window;
    int runs = 0;
    bool fallbackBot = false;  // a window was asked for and none could be opened
};

Exit OpenDisplay(const Options& o, const SessionSettings& settings, Display& display, std::ostream& err) {
    display.mode = !o.script.empty()   ? Mode::Script
                   : o.bot             ? Mode::Bot
                   : !o.replay.empty() ? Mode::Replay
                   : o.headless        ? Mode::Frames
                                       : Mode::Window;
    display.runs = o.runs;
    if (!o.headless) {
        WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        wo.dataDir = settings.game.dataDir;
        wo.cacheDir = DefaultCacheDir();
        std::string why;
        display.window = Window::Open(wo, &why);
        if (!display.window) {
            err << "quorvid: no display could be opened (" << why << "); playing one bot run headless instead"
                << std::endl;
            display.mode = Mode::Bot;
            display.runs = 1;
            display.fallbackBot = true;
        }
    }
    if (!display.window && !o.screenshot.empty()) {
        WindowOptions wo;
        wo.offscreen = true;
        wo.width = o.width;
        wo.height = o.height;
        wo.dataDir = settings.game.dataDir;
        std::string why;
        display.window = Window::Open(wo, &why);
        if (!display.window) return Fail(err, "--screenshot: no renderer: " + why);
    }
    return {};
}

// The proof a server asks of a posted score: the sitting's recording so far, closed at the current
// frame.
struct SittingRecording {
    std::string file;
    Session* session = nullptr;
};

std::function<std::string()> SittingRecordingSource(std::shared_ptr<SittingRecording> sitting) {
    return [sitting]() -> std::string {
        if (sitting->file.empty() || !sitting->session) return "";
        std::ifstream file(sitting->file, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        if (text.str().empty()) return "";
        return text.str() + Json{{"end", {{"frames", sitting->session->frame()}}}}.dump() + "\n";
    };
}

// --record: the recording's header says what a replay needs to play the sitting again. Played at
// the window with a server's services, the sitting is recorded in the save folder as the proof of
// its scores.
Exit StartRecording(const Options& o, Mode mode, const SessionSettings& settings, Session& session,
                    Recorder& recorder, SittingRecording& sitting, std::ostream& err) {
    std::string recordTo = o.record;
    if (recordTo.empty() && mode == Mode::Window && !settings.game.servicesUrl.empty())
        recordTo = (settings.game.saveDir / "sitting.qvrec").string();
    if (recordTo.empty()) return {};
    Json header{{"quorvid", "recording"},
                {"version", VersionText()},
                {"seed", o.seed},
                {"dt", o.dt},
                {"data", std::filesystem::absolute(settings.game.dataDir).lexically_normal().string()},
                {"options", o.args},
                {"language", LanguageCode(SaveAndLoad::languageNum)},
                // What a server needs to replay the sitting on its own data: which data it was, and
                // the profile the sitting started from.
                {"dataHash", DataFolderHash(settings.game.dataDir)}};
    if (SaveAndLoad* save = SaveAndLoad::Instance()) header["profile"] = save->GetSaveString();
    // Whether the first board or cloud screen of the sitting waits for the name prompt.
    header["namePrompt"] = settings.game.askDisplayName &&
                           !DesktopSettings::Load(settings.game.saveDir).GetBool("nameAsked").value_or(false);
    if (!o.daily.empty()) header["daily"] = o.daily;
    std::string why;
    if (!recorder.Open(recordTo, header, &why)) return Fail(err, why);
    session.SetRecorder(&recorder);
    sitting.file = recordTo;
    sitting.session = &session;
    return {};
}

// ---- the modes: each gives the exit code, or leaves at once (Exit) on a failure ---------------------

Exit RunScript(const Options& o, Session& session, std::istream& in, std::ostream& out, std::ostream& err,
               int& code) {
    Script script(session, out, err);
    if (o.script == "-") {
        code = script.Run(in, "stdin");
        return {};
    }
    // Through the bounded reader: a pipe or device named as the script fails at once.
    std::string why;
    bool missing = false;
    const auto text = ReadBoundedFile(o.script, kMostReadBytes, &why, &missing);
    if (!text) {
        if (why == "is a folder, not a regular file")
            return Fail(err, "cannot run script " + o.script + ": it is a folder");
        return Fail(err, (missing ? "cannot open script " : "cannot read script ") + o.script +
                             (missing ? "" : ": it " + why));
    }
    code = script.RunText(*text, o.script);
    return {};
}

Exit RunBot(const Options& o, const SessionSettings& settings, const Display& display, Session& session,
            std::ofstream& statsFile, std::ostream& out, std::ostream& err, int& code) {
    std::string why;
    BotConfig config;
    if (!BotConfig::Load(settings.game.dataDir, config, &why)) return Fail(err, why);
    if (!o.playerModel.empty() && !config.SelectPlayer(o.playerModel, &why))
        return Fail(err, "--player: " + why, 2);  // a bad command line
    Bot bot(session, config);
    std::ostream* stats = statsFile.is_open() ? &statsFile : nullptr;
    if (o.career) {
        for (const auto& r : bot.PlayCareer(o.career, stats, err)) {
            out << r.run.Summary() << ", gate " << r.gateLevel << ", cause " << r.cause << '\n';
            if (RunEndIsFault(r.run.ended)) code = 1;
        }
        return {};
    }
    for (const auto& r : bot.Play(display.runs, stats, err)) {
        out << r.Summary() << '\n';
        if (RunEndIsFault(r.ended)) code = 1;
    }
    return {};
}

Exit RunReplay(Session& session, const Recording& recording, std::ostream& out, std::ostream& err,
               int& code) {
    std::string why;
    if (!PlayRecording(session, recording, &why)) return Fail(err, "replay: " + why);
    std::string digest = StateDigest(session.engine());
    out << Json{{"digest", digest}, {"frames", session.frame()}}.dump() << '\n';
    if (!recording.digest.empty() && recording.digest != digest) {
        err << "quorvid: replay differs from the recording: digest " << digest << ", recorded "
            << recording.digest << std::endl;
        code = 1;
    }
    return {};
}

// Frames until the budget or a quit; a window's sitting logs what it cost.
void RunFrames(Mode mode, Session& session) {
    if (mode == Mode::Window) {
        const WindowUsage before = WindowUsage::Now();
        uint64_t frames = 0;
        for (; !session.budgetExhausted() && !session.quitRequested(); ++frames) {
            session.Step();
            if (frames == 0) {
                char text[100];
                std::snprintf(text, sizeof text,
                              "window: first frame shown %.0f ms after the program started",
                              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                        kProgramStart)
                                  .count());
                session.engine().log().Write(text);
            }
        }
        session.engine().log().Write(WindowUsage::Now().Since(before, frames));
        return;
    }
    while (!session.budgetExhausted() && !session.quitRequested()) session.Step();
}

// The end of a sitting: the stats line, the screenshot and the recording's last line.
void FinishSitting(const Options& o, Mode mode, Session& session, Window* window, Recorder& recorder,
                   std::ofstream& statsFile, std::ostream& err, int& code) {
    if (!session.started()) return;
    std::string digest = StateDigest(session.engine());
    if (statsFile.is_open() && mode != Mode::Bot)
        statsFile << Json{{"digest", digest}, {"frames", session.frame()}}.dump() << '\n';
    std::string why;
    if (!o.screenshot.empty() && window && !window->SaveScreenshot(session.engine(), o.screenshot, &why)) {
        err << "quorvid: --screenshot: " << why << std::endl;
        code = code ? code : 1;
    }
    if (!recorder.Close(session.frame(), digest, &why)) {
        err << "quorvid: --record: " << why << std::endl;
        code = code ? code : 1;
    }
}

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

    Recording recording;
    if (Exit e = ReadRecording(o, recording, err)) return *e;
    DailyRun::forcedDate = o.daily;
    SessionSettings settings;
    ScratchFolder scratch;
    if (Exit e = ChooseFolders(o, recording, settings, scratch, err)) return *e;
    NoteOtherData(recording, settings.game.dataDir, err);
    std::unique_ptr<FolderLock> folderLock;
    if (Exit e = LockSaveFolder(o, settings.game.saveDir, folderLock, err)) return *e;
    ApplyDesktopSettings(o, settings, err);
    ChooseLanguage(o, recording, settings, err);
    auto logFile = std::make_shared<LogFile>(settings.game.saveDir, o.logToStderr);
    StartLog(o, logFile, settings, err);
    Display display;
    if (Exit e = OpenDisplay(o, settings, display, err)) return *e;
    // A new player at the window starts in the desktop's language when it is one of the four; the
    // first start keeps it, as a choice in the settings panel would be kept.
    if (!o.headless && display.window && !display.fallbackBot && o.replay.empty() &&
        !settings.game.language) {
        const DesktopSettings desktop = DesktopSettings::Load(settings.game.saveDir, {});
        if (!desktop.GetString(DesktopLanguageSetting::kKey))
            if (auto language = LanguageFromLocale(LocaleFromEnvironment())) {
                settings.game.language = language;
                DesktopLanguageSetting::Store(
                    settings.game.saveDir, *language,
                    [&err](const std::string& line) { err << "quorvid: " << line << std::endl; });
            }
    }
    settings.realClock = display.mode == Mode::Window;
    settings.game.openAddresses = display.mode == Mode::Window;
    // A player at the window is asked for the name the boards show; a replay asks where the sitting
    // it plays asked, so its presses land where the player's did.
    settings.game.askDisplayName = display.mode == Mode::Window ||
                                   (o.askName && display.mode != Mode::Replay) ||
                                   (display.mode == Mode::Replay && RecordedNamePrompt(recording.header));

    auto sitting = std::make_shared<SittingRecording>();
    settings.game.recordingSource = SittingRecordingSource(sitting);
    // On the heap, as the window, the recorder and the folder's lock: the browser build hands them
    // to the page's frame loop.
    auto ownedSession = std::make_unique<Session>(settings);
    Session& session = *ownedSession;
    // Set before the start so the window attaches before scene 0 loads.
    session.SetWindow(display.window.get(), display.window && !o.headless && !display.fallbackBot);
    std::string why;
    if (!session.Start(&why)) return *Fail(err, "cannot start the game: " + why);

    auto ownedRecorder = std::make_unique<Recorder>();
    Recorder& recorder = *ownedRecorder;
    if (Exit e = StartRecording(o, display.mode, settings, session, recorder, *sitting, err)) return *e;
    std::ofstream statsFile;
    if (!o.stats.empty()) {
        statsFile.open(o.stats, std::ios::trunc);
        if (!statsFile) return *Fail(err, "cannot write stats file " + o.stats);
    }

    int code = 0;
    Exit left;
    switch (display.mode) {
        case Mode::Script:
            left = RunScript(o, session, in, out, err, code);
            break;
        case Mode::Bot:
            left = RunBot(o, settings, display, session, statsFile, out, err, code);
            break;
        case Mode::Replay:
            left = RunReplay(session, recording, out, err, code);
            break;
        case Mode::Frames:
        case Mode::Window:
#ifdef __EMSCRIPTEN__
            if (display.mode == Mode::Window) {
                auto program = std::make_unique<BrowserProgram>();
                program->log = logFile;
                program->folderLock = std::move(folderLock);
                program->window = std::move(display.window);
                program->recorder = std::move(ownedRecorder);
                program->session = std::move(ownedSession);
                RunInBrowser(std::move(program));
            }
#endif
            RunFrames(display.mode, session);
            break;
    }
    if (left) return *left;

    FinishSitting(o, display.mode, session, display.window.get(), recorder, statsFile, err, code);
    session.Shutdown();
    if (statsFile.is_open()) {
        statsFile.close();
        if (!statsFile) {
            err << "quorvid: --stats: cannot write " << o.stats << std::endl;
            code = code ? code : 1;
        }
    }
    if (!session.restartFailure().empty()) {
        err << "quorvid: the game did not start again: " << session.restartFailure() << std::endl;
        code = code ? code : 1;
    }
    // A save that failed is a lost career, not a success.
    if (!session.saveFailure().empty()) {
        err << "quorvid: the profile could not be saved: " << session.saveFailure() << std::endl;
        code = code ? code : 1;
    }
    return code;
}

}  // namespace qv
