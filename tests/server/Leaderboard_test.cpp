// Scores are proven by replaying the run's recording in a worker; only the distance the replay
// reaches is posted. On SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Harness.h"
#include "server/Crypto.h"

namespace qv::server::test {
namespace {

class LeaderboardTest : public EngineTest {};

// The recording's lines with `edit` applied to each parsed line (0 is the header).
std::string EditRecording(const std::function<void(int, Json&)>& edit) {
    std::istringstream in(BotRecording());
    std::string line, out;
    for (int n = 0; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        Json j = Json::parse(line);
        edit(n, j);
        if (!j.is_null()) out += j.dump() + "\n";
    }
    return out;
}

TEST_P(LeaderboardTest, AGenuineRunIsPostedAtTheDistanceItsReplayReachesAndItsRecordingServed) {
    LocalServer server(db_);
    Client ann = SignedIn(server.port(), "Ann");
    const int64_t score = BotRecordingScore();
    ASSERT_GT(score, 100);
    Reply r = ann.Post("/api/v1/boards/distance/scores", ScorePost(score, BotRecording()));
    ASSERT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["score"], score);
    EXPECT_EQ(r.body["best"], true);
    EXPECT_EQ(r.body["rank"]["rank"], 1);

    Reply board = ann.Get("/api/v1/boards/distance");
    ASSERT_EQ(board.status, 200);
    ASSERT_EQ(board.body["top"].size(), 1u);
    EXPECT_EQ(board.body["top"][0]["name"], "Ann");
    EXPECT_EQ(board.body["top"][0]["score"], score);
    const std::string id = board.body["top"][0]["player"];

