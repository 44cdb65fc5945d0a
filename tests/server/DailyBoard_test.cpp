// A day's board on the server: only a daily run of that day's world, proven by replay, each player's
// first; its ghost is the heights of that run's every frame. On SQLite and on PostgreSQL.
#include "platform/services/DailyBoard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Harness.h"

namespace qv::server::test {
namespace {

// A genuine recording of one bot run of `date`'s daily run, made once by the game itself.
struct DailyRecording {
    std::string text;
    int64_t score = 0;
    std::size_t frames = 0;
};
const DailyRecording& TheDailyRun() {
    static const DailyRecording run = [] {
        DailyRecording r;
        const auto dir = MakeTempDir("dailyrun");
        const auto out = dir / "out.txt";
        std::ostringstream command;
        auto quoted = [](const std::filesystem::path& p) {
            std::string q(1, '\'');
            q.append(p.string()).push_back('\'');
            return q;
        };
        command << quoted(std::filesystem::path(QV_BINARY_DIR) / "quorvid")
                << " --headless --bot --runs 1 --seed 3 --daily 2026-01-01 --data " << quoted(DataDir())
                << " --save-dir " << quoted(dir / "save") << " --record " << quoted(dir / "run.qvrec")
                << " --stats " << quoted(dir / "stats.jsonl") << " >" << quoted(out) << " 2>&1";
        if (std::system(command.str().c_str()) != 0) throw std::runtime_error("the daily bot run failed");
        std::ifstream in(dir / "run.qvrec", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        r.text = ss.str();
        std::ifstream stats(dir / "stats.jsonl");
        std::string line;
        std::getline(stats, line);
        const Json j = Json::parse(line);
        r.score = std::llround(j["distance"].get<double>());  // whole metres, as the game posts them
        r.frames = j["frames"].get<std::size_t>();
        std::filesystem::remove_all(dir);
        return r;
    }();
    return run;
}

class DailyBoardTest : public EngineTest {};

TEST_P(DailyBoardTest, TakesOnlyItsDaysRunOnceAndServesItsGhost) {
    LocalServer server(db_);
    Client ann = SignedIn(server.port(), "Ann");
    const DailyRecording& run = TheDailyRun();
    ASSERT_GT(run.score, 50);
    const std::string board = "/api/v1/boards/" + daily::BoardId("2026-01-01");

    // Another day's board, a normal run and a claim further than the replay reaches: refused.
    struct Case {
        const char* what;
        std::string board;
        int64_t claimed;
        std::string recording;
        const char* reason;
    };
    const Case refused[] = {
        {"another date's board", "/api/v1/boards/" + daily::BoardId("2026-01-02"), run.score, run.text,
         "not of 2026-01-02"},
        {"a run that is no daily run", board, BotRecordingScore(), BotRecording(), "no daily run"},
        {"further than the run went", board, run.score + 300, run.text, "not the"},
    };
    for (const Case& k : refused) {
        Reply r = ann.Post(k.board + "/scores", ScorePost(k.claimed, k.recording));
        EXPECT_EQ(r.status, 422) << k.what << ": " << r.body.dump();
        EXPECT_NE(r.body.dump().find(k.reason), std::string::npos) << k.what << ": " << r.body.dump();
    }

    Reply r = ann.Post(board + "/scores", ScorePost(run.score, run.text));
    ASSERT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["score"], run.score);
    // One attempt a day.
    EXPECT_EQ(ann.Post(board + "/scores", ScorePost(run.score, run.text)).status, 409);

    Reply top = ann.Get(board);
    ASSERT_EQ(top.status, 200) << top.body.dump();
    ASSERT_EQ(top.body["top"].size(), 1u);
    const std::string id = top.body["top"][0]["player"];
    Client bob = SignedIn(server.port(), "Bob");
    Reply ghost = bob.Get(board + "/recordings/" + id);
    ASSERT_EQ(ghost.status, 200) << ghost.body.dump();
    // One height a frame, from the run's start to its end, within the creature's range.
    ASSERT_TRUE(ghost.body["track"].is_array());
    EXPECT_GT(ghost.body["track"].size(), run.frames * 9 / 10);
    EXPECT_LE(ghost.body["track"].size(), run.frames);
    for (const Json& mm : ghost.body["track"])
        ASSERT_TRUE(mm.is_number_integer() && std::abs(mm.get<int>()) < 10000);
}

// The game through the server: the day's first run is posted with the sitting's recording and
// proven; the next sitting's run of the day races its ghost, fetched from the server.
// A second post of the day is refused before any replay worker is taken: refusals must not use the
// workers up for everyone else (one worker here, so a single one kept would block the next post).
TEST_P(DailyBoardTest, RefusedSecondAttemptsKeepNoReplayWorker) {
    ServerConfig config;
    config.maxReplaysAtOnce = 1;
    LocalServer server(db_, config);
    const DailyRecording& run = TheDailyRun();
    const std::string board = "/api/v1/boards/" + daily::BoardId("2026-01-01") + "/scores";
    Client ann = SignedIn(server.port(), "Ann");
    ASSERT_EQ(ann.Post(board, ScorePost(run.score, run.text)).status, 200);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ann.Post(board, ScorePost(run.score, run.text)).status, 409);
    Client bob = SignedIn(server.port(), "Bob");
    Reply r = bob.Post(board, ScorePost(run.score, run.text));
    EXPECT_EQ(r.status, 200) << r.body.dump();
}

TEST_P(DailyBoardTest, TheGamePostsItsDailyRunAndTheNextSittingRacesItsGhost) {
    LocalServer server(db_);
    const auto dir = MakeTempDir("dailyclient");
    auto quoted = [](const std::filesystem::path& p) {
        std::string q(1, '\'');
        q.append(p.string()).push_back('\'');
        return q;
    };
    auto sitting = [&](int runs, const std::string& name) {
        std::ostringstream command;
        command << quoted(std::filesystem::path(QV_BINARY_DIR) / "quorvid") << " --headless --bot --runs "
                << runs << " --seed 3 --daily 2026-01-01 --data " << quoted(DataDir()) << " --save-dir "
                << quoted(dir / "save") << " --record " << quoted(dir / (name + ".qvrec"))
                << " --services http://127.0.0.1:" << server.port() << " >" << quoted(dir / (name + ".txt"))
                << " 2>&1";
        EXPECT_EQ(std::system(command.str().c_str()), 0) << name;
        std::ifstream logFile(dir / "save" / "quorvid.log");
        std::stringstream log;
        log << logFile.rdbuf();
        return log.str();
    };
    // Two runs, so the first reaches its result screen (where it is posted) while the bot plays on.
    sitting(2, "first");
    Client bob = SignedIn(server.port(), "Bob");
    Reply top = bob.Get("/api/v1/boards/" + daily::BoardId("2026-01-01"));
    ASSERT_EQ(top.status, 200) << top.body.dump();
    ASSERT_EQ(top.body["top"].size(), 1u) << top.body.dump();
    EXPECT_GT(top.body["top"][0]["score"].get<int64_t>(), 50);

    const std::string second = sitting(1, "second");
    EXPECT_NE(second.find("daily run 2026-01-01 (practice)"), std::string::npos) << second;
    EXPECT_NE(second.find("daily run 2026-01-01: racing a ghost of "), std::string::npos) << second;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Engines, DailyBoardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace qv::server::test
