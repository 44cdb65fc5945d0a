#include "platform/desktop/FilePreferencesStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "GenerationProfile.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using qv::test::ReadAll;

void WriteAll(const fs::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

class FilePreferencesStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<FilePreferencesStore> Open(std::string_view key = {}) {
        log_.clear();
        return std::make_unique<FilePreferencesStore>(
            folder_.path(), key, [this](const std::string& line) { log_.push_back(line); });
    }

    // Saves the given generations one after another, so the last is the main file and the one
    // before it the backup.
    void SaveGenerations(std::initializer_list<int> generations, std::size_t keyCount = 115) {
        auto store = Open();
        for (int g : generations) {
            test::WriteGeneration(*store, g, keyCount);
            ASSERT_TRUE(store->Save());
        }
    }

    int Generation(const PreferencesStore& store, std::size_t keyCount = 115) {
        std::string problem;
        const int g = test::ReadGeneration(store, problem, keyCount);
        EXPECT_GE(g, 0) << problem;
        return g;
    }

    fs::path MainPath() const { return folder_.path() / "prefs.dat"; }
    fs::path BackupPath() const { return folder_.path() / "prefs.dat.bak"; }

    test::TempFolder folder_;
    std::vector<std::string> log_;
};

TEST_F(FilePreferencesStoreTest, RoundTripsEveryValueThroughAFreshStore) {
    auto store = Open();
    test::WriteGeneration(*store, 7);
    store->SetString("", "empty key");
    store->SetString("binary", std::string("\0\x01\xff%", 4));
    store->SetString("long", std::string(100000, 'x'));
    store->SetBool("4", true);
    ASSERT_TRUE(store->Save());

    auto reopened = Open();
    EXPECT_EQ(reopened->LoadedFrom(), FilePreferencesStore::Source::Main);
    EXPECT_EQ(reopened->Values(), store->Values());
    EXPECT_TRUE(log_.empty());
}

TEST_F(FilePreferencesStoreTest, FirstStartIsEmptyAndQuiet) {
    auto store = Open();
    EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Empty);
    EXPECT_FALSE(store->HasKey("0"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(FilePreferencesStoreTest, FileShowsNoKeyOrValueAsPlainText) {
    SaveGenerations({7});
    const std::string file = ReadAll(MainPath());
    for (const char* plain :
         {"upgradeLevel", "getNormalHat", "SaveString", "sysString", "7%7%", "g7k3", "638000"}) {
        EXPECT_EQ(file.find(plain), std::string::npos) << plain;
    }
}

TEST_F(FilePreferencesStoreTest, CreatesTheSaveFolder) {
    const fs::path nested = folder_.path() / "a" / "b";
    FilePreferencesStore store(nested);
    store.SetInt("1", 3);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(FilePreferencesStore(nested).GetInt("1"), 3);
}

// Every single-byte change, every truncation and an appended byte must be caught: logged in
// one line, then the backup when it is good, else an empty store.
TEST_F(FilePreferencesStoreTest, DamagedMainFileIsLoggedAndFallsBack) {
    const std::size_t keys = 12;  // a small file keeps the byte-by-byte sweep quick
    for (bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with backup" : "without backup");
        fs::remove_all(folder_.path());
        if (withBackup) {
            SaveGenerations({1, 2}, keys);
        } else {
            SaveGenerations({2}, keys);
        }
        const std::string good = ReadAll(MainPath());
        std::vector<std::pair<std::string, std::string>> damaged;
        for (std::size_t i = 0; i < good.size(); ++i) {
            std::string flipped = good;
            flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
            damaged.emplace_back("byte " + std::to_string(i) + " changed", flipped);
            damaged.emplace_back("cut to " + std::to_string(i) + " bytes", good.substr(0, i));
        }
        damaged.emplace_back("byte appended", good + "x");

        for (const auto& [what, bytes] : damaged) {
            SCOPED_TRACE(what);
            WriteAll(MainPath(), bytes);
            auto store = Open();
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_NE(log_[0].find("preferences file"), std::string::npos) << log_[0];
            if (withBackup) {
                EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Backup);
                EXPECT_EQ(Generation(*store, keys), 1);
            } else {
                EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Empty);
                EXPECT_TRUE(store->Values().Entries().empty());
            }
        }
    }
}

