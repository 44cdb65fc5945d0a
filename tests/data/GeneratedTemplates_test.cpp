// The enemy, rocket, tank, missile and carrier templates and the spawner rig in data/ are exactly
// what tools/gen_enemies writes, so re-running it (as docs/difficulty.md says) loses nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TempFolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the generator with an argument list (no shell); its exit status.
int RunGenerator(const fs::path& out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string program = QV_GEN_ENEMIES, folder = out.string();
        ::execl(program.c_str(), program.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GeneratedTemplates, RegeneratingWritesWhatIsCommitted) {
    test::TempFolder folder;
    ASSERT_EQ(RunGenerator(folder.path()), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(folder.path() / "templates")) {
        const fs::path committed = fs::path(QV_SOURCE_DATA_DIR) / "templates" / entry.path().filename();
        SCOPED_TRACE(committed.filename().string());
        ASSERT_TRUE(fs::exists(committed)) << "generated but not in data/templates";
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(committed))
            << "differs from the generator's output; run tools/gen_enemies on data/ and commit the result";
        ++compared;
    }
    // The carrier is among them: it once came out without its behaviour.
    EXPECT_TRUE(fs::exists(folder.path() / "templates" / "AirSupport.json"));
    EXPECT_GT(compared, 60);
}

}  // namespace
}  // namespace qv
