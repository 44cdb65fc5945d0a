// The bot's career on the real game: the lobby policy between runs, and what a career leaves in
// the profile.
#include <gtest/gtest.h>

#include <numeric>
#include <optional>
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

// A career on the real game: a new profile in a folder of its own, the game started on the shipped
// data with a fixed seed, and the bot's configuration for one player model.
class Career : public ::testing::Test {
  protected:
    // `player` names the model ("" keeps bot.json's default one).
    void Start(uint64_t seed, const std::string& player = "") {
        SessionSettings s;
        s.game.dataDir = QV_SOURCE_DATA_DIR;
        s.game.saveDir = save_.path();
        s.game.seed = seed;
        session_.emplace(s);
        std::string why;
        ASSERT_TRUE(session_->Start(&why)) << why;
        ASSERT_TRUE(BotConfig::Load(QV_SOURCE_DATA_DIR, config_, &why)) << why;
        if (!player.empty()) {
            ASSERT_TRUE(config_.SelectPlayer(player, &why)) << why;
        }
    }
    // Plays `runs` runs of the career; one stats line per run and the summary go to stats_.
    std::vector<CareerRunResult> Play(int runs) {
        Bot bot(*session_, config_);
        return bot.PlayCareer(runs, &stats_, log_);
    }
    // The stats lines written so far.
    std::vector<Json> StatsLines() const {
        std::vector<Json> lines;
        std::istringstream in(stats_.str());
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    Session& session() { return *session_; }

    test::TempFolder save_;
    std::optional<Session> session_;
    BotConfig config_;
    std::ostringstream stats_, log_;
};

// A new player's first runs, played through the lobby, the result screen, the reveals and the
// restart, must make progress a player would see: gold spent on upgrades, boxes opened. The profile
// the career leaves is read back whole by a new start of the application.
TEST_F(Career, AShortCareerMakesProgressThatSurvivesARestart) {
    ASSERT_NO_FATAL_FAILURE(Start(5));
    const auto runs = Play(4);
    ASSERT_EQ(runs.size(), 4u) << log_.str();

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
    GameObject* profile = session().engine().FindPath("DataManager");
    ASSERT_NE(profile, nullptr);
    const Json before = DumpObject(*profile);
    EXPECT_EQ(before["components"][0]["fields"]["upgradeLevel"], Json(levels)) << before.dump();
    std::string why;
    ASSERT_TRUE(session().RestartApp(&why)) << why;
    session().Step();
    profile = session().engine().FindPath("DataManager");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(DumpObject(*profile), before);

    // One line per run and a summary that says how far the career got.
    const std::vector<Json> lines = StatsLines();
    ASSERT_EQ(lines.size(), 5u);
    const Json summary = lines.back()["summary"];
    EXPECT_EQ(summary["runs"], 4);
    EXPECT_EQ(summary["stuck"], false);
    EXPECT_EQ(summary["upgradesBought"], bought);
}

// A player who watches the depot's video offers takes them when a video is ready. The desktop host has one
// for each offer at most every ten minutes of game time, so the gold offer pays its 15000 once in the first
// runs and is refused after that: the career closes the notice and goes on, and what the videos paid
// is counted apart from the rest of the gold.
TEST_F(Career, TheDepotsVideosPayWhenReadyAndAreCountedApart) {
    ASSERT_NO_FATAL_FAILURE(Start(1, "casual-videos"));
    ASSERT_TRUE(config_.model.watchesDepotVideos);
    const auto runs = Play(6);
    ASSERT_EQ(runs.size(), 6u) << log_.str();
    double seconds = 0;
    int goldVideos = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CareerRunResult& r = runs[i];
        EXPECT_EQ(r.run.ended, RunEnd::GameOver) << "run " << i + 1 << "\n" << log_.str();
        EXPECT_GE(r.videoGold, 0) << "run " << i + 1;
        EXPECT_LE(r.videoGold, r.goldEarned + 1e-6) << "run " << i + 1;
        goldVideos += r.videoGold >= 15000 ? 1 : 0;
        seconds += r.run.seconds;
    }
    ASSERT_LT(seconds, 600) << "the six runs must fit in one fill interval for this check";
    EXPECT_EQ(goldVideos, 1);
    // Back in the lobby with nothing left over it.
    EXPECT_FALSE(session().engine().FindPath("Canvas/AdsErrorPanel") &&
                 session().engine().FindPath("Canvas/AdsErrorPanel")->activeInHierarchy());
}

// A career is played in sittings a day apart: the game is quit after a sitting and started again the
// next day on the same profile. The time away reaches the game's clock, so each sitting opens with
// the depot's timed box ready, and a player who watches the depot's videos watches no more of them
// in a sitting than the model says, though the host has more ready.
TEST_F(Career, SittingsADayApartQuitTheGameAndBringTheTimedBoxBack) {
    ASSERT_NO_FATAL_FAILURE(Start(1, "casual-videos"));
    config_.career.sittingMinutes = 1;  // every run ends its sitting
    config_.career.hoursBetweenSittings = 24;
    config_.model.depotVideosPerSitting = 1;
    const auto runs = Play(4);
    ASSERT_EQ(runs.size(), 4u) << log_.str();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const CareerRunResult& r = runs[i];
        EXPECT_EQ(r.run.ended, RunEnd::GameOver) << "run " << i + 1 << "\n" << log_.str();
        EXPECT_EQ(r.sitting, static_cast<int>(i) + 1);
        // One video offer, never both (none before the first run); and the timed box, ready again
        // after a day away (in one sitting it would come back only after its half hour).
        EXPECT_EQ(r.depotVideos, i == 0 ? 0 : 1) << "run " << i + 1;
        if (i > 0) {
            EXPECT_GE(r.supplyTaken - r.depotVideos, 1) << "run " << i + 1;
        }
        // The profile outlives the quit: the next sitting finds the gold the last one left.
        if (i > 0) {
            EXPECT_NEAR(r.goldBefore, runs[i - 1].goldAfter, 1e-6) << "run " << i + 1;
        }
    }
    EXPECT_EQ(StatsLines().back()["summary"]["sittings"], 4);
    EXPECT_EQ(session().starts(), 4);
}

}  // namespace
}  // namespace qv