TEST_F(FilePreferencesStoreTest, LogNamesWhatIsWrong) {
    SaveGenerations({1, 2}, 4);
    const std::string good = ReadAll(MainPath());
    struct Case {
        std::string bytes;
        const char* expected;
    };
    std::string badMagic = good, badVersion = good, badCheck = good;
    badMagic[0] = 'X';
    badVersion[4] = 9;
    badCheck[good.size() - 40] ^= 1;
    const Case cases[] = {{badMagic, "bad magic"},
                          {badVersion, "unknown version 9"},
                          {good.substr(0, good.size() - 1), "bad length"},
                          {good.substr(0, 10), "too short"},
                          {badCheck, "bad check"}};
    for (const Case& c : cases) {
        WriteAll(MainPath(), c.bytes);
        Open();
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find(c.expected), std::string::npos) << log_[0];
        EXPECT_NE(log_[0].find("using the backup"), std::string::npos) << log_[0];
    }
}

// Something other than a file in the profile's place (a FIFO nobody writes to, a folder) must not
// stall the start: it is logged as damaged and the backup, or an empty store, is used.
TEST_F(FilePreferencesStoreTest, NonRegularProfileIsRefusedWithoutBlocking) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "fifo" : "folder");
        fs::remove_all(folder_.path());
        SaveGenerations({4});
        fs::rename(MainPath(), BackupPath());
        if (fifo) {
            ASSERT_EQ(::mkfifo(MainPath().c_str(), 0600), 0);
        } else {
            fs::create_directory(MainPath());
        }
        auto store = Open();
        EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Backup);
        EXPECT_EQ(Generation(*store), 4);
        ASSERT_FALSE(log_.empty());
        EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
    }
}

TEST_F(FilePreferencesStoreTest, MissingMainFileFallsBackToBackup) {
    SaveGenerations({1, 2});
    fs::remove(MainPath());
    auto store = Open();
    EXPECT_EQ(Generation(*store), 1);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("missing; using the backup"), std::string::npos) << log_[0];
}

TEST_F(FilePreferencesStoreTest, BothFilesDamagedStartsEmpty) {
    SaveGenerations({1, 2});
    WriteAll(MainPath(), "garbage");
    std::string backup = ReadAll(BackupPath());
    backup[backup.size() / 2] ^= 0x40;
    WriteAll(BackupPath(), backup);
    auto store = Open();
    EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Empty);
    EXPECT_FALSE(store->HasKey("0"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("the backup is bad check"), std::string::npos) << log_[0];
}

// A damaged main file must never be moved over the good backup by the next save.
TEST_F(FilePreferencesStoreTest, SaveAfterFallingBackKeepsTheGoodBackup) {
    SaveGenerations({1, 2});
    WriteAll(MainPath(), "garbage");
    {
        auto store = Open();
        ASSERT_EQ(Generation(*store), 1);
        test::WriteGeneration(*store, 3);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(Generation(*Open()), 3);
    WriteAll(MainPath(), "garbage again");
    EXPECT_EQ(Generation(*Open()), 1);
}

// The files of the folder other than the main file and its backup.
std::vector<fs::path> AsideFiles(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "prefs.dat" && name != "prefs.dat.bak") found.push_back(entry.path());
    }
    // The main file's before the backup's.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        const bool aBackup = a.filename().string().starts_with("prefs.dat.bak");
        const bool bBackup = b.filename().string().starts_with("prefs.dat.bak");
        return aBackup != bBackup ? bBackup : a < b;
    });
    return found;
}

