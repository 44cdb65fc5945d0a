// Links planted by whoever can write the save or the cloud folder, under every name the game
// writes there (its temporaries, its probe, its final files, the leaderboard's folder): each
// write goes on or fails with a log line, and the file or folder the link points at is never
// touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "../platform/TempFolder.h"
#include "RunProgram.h"
#include "platform/desktop/CloudFolder.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/FilePreferencesStore.h"

namespace qv::hostile {
namespace {

namespace fs = std::filesystem;

// A writer builds its object, does its writes and drops the object within one call, so the
// reference to `log` held by the log callback never outlives the caller's vector.
struct Writer {
    const char* name;
    // The writer's folder is the save folder for the store and the settings, the cloud folder else.
    std::function<void(const fs::path& folder, std::vector<std::string>& log)> write;
};

// Saves two different values, so the second Save runs in a folder that already holds what the
// first one left, a state a single save never meets.
const Writer kPrefs{"preferences", [](const fs::path& folder, std::vector<std::string>& log) {
                        FilePreferencesStore store(folder, {},
                                                   [&log](const std::string& l) { log.push_back(l); });
                        store.SetInt("gold", 7);
                        store.Save();
                        store.SetInt("gold", 8);
                        store.Save();
                    }};
// Load runs before Save on the same folder, so with the link planted at settings.json it meets a
// name that leads to the victim's text, which is not JSON.
const Writer kSettings{"settings", [](const fs::path& folder, std::vector<std::string>& log) {
                           DesktopSettings s = DesktopSettings::Load(
                               folder, [&log](const std::string& l) { log.push_back(l); });
                           s.Set("playerName", "ana");
                           s.Save([&log](const std::string& l) { log.push_back(l); });
                       }};
// The result of Write is dropped: a refused write and a finished one are equally good here, as
// only the link's target is judged.
const Writer kCloudSave{"cloud save", [](const fs::path& folder, std::vector<std::string>& log) {
                            CloudFolder cloud(folder, [&log](const std::string& l) { log.push_back(l); });
                            cloud.Write("QuorvidSave", "ana", "1%2%", 10, "d", 1);
                        }};
const Writer kCloudProbe{"sign-in probe", [](const fs::path& folder, std::vector<std::string>& log) {
                             CloudFolder cloud(folder, [&log](const std::string& l) { log.push_back(l); });
                             cloud.Usable(nullptr);
                         }};
// The second, higher score is reported when the first has already been through the folder, so
// replacing a score is tried as well as the first write.
const Writer kScore{"score", [](const fs::path& folder, std::vector<std::string>& log) {
                        CloudFolder cloud(folder, [&log](const std::string& l) { log.push_back(l); });
                        cloud.ReportScore("board", "ana", 900);
                        cloud.ReportScore("board", "ana", 1000);
                    }};

// One case: the link's path relative to the writer's folder, which may include a subfolder. The
// writer is held by pointer, so it must be an object that outlives the registered test parameters,
// as the namespace constants above do.
struct Plant {
    const char* link;  // PID stands for this process's id
    const Writer* writer;
    bool toFolder = false;  // the link points at a folder instead of a file
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Plant's namespace;
// without it a failing case would show its parameter as raw bytes.
void PrintTo(const Plant& p, std::ostream* os) { *os << p.writer->name << " with a link at " << p.link; }

class PlantedLinks : public ::testing::TestWithParam<Plant> {};

TEST_P(PlantedLinks, NeverTouchWhatTheyPointAt) {
    const Plant& p = GetParam();
    test::TempFolder dir;
    // The victims sit beside the writer's folder, not in it, so the writer can reach them only
    // through the planted link.
    const fs::path folder = dir.path() / "folder", victims = dir.path() / "victims";
    fs::create_directories(victims / "dir");
    fs::create_directories(folder / "leaderboard-board");
    const std::string kept = "the player's own file\n";
    std::ofstream(victims / "file") << kept;
    std::string link = p.link;
    // In process 4321 the name .probe-PID becomes .probe-4321. The writer runs in this same
    // process, so the id matches.
    if (auto at = link.find("PID"); at != std::string::npos) link.replace(at, 3, std::to_string(::getpid()));
    fs::create_directories((folder / link).parent_path());
    // True only for the plant at leaderboard-board, whose folder was made above. It is still
    // empty, so remove succeeds, and it has to go because create_symlink fails on a name that
    // exists.
    if (fs::is_directory(folder / link)) fs::remove(folder / link);
    fs::create_symlink(p.toFolder ? victims / "dir" : victims / "file", folder / link);

    std::vector<std::string> log;
    p.writer->write(folder, log);

    EXPECT_EQ(ReadText(victims / "file"), kept);
    EXPECT_TRUE(fs::is_empty(victims / "dir"));
    // The listing catches what the two checks above cannot: a new file left beside the victims,
    // such as a temporary made next to the link's target. Only "file" and "dir" may be there.
    std::vector<std::string> inVictims;
    for (const auto& e : fs::directory_iterator(victims)) inVictims.push_back(e.path().filename().string());
    EXPECT_EQ(inVictims.size(), 2u);
}

// GoogleTest accepts only letters, digits and underscores in a case name and needs each to be
// unique: "preferences" with prefs.dat.tmp gives preferences_prefs_dat_tmp.
std::string PlantName(const ::testing::TestParamInfo<Plant>& info) {
    std::string n = std::string(info.param.writer->name) + "_" + info.param.link;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    EveryNameWritten, PlantedLinks,
    ::testing::Values(Plant{"prefs.dat.tmp", &kPrefs}, Plant{"prefs.dat", &kPrefs},
                      Plant{"prefs.dat.bak", &kPrefs}, Plant{"settings.json.tmp", &kSettings},
                      Plant{"settings.json", &kSettings}, Plant{"QuorvidSave.qvsave.tmp", &kCloudSave},
                      Plant{"QuorvidSave.qvsave", &kCloudSave}, Plant{".probe-PID", &kCloudProbe},
                      Plant{"leaderboard-board/ana.score.tmp", &kScore},
                      Plant{"leaderboard-board/ana.score", &kScore},
                      Plant{"leaderboard-board", &kScore, true}),
    PlantName);

// The writes themselves still land where they belong, and a linked leaderboard folder is refused
// with a line that says so.
TEST(PlantedLinksOutcome, WritesLandInTheFolderAndALinkedBoardIsRefused) {
    test::TempFolder dir;
    const fs::path cloud = dir.path() / "cloud", elsewhere = dir.path() / "elsewhere";
    fs::create_directories(cloud);
    fs::create_directories(elsewhere);
    // This link's target does not exist, so a write that followed the link would create it; the
    // check for "victim" below relies on that.
    fs::create_symlink(dir.path() / "victim", cloud / "QuorvidSave.qvsave.tmp");
    std::vector<std::string> log;
    CloudFolder folder(cloud, [&log](const std::string& l) { log.push_back(l); });
    ASSERT_TRUE(folder.Write("QuorvidSave", "ana", "1%2%", 10, "d", 1));
    ASSERT_EQ(folder.Copies("QuorvidSave").size(), 1u);
    EXPECT_FALSE(fs::exists(dir.path() / "victim"));

    // Planted only after the save was checked, so the last log line below comes from the calls on
    // the board.
    fs::create_directory_symlink(elsewhere, cloud / "leaderboard-board");
    EXPECT_FALSE(folder.ReportScore("board", "ana", 900));
    EXPECT_TRUE(folder.Scores("board").empty());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("symbolic link"), std::string::npos) << log.back();
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace qv::hostile
