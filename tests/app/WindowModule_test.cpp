// The window back end is a module the program loads only to open a window or draw a picture: a
// headless run loads none of SDL's libraries, and a program without its module still plays headless
// and says plainly why it cannot open a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ProgramRun {
    int code = -1;
    std::string output;  // standard output and error together
};

ProgramRun RunShell(const std::string& command) {
    ProgramRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const fs::path kProgram = fs::path(QV_BINARY_DIR) / "quorvid";

std::string Headless(const fs::path& program, const fs::path& save, const std::string& more = "") {
    return Quote(program.string()) + " --headless --frames 3 --data " + Quote(QV_SOURCE_DATA_DIR) +
           " --save-dir " + Quote(save.string()) + more;
}

TEST(WindowModule, AHeadlessRunLoadsNoWindowLibraryAndAScreenshotLoadsTheModule) {
    qv::test::TempFolder files;
    // The dynamic loader names every library it opens.
    const ProgramRun headless = RunShell("LD_DEBUG=files " + Headless(kProgram, files.path() / "save"));
    ASSERT_EQ(headless.code, 0) << headless.output;
    EXPECT_EQ(headless.output.find("libSDL2"), std::string::npos) << headless.output;
    EXPECT_EQ(headless.output.find("quorvid-window"), std::string::npos) << headless.output;

    const fs::path shot = files.path() / "shot.png";
    const ProgramRun picture =
        RunShell("LD_DEBUG=files " +
                 Headless(kProgram, files.path() / "save", " --screenshot " + Quote(shot.string())));
    ASSERT_EQ(picture.code, 0) << picture.output;
    EXPECT_NE(picture.output.find("quorvid-window.so"), std::string::npos) << picture.output;
    EXPECT_GT(fs::file_size(shot), 1000u);
}

// A copy of the program in a folder of its own, with what stands for its module there.
TEST(WindowModule, WithoutAUsableModuleTheProgramPlaysHeadlessAndNamesTheReason) {
    struct Case {
        const char* name;
        const char* moduleText;  // null: no module at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing", nullptr, "the window module quorvid-window.so is missing (looked for "},
        {"not a library", "not a shared object\n", "cannot load the window module "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::test::TempFolder files;
        const fs::path bin = files.path() / "bin";
        fs::create_directories(bin);
        fs::copy_file(kProgram, bin / "quorvid");
        if (c.moduleText) std::ofstream(bin / "quorvid-window.so") << c.moduleText;

        const ProgramRun headless = RunShell(Headless(bin / "quorvid", files.path() / "save"));
        EXPECT_EQ(headless.code, 0) << headless.output;

        const ProgramRun picture =
            RunShell(Headless(bin / "quorvid", files.path() / "save",
                              " --screenshot " + Quote((files.path() / "shot.png").string())));
        EXPECT_EQ(picture.code, 1) << picture.output;
        EXPECT_NE(picture.output.find(std::string("--screenshot: no renderer: ") + c.reason),
                  std::string::npos)
            << picture.output;
        EXPECT_FALSE(fs::exists(files.path() / "shot.png"));
    }
}

}  // namespace