// A profile that is there but cannot be read must survive the saves that follow: each
// unreadable file is moved aside under a name that says so, with its time, and the log says
// where it went. The moved file is byte for byte the one that could not be read, so the
// profile can still be recovered from it (here: under the key it was written with).
TEST_F(FilePreferencesStoreTest, UnreadableFilesAreKeptAsideNotReplaced) {
    struct Case {
        const char* name;
        std::function<void()> damage;  // applied after two saves of generations 1 and 2
        std::string_view openKey;      // the key the game starts with afterwards
        std::string_view recoverKey;   // the key that reads the kept files
    };
    auto flipBoth = [this] {
        for (const fs::path& path : {MainPath(), BackupPath()}) {
            std::string bytes = ReadAll(path);
            bytes[bytes.size() / 2] ^= 0x08;
            WriteAll(path, bytes);
        }
    };
    const Case cases[] = {
        {"a flipped bit in both copies", flipBoth, {}, {}},
        {"started with another key", [] {}, "a key set later", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_.path());
        SaveGenerations({1, 2});
        c.damage();
        const std::string mainBytes = ReadAll(MainPath()), backupBytes = ReadAll(BackupPath());

        auto store = Open(c.openKey);
        EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Empty);
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find("kept aside at the next save"), std::string::npos) << log_[0];
        log_.clear();
        // Two saves: the second would have moved the first over the backup.
        test::WriteGeneration(*store, 7);
        ASSERT_TRUE(store->Save());
        ASSERT_TRUE(store->Save());

        const std::vector<fs::path> aside = AsideFiles(folder_.path());
        ASSERT_EQ(aside.size(), 2u);
        EXPECT_TRUE(ReadAll(aside[0]) == mainBytes) << aside[0];
        EXPECT_TRUE(ReadAll(aside[1]) == backupBytes) << aside[1];
        EXPECT_EQ(aside[0].filename().string().rfind("prefs.dat.unreadable-20", 0), 0u) << aside[0];
        EXPECT_EQ(aside[1].filename().string().rfind("prefs.dat.bak.unreadable-20", 0), 0u) << aside[1];
        ASSERT_EQ(log_.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_NE(log_[i].find("kept aside as " + aside[i].string()), std::string::npos) << log_[i];
        EXPECT_EQ(Generation(*Open(c.openKey)), 7);

        if (c.recoverKey == c.openKey) continue;  // a damaged file stays damaged
        fs::rename(aside[0], MainPath());
        EXPECT_EQ(Generation(*Open(c.recoverKey)), 2);
    }
}

// A damaged main file beside a good backup is kept aside as well; the backup is left alone.
TEST_F(FilePreferencesStoreTest, DamagedMainBesideAGoodBackupIsKeptAside) {
    SaveGenerations({1, 2});
    WriteAll(MainPath(), "garbage");
    auto store = Open();
    ASSERT_EQ(Generation(*store), 1);
    ASSERT_TRUE(store->Save());
    const std::vector<fs::path> aside = AsideFiles(folder_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), "garbage");
    EXPECT_EQ(Generation(*Open()), 1);
}

// Files and folders that cannot be opened. Permissions do not hold for root, so these cases
// only run as another user.
TEST_F(FilePreferencesStoreTest, FilesWithoutReadPermissionAreKeptAsideAndAnUnreadableFolderIsNotWritten) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads files of any mode; run as another user to test this";
    SaveGenerations({1, 2});
    const std::string mainBytes = ReadAll(MainPath());
    fs::permissions(MainPath(), fs::perms::none);
    fs::permissions(BackupPath(), fs::perms::none);
    {
        auto store = Open();
        EXPECT_EQ(store->LoadedFrom(), FilePreferencesStore::Source::Empty);
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find("cannot be opened (Permission denied)"), std::string::npos) << log_[0];
        EXPECT_EQ(log_[0].find("is cannot"), std::string::npos) << log_[0];
        test::WriteGeneration(*store, 7);
        ASSERT_TRUE(store->Save());
        ASSERT_TRUE(store->Save());
    }
    std::vector<fs::path> aside = AsideFiles(folder_.path());
    ASSERT_EQ(aside.size(), 2u);
    fs::permissions(aside[0], fs::perms::owner_read);
    EXPECT_TRUE(ReadAll(aside[0]) == mainBytes) << aside[0];
    EXPECT_EQ(Generation(*Open()), 7);

    // A folder that cannot be read at all: nothing is written into it.
    fs::remove_all(folder_.path());
    SaveGenerations({1, 2});
    const std::string before = ReadAll(MainPath());
    fs::permissions(folder_.path(), fs::perms::none);
    {
        auto store = Open();
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find("preferences folder"), std::string::npos) << log_[0];
        log_.clear();
        test::WriteGeneration(*store, 7);
        EXPECT_FALSE(store->Save());
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find("nothing is written"), std::string::npos) << log_[0];
    }
    fs::permissions(folder_.path(), fs::perms::owner_all);
    EXPECT_TRUE(ReadAll(MainPath()) == before);
    EXPECT_TRUE(AsideFiles(folder_.path()).empty());
}

