#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "GenerationProfile.h"
#include "platform/desktop/FilePreferencesStore.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

// The child saves generations after the one on disk, reports each completed save through the
// pipe, and dies where `crashAt` says (a hook call number) or when it is killed.
constexpr int kCrashedExit = 42;
constexpr int kSavesPerChild = 3;

struct ChildResult {
    int status = 0;
    std::vector<int> completed;  // generations whose Save returned true, in order
};

[[noreturn]] void RunWriter(const std::filesystem::path& folder, int reportFd, int crashAt, bool forever) {
    FilePreferencesStore store(folder);
    std::string problem;
    int generation = test::ReadGeneration(store, problem);
    if (generation < 0) _exit(3);
    int calls = 0;
    if (crashAt >= 0) {
        store.SetFileStepHook([&calls, crashAt](FilePreferencesStore::FileStep) {
            if (calls++ == crashAt) _exit(kCrashedExit);
            return true;
        });
    }
    for (int i = 0; forever || i < kSavesPerChild; ++i) {
        test::WriteGeneration(store, ++generation);
        if (!store.Save()) _exit(4);
        if (::write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(5);
    }
    _exit(0);
}

// Runs the writer in a child; with killAfterMicros >= 0 the parent kills it after that delay.
ChildResult RunChild(const std::filesystem::path& folder, int crashAt, long killAfterMicros) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        RunWriter(folder, fds[1], crashAt, killAfterMicros >= 0);
    }
    ::close(fds[1]);
    ChildResult result;
    if (killAfterMicros >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros));
        ::kill(pid, SIGKILL);
    }
    ::waitpid(pid, &result.status, 0);
    int generation;
    while (::read(fds[0], &generation, sizeof generation) == sizeof generation)
        result.completed.push_back(generation);
    ::close(fds[0]);
    return result;
}

class FilePreferencesStoreCrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FilePreferencesStore store(folder_.path());
        test::WriteGeneration(store, 1);
        ASSERT_TRUE(store.Save());
    }

    // After the child died: the profile must be complete, of one generation, no older than
    // the last save that reported success, and no newer than the save in progress.
    void ExpectCompleteProfile(const ChildResult& child) {
        const int durable = child.completed.empty() ? onDisk_ : child.completed.back();
        FilePreferencesStore store(folder_.path());
        std::string problem;
        const int generation = test::ReadGeneration(store, problem);
        ASSERT_GE(generation, 0) << problem;
        EXPECT_GE(generation, durable);
        EXPECT_LE(generation, durable + 1);
        onDisk_ = generation;
    }

    test::TempFolder folder_;
    int onDisk_ = 1;
};

// Deterministic: the child dies between every pair of file operations of its saves in turn
// (and between the chunks of the file's write), each run starting from what the last left.
TEST_F(FilePreferencesStoreCrashTest, CrashBetweenAnyTwoFileOperationsLeavesACompleteProfile) {
    int crashAt = 0;
    for (;; ++crashAt) {
        SCOPED_TRACE("crash at file operation " + std::to_string(crashAt));
        ASSERT_LT(crashAt, 500);
        const ChildResult child = RunChild(folder_.path(), crashAt, -1);
        ASSERT_TRUE(WIFEXITED(child.status));
        const int code = WEXITSTATUS(child.status);
        ASSERT_TRUE(code == kCrashedExit || code == 0) << "writer failed with exit code " << code;
        ExpectCompleteProfile(child);
        if (code == 0) break;  // all saves finished before the crash point: every point was covered
    }
    EXPECT_GT(crashAt, 3 * 8);
}

// The same with SIGKILL at delays spread from a microsecond to the time a whole writer run
// takes on this machine, so kills also land inside system calls, whatever the disk's speed.
TEST_F(FilePreferencesStoreCrashTest, KillAtAnyMomentLeavesACompleteProfile) {
    const auto start = std::chrono::steady_clock::now();
    const ChildResult calibration = RunChild(folder_.path(), -1, -1);
    const double runMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(calibration.completed.size(), static_cast<std::size_t>(kSavesPerChild));
    ExpectCompleteProfile(calibration);

    constexpr int kKills = 200;
    int completedSaves = 0;
    for (int i = 0; i < kKills; ++i) {
        const long delayMicros = std::lround(std::pow(runMicros, static_cast<double>(i % 50) / 49.0));
        SCOPED_TRACE("kill " + std::to_string(i) + " after " + std::to_string(delayMicros) + " us");
        const ChildResult child = RunChild(folder_.path(), -1, delayMicros);
        ASSERT_TRUE(WIFSIGNALED(child.status)) << "writer failed with status " << child.status;
        completedSaves += static_cast<int>(child.completed.size());
        ExpectCompleteProfile(child);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(completedSaves, 0);  // the kills did land among saves, not only before the first
}

}  // namespace
}  // namespace qv
