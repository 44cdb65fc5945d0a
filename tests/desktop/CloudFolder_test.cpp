// The desktop's cloud folder: saved games and scores as files, safe against crashes, damage and
// the copies a synchronising tool makes; and two save folders sharing one cloud folder.
#include "platform/desktop/CloudFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/desktop/DesktopGameServices.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Logged {
    std::vector<std::string> lines;
    CloudFolder::LogFn fn() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
    bool Has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// The player's default name is the account's full name where its user-information field has one.
TEST(DefaultPlayerName, TheFullNameOfTheUserInformationField) {
    const struct {
        const char* gecos;
        const char* login;
        const char* name;
    } cases[] = {
        {"Ann Smith,Room 4,555-1234,", "ann", "Ann Smith"},
        {"Ann Smith", "ann", "Ann Smith"},
        {"  Ann  ", "ann", "Ann"},
        {"& Jones,,,", "bob", "Bob Jones"},
        {",,,", "bob", ""},
        {"", "bob", ""},
        {"Eve\x1b[2J\nMallory", "eve", "Eve[2JMallory"},
        {"Ștefan Ionescu", "stefan", "Ștefan Ionescu"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopGameServices::FullNameFromGecos(c.gecos, c.login), c.name) << c.gecos;
}

TEST(CloudFolder, ASavedGameReadsBackWithItsMetadata) {
    test::TempFolder dir;
    Logged log;
    CloudFolder folder(dir.path() / "cloud", log.fn());
    ASSERT_TRUE(
        folder.Write("QuorvidSave", "ana", "1%2%3%", 4321, "Saved Game at 12/25/2026 09:05:07", 1000));
    auto copies = folder.Copies("QuorvidSave");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].data, "1%2%3%");
    EXPECT_EQ(copies[0].player, "ana");
    EXPECT_EQ(copies[0].playedSeconds, 4321);
    EXPECT_EQ(copies[0].description, "Saved Game at 12/25/2026 09:05:07");
    EXPECT_TRUE(log.lines.empty());
}

// Damaged, foreign and unreadable files are skipped, each with a line that names it.
TEST(CloudFolder, DamagedOrForeignFilesAreSkippedWithALogLine) {
    test::TempFolder dir;
    Logged log;
    CloudFolder folder(dir.path(), log.fn());
    ASSERT_TRUE(folder.Write("QuorvidSave", "ana", "1%2%", 10, "d", 1));
    // A copy whose data was changed after its checksum, a file of another program, plain garbage.
    {
        std::ifstream in(dir.path() / "QuorvidSave.qvsave");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        text.replace(text.find("1%2%"), 4, "9%9%");
        std::ofstream(dir.path() / "QuorvidSave (conflicted copy).qvsave") << text;
    }
    std::ofstream(dir.path() / "other.qvsave") << R"({"format": "someone else's", "data": "x"})";
    std::ofstream(dir.path() / "broken.qvsave") << "{ not json";
    const auto copies = folder.Copies("QuorvidSave");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].data, "1%2%");
    EXPECT_TRUE(log.Has("skipped QuorvidSave (conflicted copy).qvsave: damaged (checksum)"));
    EXPECT_TRUE(log.Has("skipped other.qvsave: not a saved game of this game"));
    EXPECT_TRUE(log.Has("skipped broken.qvsave: not a saved game"));
}

// Names that read alike as file names ("张三" and "李四", "a b" and "a_b") are kept apart by the
// players' ids; a score file written before ids is read as before and kept beside them.
TEST(CloudFolder, ScoresOfPlayersWithAlikeNamesStayApart) {
    test::TempFolder dir;
    CloudFolder folder(dir.path(), {});
    const fs::path board = dir.path() / "leaderboard-board";
    fs::create_directories(board);
    std::ofstream(board / "old.score") << R"({"player": "old", "score": 50})";
    struct Entry {
        std::string name, id;
        int64_t score;
    };
    const Entry entries[] = {{"张三", "00000000000000a1", 300},
                             {"李四", "00000000000000b2", 200},
                             {"a b", "00000000000000c3", 120},
                             {"a_b", "00000000000000d4", 110}};
    for (const Entry& e : entries) ASSERT_TRUE(folder.ReportScore("board", e.name, e.score, e.id));
    ASSERT_TRUE(folder.ReportScore("board", entries[0].name, 250, entries[0].id));  // lower: the best stays
    const auto scores = folder.Scores("board");
    ASSERT_EQ(scores.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scores[i].player, entries[i].name);
        EXPECT_EQ(scores[i].score, entries[i].score);
        EXPECT_EQ(scores[i].id, entries[i].id);
    }
    EXPECT_EQ(scores[4].player, "old");
    EXPECT_EQ(scores[4].score, 50);
    EXPECT_TRUE(scores[4].id.empty());
}

