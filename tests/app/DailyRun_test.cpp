// The daily run on the real game: one world a date whatever the player owns, one counted attempt a
// day posted to the day's board with its track, a ghost that races beside the next run and touches
// nothing, and a board that takes only scores made from its date's world.
#include "run/DailyRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Bot.h"
#include "app/Session.h"
#include "persistence/DataManager.h"
#include "platform/desktop/CloudFolder.h"
#include "platform/services/DailyBoard.h"
#include "platform/services/GameServices.h"
#include "run/GameManager.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

// Headless sessions start on 2026-01-01, so that is the day a headless daily run counts on.
constexpr const char* kHeadlessToday = "2026-01-01";

struct DailyClient {
    explicit DailyClient(uint64_t seed) {
        SessionSettings s;
        s.game.dataDir = QV_SOURCE_DATA_DIR;
        s.game.saveDir = save.path();
        s.game.seed = seed;
        session = std::make_unique<Session>(s);
        std::string why;
        started = session->Start(&why);
        EXPECT_TRUE(started) << why;
        EXPECT_TRUE(BotConfig::Load(QV_SOURCE_DATA_DIR, config, &why)) << why;
        // A player past the first-run tutorial, so a daily run starts at once.
        if (DataManager* p = profile()) p->tutorial = {true, true};
    }
    // A test that stops half-way must not leave a daily run armed or active for the next one.
    ~DailyClient() {
        DailyRun::forcedDate.clear(), DailyRun::replayDate.clear();
        DailyRun::armed = DailyRun::active = DailyRun::counted = false;
    }
    DataManager* profile() { return DataManager::Instance(); }
    // Every run from the next scene load on is `date`'s daily run.
    void PlayDaily(const std::string& date) {
        DailyRun::forcedDate = date;
        session->engine().LoadScene(1);
        session->Step();
    }
    BotRunResult PlayOne() {
        Bot bot(*session, config);
        std::ostringstream log;
        auto runs = bot.Play(1, nullptr, log);
        EXPECT_EQ(runs.size(), 1u) << log.str();
        // On to the result screen, where the run is posted.
        for (int i = 0; i < 180; ++i) session->Step();
        return runs.empty() ? BotRunResult{} : runs.front();
    }
    // The result screen's restart, as the player presses it: back to a new daily scene.
    void Restart() {
        GameObject* gm = session->engine().Find("GameManager");
        ASSERT_NE(gm, nullptr);
        gm->GetComponent<GameManager>()->RestartGame();
        session->Step();
        session->Step();
    }
    DailyRun* daily() {
        GameObject* d = session->engine().Find("DailyRun");
        return d ? d->GetComponent<DailyRun>() : nullptr;
    }
    std::filesystem::path board(const std::string& date) {
        return save.path() / "cloud" / ("leaderboard-" + daily::BoardId(date));
    }
    test::TempFolder save;
    std::unique_ptr<Session> session;
    BotConfig config;
    bool started = false;
};

void ExpectSameRun(const BotRunResult& a, const BotRunResult& b, const std::string& what) {
    EXPECT_EQ(a.ended, RunEnd::GameOver) << what;
    EXPECT_EQ(a.values["distance"], b.values["distance"]) << what;
    EXPECT_EQ(a.values["gold"], b.values["gold"]) << what;
    EXPECT_EQ(a.frames, b.frames) << what;
    EXPECT_EQ(a.cards, b.cards) << what;
}

// A new player and one with every upgrade, a hat, consumables and three gates behind them, each
// with a different seed of their own, meet the same world on the same date and play it alike.
// (One game lives in a process at a time: the clients play one after the other.)
TEST(DailyRun, EveryPlayerMeetsTheSameWorldOnADate) {
    BotRunResult a, b, c;
    {
        DailyClient fresh(3);
        ASSERT_TRUE(fresh.started);
        fresh.PlayDaily("2026-03-14");
        a = fresh.PlayOne();
    }
    {
        DailyClient rich(77);
        ASSERT_TRUE(rich.started);
        DataManager* p = rich.profile();
        ASSERT_NE(p, nullptr);
        p->upgradeLevel.fill(8);
        p->getNormalHat[10] = true;
        p->wearHatNumber = 10;
        p->consumableItem.fill(3);
        p->gateLevel = 3;
        p->currentGold = 5000;
        rich.PlayDaily("2026-03-14");
        // The standard loadout: no upgrade, hat or consumable reaches the run.
        GameObject* gm = rich.session->engine().Find("GameManager");
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->GetComponent<GameManager>()->maxHealth,
                  gm->GetComponent<GameManager>()->basicMaxHealth);
        b = rich.PlayOne();
        EXPECT_EQ(p->consumableItem, (std::array<int, 5>{3, 3, 3, 3, 3}));
        EXPECT_EQ(p->wearHatNumber, 10);
        // Gold follows the normal rules.
        EXPECT_GT(p->currentGold, 5000);
    }
    ExpectSameRun(a, b, "two players on 2026-03-14");
    {
        // The lobby's button, in a replay told the day (as the server replays a posted run).
        DailyClient fromLobby(11);
        ASSERT_TRUE(fromLobby.started);
        DailyRun::replayDate = "2026-03-14";
        fromLobby.session->engine().LoadScene(1);  // the lobby
        fromLobby.session->Step();
        ASSERT_NE(fromLobby.daily(), nullptr);
        EXPECT_FALSE(DailyRun::active);
        fromLobby.daily()->ClickDailyRunButton();
        fromLobby.session->Step();
        const BotRunResult d = fromLobby.PlayOne();
        DailyRun::replayDate.clear();
        ExpectSameRun(a, d, "the lobby's daily run of 2026-03-14");
    }
    {
        DailyClient nextDay(3);
        nextDay.PlayDaily("2026-03-15");
        c = nextDay.PlayOne();
    }
    EXPECT_TRUE(c.frames != a.frames || c.values["distance"] != a.values["distance"])
        << "2026-03-15 played like 2026-03-14";
}

