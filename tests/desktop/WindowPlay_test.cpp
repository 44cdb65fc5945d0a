// The real program in a real window: a private X server (Xvfb) when the machine has one, the game
// started by clicks on its buttons, a picture of the window checked for a drawn scene.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

fs::path FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return fs::path(dir) / program;
    return {};
}

// A child process; killed and reaped when it goes out of scope.
class Child {
  public:
    // argv[0] is the program; stdout and stderr go to the files when given.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int stdoutFd = -1,
          const fs::path& errFile = {}) {
        pid_ = fork();
        if (pid_ != 0) return;
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        if (!errFile.empty()) {
            FILE* f = std::fopen(errFile.c_str(), "w");
            if (f) dup2(fileno(f), STDERR_FILENO);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    ~Child() {
        if (pid_ <= 0 || done_) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // The exit code, or -1 when it did not end in time (it is then killed).
    int Wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                done_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    bool done_ = false;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A private X server on a free display; the display's number, or empty when it did not start.
std::string StartXvfb(const fs::path& xvfb, const fs::path& log, std::unique_ptr<Child>& server) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    server = std::make_unique<Child>(
        std::vector<std::string>{xvfb.string(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                 "1280x720x24", "-nolisten", "tcp", "-noreset"},
        std::vector<std::string>{}, -1, log);
    close(pipeFds[1]);
    std::string display;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
    close(pipeFds[0]);
    return display;
}

// An X display with a window manager that already manages it: a window mapped while the manager is
// still starting may never be shown, so this waits until the manager answers for its desktops.
// The manager stops before the display (members go in reverse order).
struct ManagedDisplay {
    std::unique_ptr<Child> server, windowManager;
    std::string env;  // "DISPLAY=:N" for the programs started on it
};
void StartManagedDisplay(const fs::path& xvfb, const fs::path& wm, const fs::path& xdotool,
                         const fs::path& folder, ManagedDisplay& out) {
    const std::string display = StartXvfb(xvfb, folder / "xvfb.log", out.server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << ReadFile(folder / "xvfb.log");
    out.env = "DISPLAY=:" + display;
    out.windowManager = std::make_unique<Child>(
        std::vector<std::string>{wm.string()}, std::vector<std::string>{out.env}, -1, folder / "openbox.log");
    bool managed = false;
    for (int i = 0; i < 100 && !managed; ++i) {
        Child ask({xdotool.string(), "get_desktop"}, {out.env}, -1, folder / "xdotool.err");
        managed = ask.Wait(std::chrono::seconds(10)) == 0;
        if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(managed) << ReadFile(folder / "openbox.log");
}

// Reads the child's output until a line holds `text`; false when the time is up or the output ends.
bool ReadUntil(int fd, const std::string& text, std::string& seen, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::size_t from = seen.size();
    for (;;) {
        for (std::size_t nl; (nl = seen.find('\n', from)) != std::string::npos; from = nl + 1)
            if (seen.substr(from, nl - from).find(text) != std::string::npos) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
}

// Minimised by the window manager in the middle of a run, the game stands still: the distance and
// health are those it had when it went, and back in front the run waits behind the settings panel.
TEST(WindowPlay, AMinimisedWindowStopsTheRunAndComesBackPaused) {
    const fs::path xvfb = FindInPath("Xvfb"), wm = FindInPath("openbox"), xdotool = FindInPath("xdotool");
    if (xvfb.empty() || wm.empty() || xdotool.empty())
        GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine (scripts/setup-debian.sh installs them)";
    qv::test::TempFolder files;
    ManagedDisplay desktop;
    ASSERT_NO_FATAL_FAILURE(StartManagedDisplay(xvfb, wm, xdotool, files.path(), desktop));
    const std::string& env = desktop.env;

    const fs::path script = files.path() / "minimise.qvs";
    {
        std::ofstream s(script);
        // A new player on a Korean desktop starts in Korean.
        s << "wait 0.5\n"
          << "expect-static SaveAndLoad.languageNum == 1\n"
          << "set DataManager DataManager.tutorial [true, true]\n"
          << "click Canvas/StartButton\n"
          << "wait-until 10 Canvas/TitlePanel GameObject.activeInHierarchy == true\n"
          << "wait 0.5\n"
          << "click Canvas/TitlePanel\n"
          << "wait 1\n"
          << "click Canvas/StartGroup/StartButton\n"
          << "wait-until 10 GameManager GameManager.distance > 5\n"
          << "echo minimise now\n"
          << "wait-until 20 Canvas/SettingPanel GameObject.activeSelf == true\n"
          << "get GameManager GameManager.distance\n"
          << "get GameManager GameManager.currentHealth\n"
          << "wait 3\n"
          << "get GameManager GameManager.distance\n"
          << "get GameManager GameManager.currentHealth\n"
          << "echo restore now\n"
          << "wait 3\n"
          << "expect Canvas/SettingPanel GameObject.activeSelf == true\n"
          << "get GameManager GameManager.distance\n"
          << "get GameManager GameManager.currentHealth\n";
    }
    int outFds[2];
    ASSERT_EQ(pipe(outFds), 0);
    const fs::path program = fs::path(QV_BINARY_DIR) / "quorvid";
    Child game(
        {program.string(), "--save-dir", (files.path() / "save").string(), "--script", script.string()},
        {env, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
         "LC_ALL=", "LC_MESSAGES=", "LANG=ko_KR.UTF-8"},
        outFds[1], files.path() / "game.err");
    close(outFds[1]);
    std::string seen;
    ASSERT_TRUE(ReadUntil(outFds[0], "minimise now", seen, std::chrono::seconds(60)))
        << seen << ReadFile(files.path() / "game.err");
    auto xdo = [&](const std::string& action) {
        Child c({xdotool.string(), "search", "--sync", "--name", "Quorvid", action}, {env}, -1,
                files.path() / "xdotool.err");
        return c.Wait(std::chrono::seconds(20));
    };
    ASSERT_EQ(xdo("windowminimize"), 0) << ReadFile(files.path() / "xdotool.err");
    ASSERT_TRUE(ReadUntil(outFds[0], "restore now", seen, std::chrono::seconds(60)))
        << seen << ReadFile(files.path() / "game.err");
    ASSERT_EQ(xdo("windowactivate"), 0) << ReadFile(files.path() / "xdotool.err");
    ReadUntil(outFds[0], "\x01", seen, std::chrono::seconds(30));  // the rest, to the end
    close(outFds[0]);
    ASSERT_EQ(game.Wait(std::chrono::seconds(30)), 0) << seen << ReadFile(files.path() / "game.err");

    // Three readings of distance and health: as it went, 3 s later while away, and 3 s after the return.
    std::vector<double> distance, health;
    std::istringstream lines(seen);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("GameManager.distance") != std::string::npos)
            distance.push_back(nlohmann::json::parse(line)["value"].get<double>());
        if (line.find("GameManager.currentHealth") != std::string::npos)
            health.push_back(nlohmann::json::parse(line)["value"].get<double>());
    }
    ASSERT_EQ(distance.size(), 3u) << seen;
    ASSERT_EQ(health.size(), 3u) << seen;
    EXPECT_GT(distance[0], 5);
    EXPECT_EQ(distance[1], distance[0]) << "the run went on while the window was minimised";
    EXPECT_EQ(health[1], health[0]);
    EXPECT_EQ(distance[2], distance[0]) << "back in front, the run waits behind the settings panel";
    EXPECT_EQ(health[2], health[0]);
}

// A sitting played at a real window on the real clock, by keys, is recorded as the game posts it to
// a server; played again headless from that recording it is the same run, event for event, and the
// server's replay proves it.
TEST(WindowPlay, ARunPlayedOnTheRealClockReplaysHeadlessAsTheSameRun) {
    const fs::path xvfb = FindInPath("Xvfb"), wm = FindInPath("openbox"), xdotool = FindInPath("xdotool");
    if (xvfb.empty() || wm.empty() || xdotool.empty())
        GTEST_SKIP() << "no Xvfb, openbox or xdotool on this machine (scripts/setup-debian.sh installs them)";
    const fs::path program = fs::path(QV_BINARY_DIR) / "quorvid";
    const fs::path verifier = fs::path(QV_BINARY_DIR) / "quorvid-server";
    qv::test::TempFolder files;
    const fs::path save = files.path() / "save", recording = files.path() / "sitting.qvrec";
    auto run = [&](const std::vector<std::string>& args, const std::string& name,
                   const std::vector<std::string>& env = {}) {
        const fs::path out = files.path() / (name + ".out");
        FILE* f = std::fopen(out.c_str(), "w");
        Child c(args, env, f ? fileno(f) : -1, files.path() / (name + ".err"));
        const int code = c.Wait(std::chrono::seconds(120));
        if (f) std::fclose(f);
        return std::make_pair(code, ReadFile(out) + ReadFile(files.path() / (name + ".err")));
    };
    // A player past the tutorial, made headless.
    {
        std::ofstream s(files.path() / "profile.qvs");
        s << "frames 5\nset DataManager DataManager.tutorial [true, true]\nclick Canvas/StartButton\nframes "
             "5\n"
          << "click Canvas/TitlePanel\nwait 1\n";
    }
    const auto made = run({program.string(), "--headless", "--save-dir", save.string(), "--script",
                           (files.path() / "profile.qvs").string()},
                          "profile");
    ASSERT_EQ(made.first, 0) << made.second;

    fs::copy(save, files.path() / "start", fs::copy_options::recursive);
    fs::remove(files.path() / "start" / "quorvid.lock");
    fs::remove(files.path() / "start" / "quorvid.log");

    ManagedDisplay desktop;
    ASSERT_NO_FATAL_FAILURE(StartManagedDisplay(xvfb, wm, xdotool, files.path(), desktop));
    const std::string& env = desktop.env;

    // The window for 60 s of the real clock: the keys start a run, Space holds for a second, and the
    // run goes on alone until the drain ends it.
    Child game(
        {program.string(), "--save-dir", save.string(), "--record", recording.string(), "--seconds", "60"},
        {env, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, -1, files.path() / "game.err");
    auto xdo = [&](const std::vector<std::string>& action) {
        std::vector<std::string> args{xdotool.string()};
        args.insert(args.end(), action.begin(), action.end());
        Child c(args, {env}, -1, files.path() / "xdotool.err");
        return c.Wait(std::chrono::seconds(20));
    };
    ASSERT_EQ(xdo({"search", "--sync", "--name", "Quorvid", "windowactivate", "--sync"}), 0)
        << ReadFile(files.path() / "xdotool.err");
    // Enter presses the focused button: the title's, the lobby's panel, then its start button. On a
    // busy machine a key may come before the button can take it, so keys go until the run has begun
    // (its first enemy in the log).
    bool started = false;
    for (int i = 0; i < 20 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        started = ReadFile(save / "quorvid.log").find("normalEnemyspawn") != std::string::npos;
        if (!started) {
            ASSERT_EQ(xdo({"key", "Return"}), 0) << ReadFile(files.path() / "xdotool.err");
        }
    }
    ASSERT_TRUE(started) << ReadFile(save / "quorvid.log");
    ASSERT_EQ(xdo({"keydown", "space"}), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(xdo({"keyup", "space"}), 0);
    ASSERT_EQ(game.Wait(std::chrono::seconds(240)), 0) << ReadFile(files.path() / "game.err");

    // Headless, from the recording and the profile the sitting started from: the same run, event for
    // event as the game logs them (each enemy with the distance it came at, the game over).
    const auto replay = run({program.string(), "--headless", "--replay", recording.string(), "--save-dir",
                             (files.path() / "start").string()},
                            "replay");
    EXPECT_NE(replay.second.find("\"digest\""), std::string::npos) << replay.second;
    auto events = [](const std::string& log) {
        std::vector<std::string> lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("spawn") != std::string::npos || line.find("GameOver") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const auto played = events(ReadFile(save / "quorvid.log"));
    ASSERT_FALSE(played.empty()) << ReadFile(save / "quorvid.log");
    EXPECT_EQ(played.back(), "GameOver") << "the window's run did not end in the 60 s";
    EXPECT_EQ(events(ReadFile(files.path() / "start" / "quorvid.log")), played);
    // ... and the server's replay reaches the window's distance.
    if (!fs::exists(verifier)) return;
    int in = open(recording.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    const fs::path answer = files.path() / "verify.json";
    FILE* out = std::fopen(answer.c_str(), "w");
    ASSERT_NE(out, nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in, 0);
        dup2(fileno(out), 1);
        execl(verifier.c_str(), verifier.c_str(), "--verify-replay", "--data", QV_SOURCE_DATA_DIR, nullptr);
        _exit(127);
    }
    close(in);
    std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    const nlohmann::json proof = nlohmann::json::parse(ReadFile(answer), nullptr, false);
    ASSERT_TRUE(proof.is_object() && proof.value("ok", false)) << ReadFile(answer);
    // The run went past the last enemy the window logged.
    double lastSpawn = 0;
    for (const std::string& e : played)
        if (e.find("normalEnemyspawn") != std::string::npos) lastSpawn = std::max(lastSpawn, std::stod(e));
    EXPECT_GT(proof["distance"].get<double>(), std::max(100.0, lastSpawn)) << ReadFile(answer);
}

TEST(WindowPlay, TheGameOpensInAWindowAndItsButtonsStartARun) {
    const fs::path xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "no Xvfb on this machine (scripts/setup-debian.sh installs it)";
    qv::test::TempFolder files;

    // Xvfb picks a free display and writes its number to the pipe.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    Child server({xvfb.string(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x720x24",
                  "-nolisten", "tcp", "-noreset"},
                 {}, -1, files.path() / "xvfb.log");
    close(pipeFds[1]);
    std::string display;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
    close(pipeFds[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << ReadFile(files.path() / "xvfb.log");

    const fs::path shot = files.path() / "run.png";
    const fs::path script = files.path() / "play.qvs";
    {
        std::ofstream s(script);
        s << "expect-log video x11\n"
          << "wait 0.5\n"
          << "click Canvas/StartButton\n"
          << "wait-until 10 Canvas/TitlePanel GameObject.activeInHierarchy == true\n"
          << "wait 0.5\n"
          << "click Canvas/TitlePanel\n"
          << "wait 1\n"
          // A new player: the first tutorial step covers the lobby and starts the run itself.
          << "click Canvas/Tutorial/Step0\n"
          << "wait 0.5\n"
          << "click Canvas/Tutorial/Step0/StartButton\n"
          << "wait 2\n"
          << "expect-static GameManager.gameStart == true\n"
          << "expect GameManager GameManager.distance > 0\n"
          << "screenshot " << shot.string() << "\n";
    }
    const fs::path program = fs::path(QV_BINARY_DIR) / "quorvid";
    // What start-up keeps (the decoded pages, what the OpenGL probe found) goes to a cache folder of
    // the test's own.
    const std::string cacheHome = "XDG_CACHE_HOME=" + (files.path() / "cache").string();
    Child game(
        {program.string(), "--save-dir", (files.path() / "save").string(), "--script", script.string()},
        // The display's client libraries keep a few allocations until exit; in the sanitizer build
        // they would fail the run as leaks that are not the game's.
        {"DISPLAY=:" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", cacheHome}, -1,
        files.path() / "game.err");
    const int code = game.Wait(std::chrono::seconds(60));
    ASSERT_EQ(code, 0) << ReadFile(files.path() / "game.err");

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->w, 1280);
    EXPECT_EQ(rgb->h, 720);
    // A drawn run has the lab, the creature and the interface: many colours, and no flat fill.
    std::set<Uint32> colours;
    for (int y = 0; y < rgb->h; y += 4) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < rgb->w; x += 4) colours.insert(row[x] & 0xF0F0F0u);
    }
    SDL_FreeSurface(rgb);
    EXPECT_GT(colours.size(), 100u) << "the window's picture looks blank";

    // The log file names the renderer; an OpenGL the CPU draws is passed over for the software one.
    const std::string log = ReadFile(files.path() / "save" / "quorvid.log");
    EXPECT_NE(log.find("sdl: renderer "), std::string::npos) << log;
    if (log.find("drawn by the CPU") != std::string::npos) {
        EXPECT_NE(log.find("sdl: renderer software"), std::string::npos) << log;
    }
    // The atlas pages drawn were kept in the cache folder, as plain pixels.
    std::size_t pages = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(files.path() / "cache" / "quorvid" / "pages", ec))
        pages += e.path().extension() == ".pixels";
    EXPECT_GT(pages, 0u);

    // A plain window session ends with its account in the log: frames, time, CPU, memory.
    Child session({program.string(), "--save-dir", (files.path() / "save2").string(), "--seconds", "1"},
                  {"DISPLAY=:" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", cacheHome},
                  -1, files.path() / "session.err");
    ASSERT_EQ(session.Wait(std::chrono::seconds(60)), 0) << ReadFile(files.path() / "session.err");
    const std::string log2 = ReadFile(files.path() / "save2" / "quorvid.log");
    // A CPU-drawn OpenGL found once is not loaded again for the same display and drivers.
    if (log.find("drawn by the CPU") != std::string::npos) {
        EXPECT_NE(log2.find("found at an earlier start): using the software renderer"), std::string::npos)
            << log2;
        EXPECT_NE(log2.find("sdl: renderer software"), std::string::npos) << log2;
    }
    EXPECT_NE(log2.find("window: first frame shown "), std::string::npos) << log2;
    EXPECT_NE(log2.find("window: 60 frames in "), std::string::npos) << log2;
    EXPECT_NE(log2.find("% of a core), resident "), std::string::npos) << log2;
}

}  // namespace
