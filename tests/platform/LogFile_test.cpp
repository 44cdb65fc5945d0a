// The log on disk: lines land at once, the previous sitting's file is kept beside the new one,
// the file never passes its cap, and a log path that is not a plain file is never written.
#include "platform/desktop/LogFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "support/TempFolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using qv::test::ReadAll;

TEST(LogFile, WritesAtOnceAndKeepsThePreviousSitting) {
    test::TempFolder folder;
    const fs::path save = folder.path() / "save";
    {
        LogFile first(save, false);
        ASSERT_TRUE(first.open()) << first.problem();
        first.Write("Error Writing game");
        EXPECT_EQ(ReadAll(save / LogFile::kFileName), "Error Writing game\n")
            << "written before the log closes";
    }
    LogFile second(save, false);
    second.Write("second sitting");
    EXPECT_EQ(ReadAll(save / LogFile::kPreviousFileName), "Error Writing game\n");
    EXPECT_EQ(ReadAll(save / LogFile::kFileName), "second sitting\n");
}

TEST(LogFile, StaysUnderItsCapAndKeepsTheNewestLines) {
    test::TempFolder folder;
    const std::size_t cap = 4096;
    LogFile log(folder.path(), false, cap);
    for (int i = 0; i < 5000; ++i) log.Write("line " + std::to_string(i));
    log.Write(std::string(100000, 'x'));  // one huge line is cut, not the whole file
    log.Write("last line");
    const std::string text = ReadAll(folder.path() / LogFile::kFileName);
    EXPECT_LE(text.size(), cap);
    EXPECT_NE(text.find("earlier lines of this sitting dropped"), std::string::npos);
    EXPECT_NE(text.find("last line\n"), std::string::npos);
    EXPECT_EQ(text.find("line 0\n"), std::string::npos);
}

TEST(LogFile, APathThatIsNotAPlainFileIsNeverWritten) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() / LogFile::kFileName).c_str(), 0600), 0);
    LogFile log(folder.path(), false);
    EXPECT_FALSE(log.open());
    EXPECT_NE(log.problem().find("not a regular file"), std::string::npos) << log.problem();
    log.Write("goes nowhere, blocks nothing");
    fs::remove(folder.path() / LogFile::kFileName);
    fs::create_symlink(folder.path() / "elsewhere", folder.path() / LogFile::kFileName);
    LogFile linked(folder.path(), false);
    EXPECT_FALSE(linked.open());
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere"));
}

}  // namespace
}  // namespace qv