    // Anyone signed in may watch it: the same recording, and the creature's way through the run.
    Client bob = SignedIn(server.port(), "Bob");
    Reply watch = bob.Get("/api/v1/boards/distance/recordings/" + id);
    ASSERT_EQ(watch.status, 200);
    EXPECT_EQ(watch.body["recording"], BotRecording());
    ASSERT_GT(watch.body["track"].size(), 20u);
    const Json& last = watch.body["track"].back();
    EXPECT_NEAR(last[1].get<double>(), static_cast<double>(score), 1.0);  // [frame, distance, x, y]
    EXPECT_EQ(bob.Get("/api/v1/boards/other/recordings/" + id).status, 404);
}

// The game posts its best whenever the board is opened, with the recording of the sitting at hand,
// which need not reach a best set in an earlier sitting: a claim the board already holds is taken
// as it stands; a higher one still needs a recording that reaches it.
TEST_P(LeaderboardTest, AClaimTheBoardAlreadyHoldsIsAnsweredWithoutAReplay) {
    LocalServer server(db_);
    Client ann = SignedIn(server.port(), "Ann");
    const int64_t score = BotRecordingScore();
    ASSERT_EQ(ann.Post("/api/v1/boards/distance/scores", ScorePost(score, BotRecording())).status, 200);
    for (const int64_t claimed : {score, score - 50}) {
        Reply r =
            ann.Post("/api/v1/boards/distance/scores", ScorePost(claimed, "a sitting that set no best\n"));
        ASSERT_EQ(r.status, 200) << claimed << ": " << r.body.dump();
        EXPECT_EQ(r.body["score"], score);
        EXPECT_EQ(r.body["best"], false);
        EXPECT_EQ(r.body["rank"]["rank"], 1);
    }
    EXPECT_EQ(ann.Post("/api/v1/boards/distance/scores", ScorePost(score + 1, "hello\n")).status, 422);
    // Another player's held score is no claim of Bob's.
    Client bob = SignedIn(server.port(), "Bob");
    EXPECT_EQ(bob.Post("/api/v1/boards/distance/scores", ScorePost(score, "hello\n")).status, 422);
    Reply board = ann.Get("/api/v1/boards/distance");
    ASSERT_EQ(board.body["top"].size(), 1u);
    EXPECT_EQ(board.body["top"][0]["score"], score);
}

TEST_P(LeaderboardTest, ForgedScoresAreRefusedWithTheReason) {
    LocalServer server(db_);
    Client cheat = SignedIn(server.port(), "Cheat");
    const int64_t score = BotRecordingScore();
    struct Case {
        const char* what;
        int64_t claimed;
        std::string recording;
        const char* reason;
    } cases[] = {
        {"a genuine recording claimed further", score + 500, BotRecording(), "not the"},
        // Going on after the creature died reaches no further.
        {"the end moved later to go further", score + 200, EditRecording([](int, Json& j) {
             if (j.contains("end")) j["end"]["frames"] = j["end"]["frames"].get<uint64_t>() + 3000;
         }),
         "not the"},
        {"inputs edited (the last third dropped)", score, EditRecording([](int, Json& j) {
             if (j.contains("frame") && j["frame"].get<uint64_t>() > 3800) j = nullptr;
         }),
         "not the"},
        {"a recording of other game data", score, EditRecording([](int n, Json& j) {
             if (n == 0) j["dataHash"] = std::string(64, '0');
         }),
         "other game data"},
        {"a recording without its data's fingerprint", score, EditRecording([](int n, Json& j) {
             if (n == 0) j.erase("dataHash");
         }),
         "which game data"},
        {"a driver command in the recording", score, EditRecording([](int n, Json& j) {
             if (n == 1)
                 j = Json{{"frame", j["frame"]}, {"script", "set DataManager.farthestDistance 99999"}};
         }),
         "not played"},
        {"not a recording", score, "hello\n", "not a recording"},
    };
    for (const auto& k : cases) {
        Reply r = cheat.Post("/api/v1/boards/distance/scores", ScorePost(k.claimed, k.recording));
        EXPECT_EQ(r.status, 422) << k.what << ": " << r.body.dump();
        EXPECT_NE(r.body.value("error", "").find(k.reason), std::string::npos)
            << k.what << ": " << r.body.dump();
    }
    EXPECT_TRUE(cheat.Get("/api/v1/boards/distance").body["top"].empty());
}

TEST_P(LeaderboardTest, RanksTopAndAroundFollowTheStoredBests) {
    LocalServer server(db_);
    // Scores as the storage keeps them once proven: six players on one board, one on another.
    std::vector<Client> players;
    std::vector<int64_t> ids;
    const int64_t scores[] = {500, 900, 700, 900, 100, 300};
    const char* names[] = {"P0", "P1", "P2", "P3", "P4", "P5"};
    for (int i = 0; i < 6; ++i) {
        players.push_back(SignedIn(server.port(), names[i]));
        auto account = server.storage().AccountForToken(Sha256Hex(players.back().token), 0);
        ASSERT_TRUE(account);
        ids.push_back(account->id);
        ASSERT_TRUE(server.storage().PostScore("distance", account->id, scores[i], "rec", "[]", 1000 + i));
    }
    // A lower score later keeps the best; a higher one raises it.
    EXPECT_FALSE(server.storage().PostScore("distance", ids[0], 400, "rec", "[]", 2000));
    EXPECT_TRUE(server.storage().PostScore("distance", ids[4], 600, "rec", "[]", 2001));
    EXPECT_TRUE(server.storage().PostScore("daily:2027-01-02", ids[4], 50, "rec", "[]", 2002));

    Reply board = players[2].Get("/api/v1/boards/distance?top=3&around=1");
    ASSERT_EQ(board.status, 200) << board.body.dump();
    std::vector<std::string> top;
    for (const auto& r : board.body["top"]) {
        std::ostringstream row;
        row << r["name"].get<std::string>() << '=' << r["rank"].get<int>();
        top.push_back(row.str());
    }
    // Equal scores share a rank; the one reached first is listed first.
    EXPECT_EQ(top, (std::vector<std::string>{"P1=1", "P3=1", "P2=3"}));
    EXPECT_EQ(board.body["me"]["rank"], 3);
    std::vector<std::string> around;
    for (const auto& r : board.body["around"]) around.push_back(r["name"]);
    EXPECT_EQ(around, (std::vector<std::string>{"P3", "P2", "P4"}));  // P4 now 600
    EXPECT_EQ(players[0].Get("/api/v1/boards/distance").body["me"]["score"], 500);

    Reply daily = players[4].Get("/api/v1/boards/daily:2027-01-02");
    ASSERT_EQ(daily.body["top"].size(), 1u);
    EXPECT_EQ(daily.body["top"][0]["score"], 50);
    EXPECT_TRUE(players[1].Get("/api/v1/boards/daily:2027-01-02").body["me"].is_null());
    EXPECT_EQ(players[1].Get("/api/v1/boards/a%2Fb").status, 404);
}

INSTANTIATE_TEST_SUITE_P(Engines, LeaderboardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

// The worker's limits hold whatever a recording asks for.
TEST(ReplayLimits, ARecordingLongerThanAllowedOrSlowerThanTheWallClockIsStopped) {
    Verifier shortFrames(std::string(QV_BINARY_DIR) + "/quorvid-server", DataDir(),
                         ReplayLimits{20, 30, int64_t{1} << 30, 1000});
    ReplayOutcome o = shortFrames.Verify(BotRecording(), BotRecordingScore());
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.reason.find("longer than a replay may be"), std::string::npos) << o.reason;

    Verifier quick(std::string(QV_BINARY_DIR) + "/quorvid-server", DataDir(),
                   ReplayLimits{20, 0.05, int64_t{1} << 30});
    o = quick.Verify(BotRecording(), BotRecordingScore());
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.reason.find("longer than the server allows"), std::string::npos) << o.reason;
}

