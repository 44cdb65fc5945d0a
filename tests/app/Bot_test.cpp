#include "app/Bot.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "DriverTestSupport.h"

namespace qv::drivertest {
namespace {

// By default a thing comes towards the player, moving left at 8 units per second, with a radius of
// 0.4.
BotThing Thing(BotThing::Kind kind, float x, float y, float vx = -8, float vy = 0, float radius = 0.4f) {
    BotThing t;
    t.kind = kind;
    t.position = {x, y};
    t.velocity = {vx, vy};
    t.radius = radius;
    return t;
}
constexpr auto kFood = BotThing::Kind::Food;
constexpr auto kHazard = BotThing::Kind::Hazard;
constexpr auto kShot = BotThing::Kind::Shot;

// One row of the table: what the bot sees, and which parts of its decision are checked.
struct Situation {
    const char* name;
    float playerY;
    bool puffReady;
    std::vector<BotThing> things;
    // Expectations; NAN where the case does not care.
    int hold;        // 1 hold, 0 release, -1 either
    int puff;        // 1 or 0
    float awayFrom;  // the target keeps clear of this height, or NAN
    float near;      // the target touches a thing at this height, or NAN
};

class BotDecisions : public ::testing::TestWithParam<Situation> {};

TEST_P(BotDecisions, SteersLikeAPlayer) {
    const Situation& s = GetParam();
    BotView v;
    v.hasPlayer = true;
    // The player stands at x = -5 in every row. A thing at x = 0 moving at -8 therefore reaches
    // the player's centre after 5 / 8, about 0.6 s.
    v.player = {-5, s.playerY};
    v.playerRadius = 0.45f;
    v.puffReady = s.puffReady;
    v.things = s.things;
    BotDecision d = DecideBotMove(v);
    if (s.hold >= 0) {
        EXPECT_EQ(d.hold, s.hold == 1) << d.reason;
    }
    EXPECT_EQ(d.puff, s.puff == 1) << d.reason;
    if (!std::isnan(s.awayFrom)) {
        // 0.4 and 0.45 are the radii of thing and player, so centres 0.85 apart just touch. For a
        // hazard at height 2 the target must lie below 1.15 or above 2.85.
        EXPECT_GT(std::fabs(d.targetY - s.awayFrom), 0.4f + 0.45f) << d.reason;
    }
    if (!std::isnan(s.near)) {
        EXPECT_NEAR(d.targetY, s.near, 0.4f + 0.45f) << d.reason;  // close enough to touch
    }
}

// 0 is a real height in this table, so "not checked" needs a value that cannot be a height. NaN is
// unequal even to itself, which is why the test asks std::isnan.
const float kNone = NAN;

// Some rows rest on timing. Food at (-2, 2) is 3 units ahead and arrives in under 0.4 s, so just
// the direction is checked. The hazard at x = 25 needs 3.75 s and must not keep the bot from
// nearer food. The shot at x = -4.1 is 0.9 away, with radii of 0.85 together, so a puff is the way
// out, if one is ready. The hazard at x = -1 leaves half a second, enough to dodge and keep the
// puff.
INSTANTIATE_TEST_SUITE_P(
    Table, BotDecisions,
    ::testing::Values(
        Situation{"FoodAboveRises", 0, false, {Thing(kFood, 5, 2)}, 1, 0, kNone, 2},
        Situation{"FoodBelowSinks", 1, false, {Thing(kFood, 5, -2)}, 0, 0, kNone, -2},
        Situation{"HazardAheadIsDodged", 0, false, {Thing(kHazard, 0, 0)}, -1, 0, 0, kNone},
        Situation{"FoodOutOfReachStillPullsThatWay", 0, false, {Thing(kFood, -2, 2)}, 1, 0, kNone, kNone},
        Situation{"FoodNextToAHazardIsLeft",
                  0,
                  false,
                  {Thing(kHazard, -2, 2), Thing(kFood, -2, 2.2f)},
                  -1,
                  0,
                  2,
                  kNone},
        Situation{"FoodBehindIsIgnored", 0, false, {Thing(kFood, -9, 2)}, -1, 0, kNone, 0},
        Situation{"FarHazardIsIgnoredForNow",
                  0,
                  false,
                  {Thing(kHazard, 25, 0), Thing(kFood, 5, 1.5f)},
                  1,
                  0,
                  kNone,
                  1.5f},
        Situation{"ImminentShotWithPuffPuffs", 0, true, {Thing(kShot, -4.1f, 0, -12)}, -1, 1, kNone, kNone},
        Situation{
            "ImminentShotWithoutPuffDoesNot", 0, false, {Thing(kShot, -4.1f, 0, -12)}, -1, 0, kNone, kNone},
        Situation{"ShotFlyingAwayIsIgnored", 0, true, {Thing(kShot, -3.5f, 0, 12)}, -1, 0, kNone, 0},
        Situation{"DodgeableHitNeedsNoPuff", 0, true, {Thing(kHazard, -1, 0)}, -1, 0, 0, kNone},
        Situation{"BandTopHazardPushesDown", 3.0f, false, {Thing(kHazard, -2.5f, 3.0f)}, 0, 0, 3.0f, kNone}),
    [](const auto& test) { return std::string(test.param.name); });

// A default view has no player, and the decision must then be neutral and name its reason.
TEST(BotDecisions, NoPlayerNoInput) {
    BotDecision d = DecideBotMove(BotView{});
    EXPECT_FALSE(d.hold);
    EXPECT_FALSE(d.puff);
    EXPECT_EQ(d.reason, "no player");
}

BotConfig RunnerConfig() {
    BotConfig c;
    std::string why;
    // A failed load is reported with its reason, but the test goes on with whatever the
    // configuration then holds.
    EXPECT_TRUE(BotConfig::Load(Fixture("driver-runner"), c, &why)) << why;
    return c;
}

TEST(Bot, PlaysARunAndReportsItsNumbersAndWhatIsMissing) {
    SessionFixture f("driver-runner", 7);
    Bot bot(*f.session, RunnerConfig());
    std::ostringstream stats, log;
    auto results = bot.Play(1, &stats, log);
    ASSERT_EQ(results.size(), 1u);
    // The statistics are one JSON object per line: first the run, then the summary.
    std::istringstream lines(stats.str());
    std::string runLine, summaryLine;
    std::getline(lines, runLine);
    std::getline(lines, summaryLine);
    Json run = Json::parse(runLine);
    EXPECT_EQ(run["run"], 1);
    // Both endings are accepted, since the test is about the report and not about how well the bot
    // plays.
    EXPECT_TRUE(run["ended"] == "game over" || run["ended"] == "run time limit") << runLine;
    EXPECT_GT(run["distance"].get<double>(), 0);
    EXPECT_TRUE(run["gold"].is_number());
    EXPECT_TRUE(run["level"].is_number());
    EXPECT_GT(run["time"].get<double>(), 0);
    // A value that cannot be read is reported as null and also listed under "missing" with the
    // cause, so it cannot be mistaken for a real 0.
    EXPECT_TRUE(run["gateLevel"].is_null());
    ASSERT_TRUE(run.contains("missing"));
    EXPECT_EQ(run["missing"][0], "gateLevel (no object \"DataManager\")");
    Json summary = Json::parse(summaryLine)["summary"];
    EXPECT_EQ(summary["runs"], 1);
    // With a single run the maximum is that run's own value.
    EXPECT_EQ(summary["max"]["distance"], run["distance"]);
    EXPECT_EQ(summary["digest"].get<std::string>().size(), 16u);
    // The engine's counts at the run's start and end, and their range over the runs.
    EXPECT_GT(run["liveObjects"]["start"].get<int>(), 0);
    EXPECT_GT(run["liveObjects"]["end"].get<int>(), 0);
    EXPECT_TRUE(run["routines"]["start"].is_number());
    // The summary gives a pair of lowest and highest; one run makes both the same.
    EXPECT_EQ(summary["liveObjects"]["start"],
              Json::array({run["liveObjects"]["start"], run["liveObjects"]["start"]}));
}

// The bot must do better than a player who never touches the screen, on the same world.
TEST(Bot, OutlastsAnIdlePlayer) {
    // Both sessions use seed 11, so the idle and the played run meet the same world and their
    // distances can be compared.
    SessionFixture idle("driver-runner", 11);
    ASSERT_EQ(idle.Run("wait-until 120 GameManager RunnerManager.gameOver == true\n"), 0) << idle.err.str();
    float idleDistance =
        idle.session->engine().FindPath("GameManager")->GetComponent<RunnerManager>()->distance;

    SessionFixture played("driver-runner", 11);
    Bot bot(*played.session, RunnerConfig());
    std::ostringstream log;
    auto results = bot.Play(1, nullptr, log);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GT(results[0].values["distance"].get<double>(), 2 * idleDistance);
    EXPECT_GT(results[0].values["gold"].get<double>(), 0);
}

// A run whose manager is gone (its scene unloaded, or a scene that failed to load) can never reach
// game over: the bot says so at once instead of waiting out the run time limit.
TEST(Bot, StopsWhenTheRunManagerIsGone) {
    SessionFixture f("driver-runner", 7);
    BotConfig c = RunnerConfig();
    c.runManagerPath = "Elsewhere";
    c.maxRunSeconds = 600;
    Bot bot(*f.session, c);
    std::ostringstream log;
    auto results = bot.Play(3, nullptr, log);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ended, RunEnd::RunManagerGone);
    EXPECT_LT(results[0].seconds, 1.0);
    EXPECT_NE(log.str().find("bot: the run manager Elsewhere is gone during run 1"), std::string::npos)
        << log.str();
}

TEST(Bot, SaysSoWhenNoRunStarts) {
    SessionFixture f("driver-probe");
    BotConfig c;
    c.runManagerType = "AbsentManager";  // a run manager the probe data does not have
    c.startTimeoutSeconds = 0.5;
    Bot bot(*f.session, c);
    std::ostringstream stats, log;
    auto results = bot.Play(3, &stats, log);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].ended, RunEnd::NoStart);
    EXPECT_NE(log.str().find("bot: no run started within 0.5 s; missing AbsentManager.gameStart (no "
                             "component type AbsentManager)"),
              std::string::npos)
        << log.str();
    EXPECT_NE(results[0].Summary().find("ended by no start"), std::string::npos);
}

