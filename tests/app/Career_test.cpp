// The bot's career on the real game: the lobby policy between runs, and what a career leaves in
// the profile.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>

#include "app/Bot.h"
#include "app/Session.h"
#include "app/StateDump.h"
#include "platform/core/Engine.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

TEST(CareerPolicy, BuysTheCheapestWorthwhileRowItCanAfford) {
    const std::vector<double> worth{3, 1, 2, 0};
    struct Case {
        const char* what;
        std::vector<UpgradeOffer> rows;
        double gold;
        int expected;
    };
    const UpgradeOffer open100{100, 0, 10, false};
    const std::vector<Case> cases{
        {"lowest price per worth wins",
         {{300, 0, 10, false}, {90, 0, 10, false}, {100, 0, 10, false}, open100},
         1000,
         2},
        {"a tie goes to the first row",
         {{300, 0, 10, false}, {100, 0, 10, false}, {200, 0, 10, false}, open100},
         1000,
         0},
        {"too dear for the gold",
         {{300, 0, 10, false}, {150, 0, 10, false}, {250, 0, 10, false}, open100},
         200,
         1},
        {"locked rows are passed over",
         {{100, 0, 10, true}, {150, 0, 10, false}, {100, 0, 10, true}, open100},
         1000,
         1},
        {"rows at their maximum are passed over",
         {{100, 10, 10, false}, {500, 0, 10, false}, {100, 3, 3, false}, open100},
         1000,
         1},
        {"a row worth 0 is never bought",
         {{900, 0, 10, false}, {900, 0, 10, false}, {900, 0, 10, false}, {1, 0, 10, false}},
         100,
         -1},
        {"nothing affordable",
         {{300, 0, 10, false}, {300, 0, 10, false}, {300, 0, 10, false}, open100},
         299,
         -1},
        {"a price the shop did not give",
         {{-1, 0, 10, false}, {-1, 0, 10, false}, {-1, 0, 10, false}, open100},
         1000,
         -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseUpgrade(c.rows, worth, c.gold), c.expected) << c.what;
}

// A new player buys whatever costs least, whatever it is worth, but never a row worth nothing.
TEST(CareerPolicy, TheCheapestPolicyBuysTheLowestPrice) {
    const std::vector<double> worth{3, 1, 2, 0};
    struct Case {
        const char* what;
        std::vector<UpgradeOffer> rows;
        double gold;
        int expected;
    } cases[] = {
        {"the lowest price though its worth is low",
         {{300, 0, 10, false}, {90, 0, 10, false}, {100, 0, 10, false}, {10, 0, 10, false}},
         1000,
         1},
        {"a locked cheap row is passed over",
         {{300, 0, 10, false}, {90, 0, 10, true}, {100, 0, 10, false}, {10, 0, 10, false}},
         1000,
         2},
        {"nothing affordable",
         {{300, 0, 10, false}, {300, 0, 10, false}, {300, 0, 10, false}, {1, 0, 1, false}},
         200,
         -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseUpgrade(c.rows, worth, c.gold, ShopPolicy::Cheapest), c.expected) << c.what;
}

// A new player's first runs, played through the lobby, the result screen, the reveals and the
// restart, must make progress a player would see: gold spent on upgrades, boxes opened. The profile
// the career leaves is read back whole by a new start of the application.
TEST(Career, AShortCareerMakesProgressThatSurvivesARestart) {
    test::TempFolder save;
    SessionSettings s;
    s.game.dataDir = QV_SOURCE_DATA_DIR;
    s.game.saveDir = save.path();
    s.game.seed = 5;
    Session session(s);
    std::string why;
    ASSERT_TRUE(session.Start(&why)) << why;
    BotConfig config;
    ASSERT_TRUE(BotConfig::Load(QV_SOURCE_DATA_DIR, config, &why)) << why;
    Bot bot(session, config);
    std::ostringstream stats, log;
    const auto runs = bot.PlayCareer(4, &stats, log);
    ASSERT_EQ(runs.size(), 4u) << log.str();

    double spent = 0;
    int bought = 0, boxes = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CareerRunResult& r = runs[i];
        EXPECT_EQ(r.run.ended, RunEnd::GameOver) << "run " << i + 1;
        EXPECT_GT(r.run.values.value("distance", 0.0), 0) << "run " << i + 1;
        spent += r.goldSpent;
        bought += static_cast<int>(r.upgradesBought.size());
        boxes += r.boxesOpened;
        // The gold adds up: what the lobby found, less what it spent, plus what the run brought.
        EXPECT_NEAR(r.goldAfter, r.goldBefore - r.goldSpent + r.goldEarned, 1e-6);
        EXPECT_GE(r.goldSpent, 0);
        if (i > 0) {
            EXPECT_NEAR(r.goldBefore, runs[i - 1].goldAfter, 1e-6) << "run " << i + 1;
        }
    }
    EXPECT_GT(spent, 0);
    EXPECT_GE(bought, 1);
    EXPECT_GE(boxes, 1);
    const auto& levels = runs.back().upgradeLevels;
    EXPECT_EQ(std::accumulate(levels.begin(), levels.end(), 0), bought);
    EXPECT_GE(runs.back().hatsOwned, 1);

    // Back in the lobby after the last restart; a new start of the application finds the same profile.
    GameObject* profile = session.engine().FindPath("DataManager");
    ASSERT_NE(profile, nullptr);
    const Json before = DumpObject(*profile);
    EXPECT_EQ(before["components"][0]["fields"]["upgradeLevel"], Json(levels)) << before.dump();
    ASSERT_TRUE(session.RestartApp(&why)) << why;
    session.Step();
    profile = session.engine().FindPath("DataManager");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(DumpObject(*profile), before);

    // One line per run and a summary that says how far the career got.
    std::istringstream lines(stats.str());
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line)) {
        last = line;
        ++count;
    }
    EXPECT_EQ(count, 5);
    const Json summary = Json::parse(last)["summary"];
    EXPECT_EQ(summary["runs"], 4);
    EXPECT_EQ(summary["stuck"], false);
    EXPECT_EQ(summary["upgradesBought"], bought);
}