// The day's first run is posted with its track; the next is practice, posted nowhere, and races
// the first as a ghost. The ghost changes nothing of the run: without its track the same run
// comes out the same.
TEST(DailyRun, TheFirstRunOfTheDayIsPostedAndItsGhostRacesTheNextWithoutTouchingIt) {
    BotRunResult first, practice, practiceWithout;
    {
        DailyClient client(5);
        ASSERT_TRUE(client.started);
        client.PlayDaily(kHeadlessToday);
        ASSERT_NE(client.daily(), nullptr);
        EXPECT_TRUE(DailyRun::counted);
        first = client.PlayOne();
        CloudFolder folder(client.save.path() / "cloud", nullptr);
        const auto scores = folder.Scores(daily::BoardId(kHeadlessToday));
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].score, std::llround(first.values["distance"].get<double>()));
        const auto track = folder.ReadTrack(daily::BoardId(kHeadlessToday), scores[0].player);
        ASSERT_TRUE(track.has_value());
        EXPECT_GT(track->size(), 60u * 30);

        client.Restart();
        practice = client.PlayOne();
        EXPECT_FALSE(DailyRun::counted);
        EXPECT_EQ(client.daily()->ghostFrames_, static_cast<int>(track->size()));
        EXPECT_GT(client.daily()->ghostShownFrames_, 60 * 10);
        // Practice is not posted: the board still holds the first run.
        EXPECT_EQ(folder.Scores(daily::BoardId(kHeadlessToday)).at(0).score, scores[0].score);
    }
    {
        // The same two runs, but the first one's track is gone before the second: no ghost.
        DailyClient client(5);
        ASSERT_TRUE(client.started);
        client.PlayDaily(kHeadlessToday);
        ExpectSameRun(client.PlayOne(), first, "the counted run");
        for (const auto& f : std::filesystem::directory_iterator(client.board(kHeadlessToday)))
            if (f.path().extension() == ".track") std::filesystem::remove(f.path());
        client.Restart();
        practiceWithout = client.PlayOne();
        EXPECT_EQ(client.daily()->ghostShownFrames_, 0);
    }
    ExpectSameRun(practice, practiceWithout, "the practice run, with and without a ghost");
}

// The folder's board takes a daily score only with its own date's seed, keeps the track of each
// player's best, and gives no ghost from a damaged track.
TEST(DailyRun, ADaysBoardTakesOnlyScoresFromThatDaysWorld) {
    DailyClient client(1);
    ASSERT_TRUE(client.started);
    GameServices* services = client.session->engine().service<GameServices>();
    ASSERT_NE(services, nullptr);
    for (int i = 0; i < 10 && !services->IsAuthenticated(); ++i) client.session->Step();
    ASSERT_TRUE(services->IsAuthenticated());
    auto post = [&](const std::string& date, uint64_t seed, int64_t score) {
        DailyScore s{date, seed, score, std::vector<float>(600, 1.25f)};
        int answer = -1;
        services->ReportDailyScore(s, [&answer](bool ok) { answer = ok ? 1 : 0; });
        for (int i = 0; i < 5 && answer < 0; ++i) client.session->Step();
        return answer;
    };
    EXPECT_EQ(post("2026-05-01", daily::SeedFor("2026-05-02"), 900), 0) << "another date's seed";
    EXPECT_EQ(post("2026-05-32", daily::SeedFor("2026-05-32"), 900), 0) << "no date";
    EXPECT_FALSE(std::filesystem::exists(client.board("2026-05-01")));
    EXPECT_EQ(post("2026-05-01", daily::SeedFor("2026-05-01"), 700), 1);

    auto fetch = [&](GhostChoice choice) {
        int found = -1;
        std::vector<float> got;
        services->FetchGhostTrack("2026-05-01", choice, [&](bool ok, std::vector<float> t) {
            found = ok ? 1 : 0;
            got = std::move(t);
        });
        for (int i = 0; i < 5 && found < 0; ++i) client.session->Step();
        EXPECT_GE(found, 0) << "no answer";
        return std::pair{found == 1, got};
    };
    auto [found, got] = fetch(GhostChoice::BestOfDay);
    ASSERT_TRUE(found);
    ASSERT_EQ(got.size(), 600u);
    EXPECT_FLOAT_EQ(got[0], 1.25f);
    EXPECT_TRUE(fetch(GhostChoice::Own).first);

    for (const auto& f : std::filesystem::directory_iterator(client.board("2026-05-01")))
        if (f.path().extension() == ".track")
            std::ofstream(f.path()) << "quorvid-track 1 600\n1 2 nonsense\n";
    EXPECT_FALSE(fetch(GhostChoice::BestOfDay).first);
}

}  // namespace
}  // namespace qv
