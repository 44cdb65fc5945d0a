// The game as a client of the server: HttpGameServices under the game's own cloud rules, through
// the real server on SQLite and on PostgreSQL. Answers come over the network, so the frames are
// stepped with a little real time between them, up to a bound.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "Harness.h"
#include "app/Session.h"
#include "persistence/DataManager.h"
#include "persistence/GPGSManager.h"
#include "platform/core/Engine.h"
#include "platform/desktop/HttpGameServices.h"

namespace qv::server::test {
namespace {

class ClientTest : public EngineTest {
  protected:
    std::string Url(int port) const { return "http://127.0.0.1:" + std::to_string(port); }

    std::unique_ptr<Session> StartGame(const std::filesystem::path& saveDir, int port) {
        SessionSettings s;
        s.game.dataDir = DataDir();
        s.game.saveDir = saveDir;
        s.game.servicesUrl = Url(port);
        s.game.playerName = "Ann";
        auto session = std::make_unique<Session>(s);
        std::string why;
        EXPECT_TRUE(session->Start(&why)) << why;
        return session;
    }
    // Steps frames until `done` holds, a millisecond of real time apart; false after `seconds`.
    static bool StepUntil(Session& s, const std::function<bool()>& done, double seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            s.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static bool Logged(Session& s, const std::string& line) {
        for (const auto& l : s.engine().log().Lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
};

// A profile saved on one computer is offered to a new installation signed in as the same player,
// restored there, saved locally and the game quits; started again it holds the profile.
TEST_P(ClientTest, AProfileSavedOnOneComputerIsRestoredOnAnother) {
    LocalServer server(db_);
    const auto a = dir_ / "a", b = dir_ / "b";
    {
        auto game = StartGame(a, server.port());
        ASSERT_TRUE(StepUntil(
            *game, [] { return GPGSManager::Instance() && GPGSManager::Instance()->isLogin; }, 3))
            << [&] {
                   std::string all;
                   for (const auto& l : game->engine().log().Lines()) all += l + "\n";
                   return all;
               }();
        DataManager::Instance()->currentGold = 4242;
        DataManager::Instance()->gateLevel = 2;
        DataManager::Instance()->sumOfPlayTime = 1250;
        ASSERT_TRUE(StepUntil(*game, [&] { return Logged(*game, "game services: saved QuorvidSave"); }));
        game->Shutdown();
    }
    // The second computer signs in as the same player: its save folder has the first one's sign-in.
    std::filesystem::create_directories(b);
    std::filesystem::copy_file(a / "services-device.json", b / "services-device.json");
    {
        auto game = StartGame(b, server.port());
        ASSERT_TRUE(StepUntil(*game, [&] {
            GameObject* row = game->engine().Find("Canvas/SavedGameSelectScreen/Frame/Row0");
            return row && row->activeSelf();
        }));
        GameObject* frame = game->engine().Find("Canvas/SavedGameSelectScreen/Frame");
        GameObject* second = frame ? frame->transform.Find("Row1") : nullptr;
        EXPECT_TRUE(second && !second->activeSelf());
        std::string why;
        ASSERT_TRUE(game->Click("Canvas/SavedGameSelectScreen/Frame/Row0/Load", &why)) << why;
        // The restored profile starts the game again in-process, with a fresh engine.
        ASSERT_TRUE(StepUntil(*game, [&] { return game->starts() == 2; }));
        EXPECT_FALSE(game->quitRequested());
        game->Step();
        EXPECT_EQ(DataManager::Instance()->currentGold, 4242);
        game->Shutdown();
    }
    auto again = StartGame(b, server.port());
    again->Step();
    EXPECT_EQ(DataManager::Instance()->currentGold, 4242);
    EXPECT_EQ(DataManager::Instance()->gateLevel, 2);
    EXPECT_GE(DataManager::Instance()->sumOfPlayTime, 1250);
    again->Shutdown();
}

// The services on their own, as the game calls them, over a bare engine's frames.
class Services {
  public:
    Services(const std::string& url, const std::filesystem::path& dir) {
        engine.SetDataDir(DataDir());
        services = std::make_unique<HttpGameServices>(
            engine, url, dir, "Ann", [this](const std::string& line) { log.push_back(line); });
        services->SetRetryWaits(0.05, 0.2);
        services->Configure({});
    }
    template <class T>
    T Await(const std::function<void(std::function<void(T)>)>& call) {
        std::optional<T> got;
        call([&](T v) { got = v; });
        for (int i = 0; i < 20000 && !got; ++i) {
            engine.Step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(got) << "no answer";
        return got.value_or(T{});
    }
    bool SignIn() {
        return Await<bool>([&](auto done) { services->Authenticate(done); });
    }
    std::pair<ServiceStatus, SavedGame> Open() {
        return Await<std::pair<ServiceStatus, SavedGame>>([&](auto done) {
            services->OpenSavedGame("QuorvidSave", SavedGameSource::ReadCacheOrNetwork,
                                    SavedGameConflict::UseLongestPlaytime,
                                    [done](ServiceStatus s, SavedGame g) {
                                        done({s, g});
                                    });
        });
    }
    std::pair<ServiceStatus, SavedGame> Commit(const SavedGame& g, const std::string& data, double played) {
        return Await<std::pair<ServiceStatus, SavedGame>>([&](auto done) {
            services->CommitSavedGame(g, std::vector<uint8_t>(data.begin(), data.end()), {played, "d"},
                                      [done](ServiceStatus s, SavedGame w) {
                                          done({s, w});
                                      });
        });
    }
    std::string Read(const SavedGame& g) {
        auto bytes = Await<std::vector<uint8_t>>([&](auto done) {
            services->ReadSavedGame(g, [done](ServiceStatus, std::vector<uint8_t> b) { done(b); });
        });
        return std::string(bytes.begin(), bytes.end());
    }
    Engine engine;
    std::vector<std::string> log;
    std::unique_ptr<HttpGameServices> services;
};

// Two computers on one account: a stale write meets the newer copy, and the copy with more play
// is the one kept, whichever wrote last.
TEST_P(ClientTest, TwoClientsOnOneAccountResolveAConflictByPlayedTime) {
    LocalServer server(db_);
    const auto a = dir_ / "a", b = dir_ / "b";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    Services desk(Url(server.port()), a);
    ASSERT_TRUE(desk.SignIn());
    std::filesystem::copy_file(a / "services-device.json", b / "services-device.json");
    Services laptop(Url(server.port()), b);
    ASSERT_TRUE(laptop.SignIn());

    auto [s1, deskGame] = desk.Open();
    auto [s2, laptopGame] = laptop.Open();  // both opened before either wrote
    ASSERT_EQ(s1, ServiceStatus::Success);
    ASSERT_EQ(desk.Commit(deskGame, "desk%", 2000).first, ServiceStatus::Success);
    // The laptop's copy has less play: the desk's stays.
    auto [s3, kept] = laptop.Commit(laptopGame, "laptop%", 1000);
    EXPECT_EQ(s3, ServiceStatus::Success);
    EXPECT_EQ(kept.playedSeconds, 2000);
    EXPECT_EQ(laptop.Read(laptop.Open().second), "desk%");
    // With more play than the server's copy, the laptop's stale write wins.
    EXPECT_EQ(laptop.Commit(laptopGame, "laptop2%", 3000).first, ServiceStatus::Success);
    EXPECT_EQ(desk.Read(desk.Open().second), "laptop2%");
}

// A save made while the server is away is kept in the save folder, survives a restart of the
// game and is sent once the server answers again.
TEST_P(ClientTest, ASaveThatCannotBeSentIsKeptAndSentAfterARestart) {
    const int port = FreePort();
    ServerConfig config;
    config.port = port;
    const auto dir = dir_ / "save";
    std::filesystem::create_directories(dir);
    {
        auto server = std::make_unique<LocalServer>(db_, config);
        Services game(Url(port), dir);
        ASSERT_TRUE(game.SignIn());
        auto opened = game.Open().second;
        server.reset();  // the server goes away
        auto [status, written] = game.Commit(opened, "offline%", 1500);
        EXPECT_EQ(status, ServiceStatus::Failure) << "an unsent save is not reported as saved";
        EXPECT_EQ(game.services->Unsent(), 1u);
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "services-outbox.json"));
    LocalServer server(db_, config);
    Services game(Url(port), dir);  // the game started again
    EXPECT_EQ(game.services->Unsent(), 1u);
    ASSERT_TRUE(game.SignIn()) << [&] {
        std::string all;
        for (const auto& l : game.log) all += l + "\n";
        return all;
    }();
    for (int i = 0; i < 4000 && game.services->Unsent() > 0; ++i) {
        game.engine.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(game.services->Unsent(), 0u);
    EXPECT_EQ(game.Read(game.Open().second), "offline%");
    EXPECT_FALSE(std::filesystem::exists(dir / "services-outbox.json"));
}

// A leaderboard row's "watch" fetches that player's best run and hands its recording to the
// watcher; with no watcher (the browser) the rows have no such button.
// A name changed in the settings panel reaches the server at the next call, letters and all; the
// account stays the same (the name is never its key).
TEST_P(ClientTest, ANewDisplayNameReachesTheServerAtTheNextCall) {
    LocalServer server(db_);
    const auto dir = dir_ / "renamed";
    std::filesystem::create_directories(dir);
    Services s(Url(server.port()), dir);
    ASSERT_TRUE(s.SignIn());
    s.services->SetPlayerName("김민준 Ștefan 王");
    EXPECT_EQ(s.Open().first, ServiceStatus::Success);
    const Json device = Json::parse(std::ifstream(dir / "services-device.json"));
    Client same(server.port());
    Reply r = same.SignIn(device["device"], device["secret"]);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    EXPECT_EQ(r.body["player"]["name"], "김민준 Ștefan 王");
}

TEST_P(ClientTest, TheLeaderboardsWatchButtonFetchesTheRowsRun) {
    LocalServer server(db_);
    Client bob = SignedIn(server.port(), "Bob");
    ASSERT_EQ(bob.Post("/api/v1/boards/distance/scores",
                       Json{{"score", BotRecordingScore()}, {"recording", BotRecording()}})
                  .status,
              200);
    auto game = StartGame(dir_ / "ann", server.port());
    ASSERT_TRUE(StepUntil(*game, [] { return GPGSManager::Instance() && GPGSManager::Instance()->isLogin; }));
    auto* services = dynamic_cast<HttpGameServices*>(game->engine().service<GameServices>());
    ASSERT_NE(services, nullptr);
    auto rowShown = [&] {
        GameObject* row = game->engine().Find("Canvas/LeaderboardScreen/Frame/Row0");
        return row && row->activeSelf();
    };
    auto watchShown = [&] {
        GameObject* w = game->engine().Find("Canvas/LeaderboardScreen/Frame/Row0/Watch");
        return w && w->activeSelf();
    };
    services->SetWatcher({});
    services->ShowLeaderboardUI("distance");
    ASSERT_TRUE(StepUntil(*game, rowShown));
    EXPECT_FALSE(watchShown());

    std::vector<std::string> watched;
    services->SetWatcher([&](const std::filesystem::path& file, std::string*) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        watched.push_back(text.str());
        return true;
    });
    services->ShowLeaderboardUI("distance");
    ASSERT_TRUE(StepUntil(*game, watchShown));
    std::string why;
    ASSERT_TRUE(game->Click("Canvas/LeaderboardScreen/Frame/Row0/Watch", &why)) << why;
    ASSERT_TRUE(StepUntil(*game, [&] { return !watched.empty(); }));
    EXPECT_EQ(watched.front(), BotRecording());
    EXPECT_TRUE(Logged(*game, "game services: watching the best run of "));
    game->Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Engines, ClientTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& p) { return p.param; });

}  // namespace
}  // namespace qv::server::test