// A player who watches the depot's video offers takes them when a video is ready. The desktop host has one
// for each offer at most every ten minutes of game time, so the gold offer pays its 15000 once in the first
// runs and is refused after that: the career closes the notice and goes on, and what the videos paid
// is counted apart from the rest of the gold.
TEST(Career, TheDepotsVideosPayWhenReadyAndAreCountedApart) {
    test::TempFolder save;
    SessionSettings s;
    s.game.dataDir = QV_SOURCE_DATA_DIR;
    s.game.saveDir = save.path();
    s.game.seed = 1;
    Session session(s);
    std::string why;
    ASSERT_TRUE(session.Start(&why)) << why;
    BotConfig config;
    ASSERT_TRUE(BotConfig::Load(QV_SOURCE_DATA_DIR, config, &why)) << why;
    ASSERT_TRUE(config.SelectPlayer("casual-videos", &why)) << why;
    ASSERT_TRUE(config.model.watchesDepotVideos);
    Bot bot(session, config);
    std::ostringstream stats, log;
    const auto runs = bot.PlayCareer(6, &stats, log);
    ASSERT_EQ(runs.size(), 6u) << log.str();
    double seconds = 0;
    int goldVideos = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CareerRunResult& r = runs[i];
        EXPECT_EQ(r.run.ended, RunEnd::GameOver) << "run " << i + 1 << "\n" << log.str();
        EXPECT_GE(r.videoGold, 0) << "run " << i + 1;
        EXPECT_LE(r.videoGold, r.goldEarned + 1e-6) << "run " << i + 1;
        goldVideos += r.videoGold >= 15000 ? 1 : 0;
        seconds += r.run.seconds;
    }
    ASSERT_LT(seconds, 600) << "the six runs must fit in one fill interval for this check";
    EXPECT_EQ(goldVideos, 1);
    // Back in the lobby with nothing left over it.
    EXPECT_FALSE(session.engine().FindPath("Canvas/AdsErrorPanel") &&
                 session.engine().FindPath("Canvas/AdsErrorPanel")->activeInHierarchy());
}

}  // namespace
}  // namespace qv