// A score file from before ids, named by the name, and the same player's id file show as one
// row with the better score; other players' old files stay rows of their own.
TEST(CloudFolder, APlayersOldNameFileAndIdFileAreOneRow) {
    struct Case {
        const char* what;
        int64_t oldScore, newScore, shown;
    } cases[] = {{"the old file higher", 900, 400, 900}, {"the new score higher", 300, 800, 800}};
    for (const Case& c : cases) {
        test::TempFolder dir;
        CloudFolder folder(dir.path(), {});
        const fs::path board = dir.path() / "leaderboard-board";
        fs::create_directories(board);
        std::ofstream(board / "ana.score") << R"({"player": "ana", "score": )" << c.oldScore << "}";
        std::ofstream(board / "bo.score") << R"({"player": "bo", "score": 100})";
        ASSERT_TRUE(folder.ReportScore("board", "ana", c.newScore, "00000000000000a1")) << c.what;
        const auto scores = folder.Scores("board");
        ASSERT_EQ(scores.size(), 2u) << c.what;
        EXPECT_EQ(scores[0].player, "ana") << c.what;
        EXPECT_EQ(scores[0].score, c.shown) << c.what;
        EXPECT_EQ(scores[0].id, "00000000000000a1") << c.what;
        EXPECT_EQ(scores[1].player, "bo") << c.what;
        // A lower score later changes nothing; a higher one raises the one row.
        ASSERT_TRUE(folder.ReportScore("board", "ana", c.shown - 1, "00000000000000a1"));
        EXPECT_EQ(folder.Scores("board")[0].score, c.shown) << c.what;
        ASSERT_TRUE(folder.ReportScore("board", "ana", c.shown + 1, "00000000000000a1"));
        ASSERT_EQ(folder.Scores("board").size(), 2u) << c.what;
        EXPECT_EQ(folder.Scores("board")[0].score, c.shown + 1) << c.what;
    }
}

TEST(CloudFolder, ScoresKeepEachPlayersBest) {
    test::TempFolder dir;
    CloudFolder folder(dir.path(), {});
    EXPECT_TRUE(folder.ReportScore("board", "ana", 900));
    EXPECT_TRUE(folder.ReportScore("board", "ana", 700));  // lower: the best stays
    EXPECT_TRUE(folder.ReportScore("board", "bo", 1200));
    EXPECT_TRUE(folder.ReportScore("board", "ana/../x", 5));  // a name is never a path
    const auto scores = folder.Scores("board");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].player, "bo");
    EXPECT_EQ(scores[1].player, "ana");
    EXPECT_EQ(scores[1].score, 900);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.score"));
}

TEST(CloudFolder, AFolderThatCannotBeWrittenIsNotUsable) {
    test::TempFolder dir;
    std::ofstream(dir.path() / "file") << "x";
    CloudFolder folder(dir.path() / "file" / "cloud", {});
    std::string why;
    EXPECT_FALSE(folder.Usable(&why));
    EXPECT_NE(why.find("cannot create the cloud folder"), std::string::npos);
}

// A writer killed at any step of a write leaves the saved game readable: the old or the new copy.
TEST(CloudFolder, AKillAtEveryStepOfAWriteLeavesAReadableSavedGame) {
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        test::TempFolder dir;
        {
            CloudFolder folder(dir.path(), {});
            ASSERT_TRUE(folder.Write("QuorvidSave", "ana", "old%", 1, "old", 1));
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            CloudFolder folder(dir.path(), {});
            folder.SetWriteStepHook([step](CloudFolder::WriteStep s) {
                if (static_cast<int>(s) == step) _exit(42);
                return true;
            });
            folder.Write("QuorvidSave", "ana", std::string(20000, 'n') + "%", 2, "new", 2);
            _exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 42);
        CloudFolder folder(dir.path(), {});
        const auto copies = folder.Copies("QuorvidSave");
        ASSERT_EQ(copies.size(), 1u);
        const std::string newData = std::string(20000, 'n').append("%");
        EXPECT_TRUE(copies[0].data == "old%" || copies[0].data == newData);
        // A later write still succeeds over whatever the crash left.
        EXPECT_TRUE(folder.Write("QuorvidSave", "ana", "later%", 3, "later", 3));
        EXPECT_EQ(folder.Copies("QuorvidSave").at(0).data, "later%");
    }
}

}  // namespace
}  // namespace qv