TEST(BotDecisions, TakesThePreferredCardAndTheLeftmostOnATie) {
    const std::vector<double> preference = {1, 5, 3, 5};
    struct Case {
        std::vector<int> shown;
        int pick;
    } cases[] = {
        {{0, 2, 1}, 2},  // the highest weight wins wherever it stands
        {{3, 1, 0}, 0},  // equal weights: the leftmost
        {{0, 9, 2}, 2},  // a card the list does not name counts 0
        {{9, 8}, 0},     // none named: the leftmost
        {{2}, 0},       {{}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBotCard(c.shown, preference), c.pick) << ::testing::PrintToString(c.shown);
    // Each time a card was taken in the run its worth shrinks, so the player spreads over its cards:
    // weights 5 and 3 against 5 × 0.5 = 2.5 once card 1 was taken, against 1.25 after twice.
    struct Repeat {
        std::vector<int> shown, taken;
        int pick;
    } repeats[] = {
        {{1, 2}, {}, 0},            // nothing taken yet: the preference alone
        {{1, 2}, {1}, 1},           // 2.5 < 3
        {{1, 2}, {2, 2}, 0},        // 5 > 0.75
        {{2, 1, 0}, {1, 1, 2}, 0},  // 1.5 > 1.25 and 1
        {{1, 3}, {3}, 0},           // the count is per card
    };
    for (const Repeat& c : repeats)
        EXPECT_EQ(ChooseBotCard(c.shown, preference, CardPolicy::Preferred, c.taken, 0.5), c.pick)
            << ::testing::PrintToString(c.shown) << " after " << ::testing::PrintToString(c.taken);
    // A first-time player takes the first card offered, whatever it took before.
    EXPECT_EQ(ChooseBotCard({0, 2, 1}, preference, CardPolicy::First), 0);
    EXPECT_EQ(ChooseBotCard({2, 1}, preference, CardPolicy::First, {2, 2}, 0.5), 0);
    EXPECT_EQ(ChooseBotCard({}, preference, CardPolicy::First), -1);
}

// The hands of a player model, frame by frame, on a creature at rest with food above.
BotView StillView(bool held) {
    BotView v;
    v.hasPlayer = true;
    v.held = held;
    return v;
}
BotDecision Decided(bool hold, bool puff = false, float targetY = 0) {
    BotDecision d;
    d.hold = hold;
    d.puff = puff;
    d.targetY = targetY;
    return d;
}

TEST(BotHands, ActLateByTheReactionDelay) {
    for (int delay : {0, 1, 5, 18}) {
        PlayerModel m;
        m.reactionFrames = delay;
        BotHands hands(m, 3, 1.0 / 60);
        // Release for 30 frames, then one frame's wish to hold, then release again.
        std::vector<bool> acted;
        for (int f = 0; f < 60; ++f) acted.push_back(hands.Act(StillView(false), Decided(f == 30)).hold);
        for (int f = 0; f < 60; ++f)
            EXPECT_EQ(acted[f], f == 30 + delay) << "delay " << delay << " frame " << f;
    }
}

TEST(BotHands, WithoutNoiseTheyDoWhatWasDecided) {
    BotHands hands(PlayerModel{}, 9, 1.0 / 60);
    for (int f = 0; f < 200; ++f) {
        const BotDecision seen = Decided(f % 7 < 3, f % 11 == 0, 1.5f);
        const BotDecision d = hands.Act(StillView(f % 2 == 0), seen);
        EXPECT_EQ(d.hold, seen.hold);
        EXPECT_EQ(d.puff, seen.puff);
    }
}

// Aim noise makes the hands steer wrong now and then, each misjudgement lasting a while, the same
// way for the same seed; a forgetful player leaves out about the share of puffs asked.
TEST(BotHands, NoiseAndForgottenPuffsFollowTheModelAndTheSeed) {
    PlayerModel m;
    m.aimNoise = 1.0f;
    m.aimNoiseSeconds = 0.5f;
    m.puffUse = 0.25f;
    auto play = [&](uint64_t seed, int& wrong, int& changes, int& puffs) {
        BotHands hands(m, seed, 1.0 / 60);
        std::vector<bool> holds;
        wrong = changes = puffs = 0;
        bool last = false;
        for (int f = 0; f < 6000; ++f) {
            // The creature sits 0.5 below its target: the plain rule always holds.
            BotView v = StillView(last);
            v.player.y = -0.5f;
            // Calls for the puff come one frame in every two seconds.
            const BotDecision d = hands.Act(v, Decided(true, f % 120 == 0, 0));
            wrong += d.hold ? 0 : 1;
            changes += d.hold != last ? 1 : 0;
            puffs += d.puff ? 1 : 0;
            last = d.hold;
            holds.push_back(d.hold);
        }
        return holds;
    };
    int wrong, changes, puffs;
    const auto first = play(4, wrong, changes, puffs);
    // An error of spread 1 lands the aim below the creature (less the deadband) about a third of the time.
    EXPECT_GT(wrong, 6000 / 6);
    EXPECT_LT(wrong, 6000 / 2);
    // Misjudgements last half a second: far fewer changes than frames judged wrong.
    EXPECT_LT(changes, wrong / 10);
    EXPECT_GT(puffs, 50 / 8);
    EXPECT_LT(puffs, 50 / 2);
    int wrong2, changes2, puffs2;
    EXPECT_EQ(play(4, wrong2, changes2, puffs2), first);
    EXPECT_NE(play(5, wrong2, changes2, puffs2), first);
}

// On the same world, a novice's hands do worse than the plain rule's, and every model's run is the
// same run again under the same seed.
TEST(Bot, ANoviceDoesWorseThanAnExpertOnTheSameWorld) {
    auto distance = [](uint64_t seed, const PlayerModel& m) {
        SessionFixture f("driver-runner", seed);
        BotConfig c = RunnerConfig();
        c.model = m;
        Bot bot(*f.session, c);
        std::ostringstream log;
        auto results = bot.Play(1, nullptr, log);
        return results.at(0).values["distance"].get<double>();
    };
    PlayerModel novice;
    novice.reactionFrames = 18;
    novice.aimNoise = 0.6f;
    novice.lookAheadSeconds = 0.8f;
    novice.hazardMargin = 0.15f;
    novice.puffUse = 0.2f;
    double expertSum = 0, noviceSum = 0;
    for (uint64_t seed : {11, 12, 13}) {
        expertSum += distance(seed, PlayerModel{});
        noviceSum += distance(seed, novice);
    }
    EXPECT_LT(noviceSum, 0.8 * expertSum);
    EXPECT_EQ(distance(12, novice), distance(12, novice));
}

// Bad settings are refused as bad scene data is: the file, the field's path and what was expected.
TEST(Bot, ConfigErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"startButtons": 3})", "bot.json: startButtons: expected array"},
        {R"({"lookAheadSeconds": 1.2})", "bot.json: unknown field \"lookAheadSeconds\""},
        {R"({"career": {"upgradePreferences": [1]}})",
         "bot.json: career: unknown field \"upgradePreferences\""},
        {R"({"career": {"upgradePreference": [1, -2]}})", "bot.json: career: upgradePreference"},
        {R"({"stats": {"distance": ["GameManager"]}})", "bot.json: stats: distance: expected [object path"},
        {R"({"playerModels": {"slow": {"reactionFrames": -1}}})",
         "bot.json: playerModels: slow: reactionFrames"},
        {R"({"playerModels": {"slow": {"cardPolicy": "random"}}})",
         "unknown value \"random\" (expected one of preferred, first)"},
        {R"({"playerModels": {"slow": {}}, "defaultPlayerModel": "fast"})",
         "bot.json: defaultPlayerModel: no player model \"fast\" (known: slow)"},
        {R"([1])", "bot.json: expected object"},
    };
    for (const Case& k : cases) {
        test::TempFolder data;
        std::ofstream(data.path() / "bot.json") << k.json;
        BotConfig c;
        std::string why;
        EXPECT_FALSE(BotConfig::Load(data.path(), c, &why)) << k.json;
        EXPECT_NE(why.find(k.message), std::string::npos) << k.json << " -> " << why;
    }
}

// The game's own settings load, with the three players, and pick by name.
TEST(Bot, TheGamesPlayerModelsLoadAndAreChosenByName) {
    BotConfig c;
    std::string why;
    ASSERT_TRUE(BotConfig::Load(QV_SOURCE_DATA_DIR, c, &why)) << why;
    EXPECT_EQ(c.modelName, c.defaultPlayerModel);
    for (const char* name : {"novice", "casual", "casual-videos", "expert"})
        EXPECT_TRUE(c.SelectPlayer(name, &why)) << why;
    EXPECT_EQ(c.modelName, "expert");
    EXPECT_FALSE(c.SelectPlayer("champion", &why));
    EXPECT_NE(why.find("known: casual, casual-videos, expert, novice"), std::string::npos) << why;
    ASSERT_TRUE(c.SelectPlayer("novice", &why));
    EXPECT_EQ(c.model.cardPolicy, CardPolicy::First);
    EXPECT_EQ(c.model.shopPolicy, ShopPolicy::Cheapest);
}

}  // namespace
}  // namespace qv::drivertest