// Kept workers take one recording after another and answer each exactly as a worker started for
// that recording alone does; one that overruns its CPU or wall time is killed and a fresh one takes
// the next replay.
TEST(ReplayWorkers, AKeptWorkerAnswersAsAFreshOneAndOneThatOverrunsIsReplaced) {
    const std::string exe = std::string(QV_BINARY_DIR) + "/quorvid-server";
    const auto dir = MakeTempDir("oneshot");
    std::ofstream(dir / "run.qvrec", std::ios::binary) << BotRecording();
    const std::string command = "'" + exe + "' --verify-replay --data '" + DataDir().string() + "' < '" +
                                (dir / "run.qvrec").string() + "' > '" + (dir / "out.json").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream answer(dir / "out.json");
    const Json alone = Json::parse(answer);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(alone["ok"].get<bool>()) << alone.dump();

    Verifier verifier(exe, DataDir(), ReplayLimits{});
    const ReplayOutcome first = verifier.Verify(BotRecording(), BotRecordingScore());
    ASSERT_TRUE(first.ok) << first.reason;
    EXPECT_EQ(OutcomeToJson(first), alone);
    EXPECT_FALSE(verifier.Verify(BotRecording(), BotRecordingScore() + 100).ok);
    const ReplayOutcome third = verifier.Verify(BotRecording(), BotRecordingScore());
    EXPECT_EQ(OutcomeToJson(third), alone);
    EXPECT_EQ(verifier.workersStarted(), 1) << "the three replays were not taken by one kept worker";

    struct Overrun {
        ReplayLimits limits;
        const char* reason;
    };
    for (const Overrun& o : {Overrun{ReplayLimits{0.05, 30}, "more time than the server allows"},
                             Overrun{ReplayLimits{20, 0.05}, "longer than the server allows"}}) {
        verifier.SetLimits(o.limits);
        const ReplayOutcome stopped = verifier.Verify(BotRecording(), BotRecordingScore());
        EXPECT_FALSE(stopped.ok);
        EXPECT_NE(stopped.reason.find(o.reason), std::string::npos) << stopped.reason;
    }
    verifier.SetLimits(ReplayLimits{});
    const ReplayOutcome after = verifier.Verify(BotRecording(), BotRecordingScore());
    EXPECT_EQ(OutcomeToJson(after), alone);
    EXPECT_EQ(verifier.workersStarted(), 4);
}

}  // namespace
}  // namespace qv::server::test
