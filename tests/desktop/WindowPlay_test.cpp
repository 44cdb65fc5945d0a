// The real program in a real window: a private X server (Xvfb) when the machine has one, the game
// started by clicks on its buttons, a picture of the window checked for a drawn scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../platform/TempFolder.h"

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
    Child game(
        {program.string(), "--save-dir", (files.path() / "save").string(), "--script", script.string()},
        // The display's client libraries keep a few allocations until exit; in the sanitizer build
        // they would fail the run as leaks that are not the game's.
        {"DISPLAY=:" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, -1,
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

    // A plain window session ends with its account in the log: frames, time, CPU, memory.
    Child session({program.string(), "--save-dir", (files.path() / "save2").string(), "--seconds", "1"},
                  {"DISPLAY=:" + display, "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}, -1,
                  files.path() / "session.err");
    ASSERT_EQ(session.Wait(std::chrono::seconds(60)), 0) << ReadFile(files.path() / "session.err");
    const std::string log2 = ReadFile(files.path() / "save2" / "quorvid.log");
    EXPECT_NE(log2.find("window: 60 frames in "), std::string::npos) << log2;
    EXPECT_NE(log2.find("% of a core), resident "), std::string::npos) << log2;
}

}  // namespace
