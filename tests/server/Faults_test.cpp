// What the server keeps through its own crash, a database restart and a stop: nothing it
// acknowledged is lost, and a request in flight at a stop is answered.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "Harness.h"
#include "server/Crypto.h"

namespace qv::server::test {
namespace {

// Takes the server or its database down while clients are writing, then compares what the clients
// were told with what is stored. Saves form a version chain: each Put names the version it
// replaces, and the data is derived from the new version, so one number predicts both fields read
// back. The tests run per engine use a separate server process that can receive signals, while the
// PostgreSQL test keeps its server and restarts the database beneath it. Client threads are joined
// before their results are checked.
class FaultTest : public EngineTest {};

// DataOf(41) is "profile-41%", so a version stored with another version's data shows up as a
// mismatch.
std::string DataOf(int64_t version) { return "profile-" + std::to_string(version) + "%"; }

TEST_P(FaultTest, KillingTheServerMidStreamLosesNoAcknowledgedSave) {
    // Chosen before the first server starts, because the sign-in after the crash must reach the
    // same account to find its save.
    const std::string device = "device-" + RandomHex(10), secret = RandomHex(20);
    std::atomic<int64_t> acknowledged{0};
    std::atomic<bool> stop{false};
    {
        ServerProcess server(db_, dir_ / "access.log");
        std::string why;
        ASSERT_TRUE(server.Started(&why)) << why;
        Client c(server.port());
        ASSERT_EQ(c.SignIn(device, secret).status, 200);
        std::thread writer([&] {
            // v is the version being replaced: the first Put replaces 0 and creates version 1.
            for (int64_t v = 0; !stop && v < 100000; ++v) {
                Reply r = c.Put("/api/v1/saves/QuorvidSave", Json{{"replaces", v},
                                                                  {"data", DataOf(v + 1)},
                                                                  {"playedSeconds", v},
                                                                  {"description", "d"}});
                // No retry here, so acknowledged stays at the last version answered with 200.
                if (r.status != 200) break;  // the server is gone
                acknowledged = v + 1;
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The deadline keeps a stalled writer from hanging the test; the check for 40 after the
        // block then fails instead.
        while (acknowledged < 40 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // SIGKILL cannot be caught, so the server gets no chance to flush or finish anything.
        server.Kill(SIGKILL);
        server.Wait();
        stop = true;
        // The writer uses c by reference, so it must end before the block destroys c.
        writer.join();
    }
    ASSERT_GE(acknowledged.load(), 40);
    ServerProcess again(db_, dir_ / "access.log");
    std::string why;
    ASSERT_TRUE(again.Started(&why)) << why;
    Client c(again.port());
    ASSERT_EQ(c.SignIn(device, secret).status, 200);
    Reply r = c.Get("/api/v1/saves/QuorvidSave");
    ASSERT_EQ(r.status, 200);
    // The last acknowledged write is there, or the one after it that was committed unanswered.
    const int64_t version = r.body["version"];
    EXPECT_GE(version, acknowledged.load());
    // The writer sends one Put at a time. With 57 acknowledged, version 58 may have been committed
    // before its answer was lost, but 59 was never sent.
    EXPECT_LE(version, acknowledged.load() + 1);
    EXPECT_EQ(r.body["data"], DataOf(version));
}

TEST_P(FaultTest, AStopFinishesTheRequestInFlight) {
    ServerProcess server(db_, dir_ / "access.log");
    std::string why;
    ASSERT_TRUE(server.Started(&why)) << why;
    Client c = SignedIn(server.port(), "Ann");
    // A proven score takes a replay: long enough to stop the server in the middle of it.
    const Json body{{"score", BotRecordingScore()}, {"recording", BotRecording()}};
    Reply posted;
    std::thread poster([&] { posted = c.Post("/api/v1/boards/distance/scores", body); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Kill(SIGTERM);
    // posted has no lock, so it is read only after the join.
    poster.join();
    const int status = server.Wait();
    EXPECT_EQ(posted.status, 200) << posted.body.dump();
    // WIFEXITED is false if the signal itself ended the process, so this demands an orderly exit
    // with code 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // After the stop nothing is listening.
    EXPECT_EQ(Client(server.port()).Get("/health").status, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FaultTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

// The database restarted under a load of writers: each retries what was refused or unanswered,
// and every write that was acknowledged is in the database after.
TEST(PostgresRestart, WritersRetryAndNothingAcknowledgedIsLost) {
    std::string why;
    PgCluster* pg = PgCluster::Get(&why);
    if (!pg) GTEST_SKIP() << why;
    const std::string db = pg->NewDatabase();
    LocalServer server(db);
    constexpr int kWriters = 4, kWrites = 30;
    std::vector<Client> clients;
    for (int i = 0; i < kWriters; ++i) clients.push_back(SignedIn(server.port(), "W"));
    std::atomic<int> acknowledged{0}, retried{0};
    // Sized up front: each thread writes only its own slot, and the slots are read after the
    // joins.
    std::vector<int64_t> done(kWriters, 0);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            int64_t v = 0;
            while (v < kWrites && std::chrono::steady_clock::now() < deadline) {
                Reply r = clients[static_cast<std::size_t>(i)].Put("/api/v1/saves/QuorvidSave",
                                                                   Json{{"replaces", v},
                                                                        {"data", DataOf(v + 1)},
                                                                        {"playedSeconds", v},
                                                                        {"description", "d"}});
                if (r.status == 200) {
                    ++v;
                    ++acknowledged;
                    continue;
                }
                if (r.status == 409) {
                    // Committed while its answer was lost: the stored version says so.
                    Reply now = clients[static_cast<std::size_t>(i)].Get("/api/v1/saves/QuorvidSave");
                    // Say v is 12 and version 13 was committed unanswered: the retry gets 409, the
                    // Get shows 13 with "profile-13%", and v moves on. Otherwise v stays and the
                    // same write is tried again.
                    if (now.status == 200 && now.body["version"] == v + 1 &&
                        now.body["data"] == DataOf(v + 1))
                        ++v;
                    continue;
                }
                ++retried;
                // v is unchanged, so the same version is sent again; the pause avoids spinning
                // while the database is down.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            done[static_cast<std::size_t>(i)] = v;
        });
    while (acknowledged < kWriters * 5) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // At least 20 of the 120 writes are acknowledged by now, so the restart lands among the
    // remaining ones.
    ASSERT_TRUE(pg->Restart(&why)) << why;
    for (auto& w : writers) w.join();
    EXPECT_GT(retried.load(), 0) << "the restart was not seen by any writer";
    for (int i = 0; i < kWriters; ++i) {
        EXPECT_EQ(done[static_cast<std::size_t>(i)], kWrites) << "writer " << i << " did not finish";
        Reply r = clients[static_cast<std::size_t>(i)].Get("/api/v1/saves/QuorvidSave");
        ASSERT_EQ(r.status, 200) << r.body.dump();
        // Exact, unlike after the kill: a writer settles an unanswered write through the 409
        // branch before moving on.
        EXPECT_EQ(r.body["version"], done[static_cast<std::size_t>(i)]);
        EXPECT_EQ(r.body["data"], DataOf(done[static_cast<std::size_t>(i)]));
    }
}

}  // namespace
}  // namespace qv::server::test
