#pragma once
// The game-services server: sign-in by device, saved games, leaderboards whose scores are proven
// by replay, and the browser build's files, over HTTP/1.1 with JSON bodies.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "server/Storage.h"
#include "server/Verifier.h"

namespace qv::server {

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;                  // 0: any free port
    std::filesystem::path webDir;  // served at "/" when set
    int threads = 16;
    int64_t maxRequestBytes = 2 << 20;  // a recording of a long sitting fits
    int64_t maxSaveBytes = 64 << 10;    // one saved game
    int64_t maxAccountBytes = 1 << 20;  // all of one player's saved games
    int maxJsonDepth = 16;
    int64_t tokenLifetimeMs = 60 * 60 * 1000;
    // How long a checked token's account is kept in memory (0: ask the database every time).
    int64_t tokenCacheMs = 60 * 1000;
    // Requests per second and the burst allowed, per signed-in player and per address.
    double playerRate = 20, playerBurst = 60;
    double addressRate = 200, addressBurst = 400;
    int maxReplaysAtOnce = 0;  // 0: one per core
    // One line of JSON per request; no tokens, secrets or bodies in it.
    std::function<void(const std::string&)> accessLog;
};

class Server {
  public:
    Server(ServerConfig config, Storage& storage, const Verifier* verifier);
    ~Server();

    // Binds the listening socket; false with the reason.
    bool Bind(std::string* error);
    int port() const;
    // Serves until Stop(); requests in flight are finished before it returns.
    void Run();
    // Stops accepting; safe from any thread.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// False when the text nests arrays and objects deeper than `maxDepth` (strings are skipped).
bool JsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace qv::server
