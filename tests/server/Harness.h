#pragma once
// What the server's tests share: a throwaway PostgreSQL cluster (initdb and pg_ctl in a temporary
// folder, a Unix socket only), a fresh database of either engine per test, the server running in
// the test or as its own process, and a small JSON client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Reflection.h"
#include "server/Server.h"
#include "server/Storage.h"
#include "server/Verifier.h"

namespace qv::server::test {

std::filesystem::path MakeTempDir(const std::string& name);

// The cluster of this test program, started on first use and stopped at exit. Null (with the
// reason) when PostgreSQL's programs are not installed.
class PgCluster {
  public:
    static PgCluster* Get(std::string* why);
    // A new, empty database; its connection URL.
    std::string NewDatabase();
    std::string UrlFor(const std::string& db) const;
    // Stops the cluster at once (in-flight transactions are cut off) and starts it again.
    bool Restart(std::string* why);
    void Stop();

  private:
    bool Start(std::string* why);
    bool Ctl(const std::string& args, std::string* why);
    std::filesystem::path dir_, bin_;
    int next_ = 0;
};

// Which engine a test runs on: "sqlite" or "postgresql". A spec for --db / OpenStorage, or
// nothing (the test is skipped) when PostgreSQL is not installed.
std::optional<std::string> NewDatabaseSpec(const std::string& engine, const std::filesystem::path& dir);

// The game's data folder and a genuine recording of one bot run on it (made once per program by
// the game itself), with the whole metres it reached.
std::filesystem::path DataDir();
const std::string& BotRecording();
int64_t BotRecordingScore();

struct Reply {
    int status = 0;  // 0: no answer
    Json body;
    std::string retryAfter;
};

class Client {
  public:
    explicit Client(int port);
    Reply SignIn(const std::string& device, const std::string& secret, const std::string& name = "");
    Reply Get(const std::string& path);
    Reply Put(const std::string& path, const Json& body);
    Reply Post(const std::string& path, const Json& body);
    Reply PostRaw(const std::string& path, const std::string& body);
    Reply Delete(const std::string& path);
    std::string token;

  private:
    Reply From(const httplib::Result& r);
    httplib::Headers Headers() const;
    httplib::Client http_;
};

// A device with a fresh random id and secret, signed in.
Client SignedIn(int port, const std::string& name);

// The server in this process, on loopback at the config's port (0: a free one).
class LocalServer {
  public:
    LocalServer(const std::string& dbSpec, ServerConfig config = {});
    ~LocalServer();
    int port() const { return server_->port(); }
    Storage& storage() { return *storage_; }

  private:
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Verifier> verifier_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

// A loopback port free now.
int FreePort();

// quorvid-server as a process of its own.
class ServerProcess {
  public:
    ServerProcess(const std::string& dbSpec, const std::filesystem::path& logFile);
    ~ServerProcess();
    bool Started(std::string* why);  // waits for "listening on"
    int port() const { return port_; }
    void Kill(int signal);
    // The exit status after Kill (waits).
    int Wait();

  private:
    int pid_ = -1, out_ = -1, port_ = 0;
    bool reaped_ = false;
    int status_ = 0;
};

// The body of a score posted to a board.
inline Json ScorePost(int64_t score, const std::string& recording) {
    return Json{{"score", score}, {"recording", recording}};
}

// Fixtures run on each engine.
class EngineTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path dir_;
    std::string db_;
};

}  // namespace qv::server::test
