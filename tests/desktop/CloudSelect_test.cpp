// The cloud folder's selection screen as a new profile meets it: two copies of one saved game (a
// synchronising tool's conflicted copy beside the main file), and Load restores the row pressed.
// Names and folders too long for a row are shown shortened, whole characters kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Session.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/desktop/CloudFolder.h"
#include "platform/desktop/ServiceScreens.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

std::unique_ptr<Session> StartGame(const std::filesystem::path& saveDir, const std::filesystem::path& cloud) {
    SessionSettings s;
    s.game.dataDir = QV_SOURCE_DATA_DIR;
    s.game.saveDir = saveDir;
    s.game.cloudDir = cloud;
    s.game.playerName = "Ann";
    auto session = std::make_unique<Session>(s);
    std::string why;
    EXPECT_TRUE(session->Start(&why)) << why;
    return session;
}

// A profile's save string holding `gold`, as the game writes it.
std::string SaveStringWithGold(const std::filesystem::path& saveDir, int gold) {
    auto game = StartGame(saveDir, saveDir / "no-cloud");
    game->Step();
    DataManager::Instance()->currentGold = gold;
    std::string text = SaveAndLoad::Instance()->GetSaveString();
    game->Shutdown();
    return text;
}

TEST(CloudSelect, LoadRestoresTheRowPressedWhateverItsPlayTime) {
    test::TempFolder dir;
    const auto cloud = dir.path() / "cloud";
    // The older copy has the longer play time; the list shows the newest first.
    CloudFolder folder(cloud, nullptr);
    ASSERT_TRUE(folder.Write("QuorvidSave", "Ann", SaveStringWithGold(dir.path() / "long", 1111), 9000,
                             "Saved Game at 12/01/2026 10:00:00", 1000));
    std::filesystem::rename(cloud / CloudFolder::FileNameFor("QuorvidSave"),
                            cloud / "QuorvidSave (conflicted copy).qvsave");
    ASSERT_TRUE(folder.Write("QuorvidSave", "Ann", SaveStringWithGold(dir.path() / "short", 2222), 1300,
                             "Saved Game at 12/02/2026 10:00:00", 2000));
    ASSERT_EQ(folder.Copies("QuorvidSave").size(), 2u);

    const struct {
        const char* row;
        int gold;
    } cases[] = {{"Row0", 2222}, {"Row1", 1111}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto save = dir.path() / (std::string("new-") + c.row);
        {
            auto game = StartGame(save, cloud);
            const std::string load = std::string("Canvas/SavedGameSelectScreen/Frame/") + c.row + "/Load";
            for (int i = 0; i < 600 && !game->engine().Find(load); ++i) game->Step();
            ASSERT_NE(game->engine().Find(load), nullptr) << "the selection screen was not offered";
            game->Step();
            std::string why;
            ASSERT_TRUE(game->Click(load, &why)) << why;
            // A restored profile starts the game again in-process (a fresh engine), never a quit.
            ASSERT_EQ(game->starts(), 1);
            for (int i = 0; i < 600 && game->starts() == 1 && !game->quitRequested(); ++i) game->Step();
            ASSERT_EQ(game->starts(), 2) << "a restored profile starts the game again";
            EXPECT_FALSE(game->quitRequested());
            game->Step();
            EXPECT_EQ(DataManager::Instance()->currentGold, c.gold) << "the game started again holds it";
            game->Shutdown();
        }
        auto again = StartGame(save, cloud);
        again->Step();
        EXPECT_EQ(DataManager::Instance()->currentGold, c.gold);
        again->Shutdown();
    }
}

TEST(CloudSelect, LongNamesAndFoldersAreShortenedByWholeCharacters) {
    const struct {
        std::string given, name, folder;
    } cases[] = {
        {"Ann", "Ann", "Ann"},
        {std::string(20, 'a'), std::string(20, 'a'), std::string(20, 'a')},
        {std::string(21, 'a'), std::string(19, 'a') + "…", std::string(21, 'a')},
        // Two-byte letters are never cut in half.
        {"ș" + std::string(30, 'b'), "ș" + std::string(18, 'b') + "…", "ș" + std::string(30, 'b')},
        {"~/" + std::string(60, 'c') + "/saves", "~/" + std::string(17, 'c') + "…",
         "~/" + std::string(14, 'c') + "…" + std::string(25, 'c') + "/saves"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownName(c.given), c.name) << c.given;
        EXPECT_EQ(ShownFolder(c.given), c.folder) << c.given;
    }
}

}  // namespace
}  // namespace qv