TEST_F(FilePreferencesStoreTest, IntegrityKeyComesFromArgumentThenEnvironmentThenDefault) {
    ::unsetenv(FilePreferencesStore::kIntegrityKeyVariable);
    EXPECT_EQ(FilePreferencesStore::ResolveIntegrityKey(""), FilePreferencesStore::kDefaultIntegrityKey);
    EXPECT_EQ(FilePreferencesStore::ResolveIntegrityKey("given"), "given");
    ::setenv(FilePreferencesStore::kIntegrityKeyVariable, "from environment", 1);
    EXPECT_EQ(FilePreferencesStore::ResolveIntegrityKey(""), "from environment");
    EXPECT_EQ(FilePreferencesStore::ResolveIntegrityKey("given"), "given");

    {
        auto store = Open();  // takes the environment's key
        store->SetInt("1", 5);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(Open("from environment")->GetInt("1"), 5);
    ::unsetenv(FilePreferencesStore::kIntegrityKeyVariable);

    // Under another key the file reads as tampered.
    auto other = Open();
    EXPECT_FALSE(other->HasKey("1"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("bad check"), std::string::npos) << log_[0];
}

TEST_F(FilePreferencesStoreTest, SaveIntoAPathThatIsAFileFailsAndKeepsMemory) {
    const fs::path blocker = folder_.path() / "blocker";
    WriteAll(blocker, "a file where the folder should be");
    for (const fs::path& folder : {blocker, blocker / "sub"}) {
        SCOPED_TRACE(folder.filename().string());
        std::vector<std::string> log;
        FilePreferencesStore store(folder, {}, [&log](const std::string& line) { log.push_back(line); });
        store.SetInt("1", 5);
        log.clear();  // opening may already have reported the unreadable folder
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(store.GetInt("1"), 5);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("preferences save failed"), std::string::npos) << log[0];
    }
    fs::remove(blocker);
    FilePreferencesStore store(blocker / "sub");
    store.SetInt("1", 6);
    EXPECT_TRUE(store.Save());
}

// A full disk (or any refusal) at each file operation of a save in turn: the save reports
// failure, memory keeps the new values, the disk keeps a complete profile, and once the
// disk works again the same store saves.
TEST_F(FilePreferencesStoreTest, FailureAtAnyFileOperationKeepsTheLastGoodProfile) {
    bool completed = false;
    for (int failAt = 0; !completed; ++failAt) {
        SCOPED_TRACE("failing operation " + std::to_string(failAt));
        ASSERT_LT(failAt, 100);
        fs::remove_all(folder_.path());
        SaveGenerations({1, 2});
        auto store = Open();
        test::WriteGeneration(*store, 3);
        int calls = 0;
        std::optional<FilePreferencesStore::FileStep> failedStep;
        store->SetFileStepHook([&](FilePreferencesStore::FileStep step) {
            if (calls++ != failAt) return true;
            failedStep = step;
            return false;
        });
        const bool saved = store->Save();
        completed = !failedStep.has_value();
        EXPECT_EQ(saved, completed);
        EXPECT_EQ(Generation(*store), 3);
        if (!completed) {
            ASSERT_EQ(log_.size(), 1u);
            EXPECT_NE(log_[0].find("preferences save failed"), std::string::npos);
        }
        // Only a failure after the file was renamed into place may leave the new profile on disk.
        const bool renamed = completed || failedStep == FilePreferencesStore::FileStep::SyncFolder;
        EXPECT_EQ(Generation(*Open()), renamed ? 3 : 2);
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

        store->SetFileStepHook({});
        test::WriteGeneration(*store, 4);
        ASSERT_TRUE(store->Save());
        auto after = Open();
        EXPECT_EQ(Generation(*after), 4);
        EXPECT_TRUE(log_.empty());
    }
}

}  // namespace
}  // namespace qv
