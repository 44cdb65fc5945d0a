// Load on quorvid-server over loopback: simulated players signing in and saving their profile
// back to back, then proven scores posted with a real recording. Bounded in requests and in time;
// prints requests per second and the latency percentiles.
//   server_load --url http://127.0.0.1:PORT[,http://127.0.0.1:PORT2] [--players 200] [--threads 32]
//               [--seconds 10] [--max-requests 200000] [--recording FILE --scores 60 --score M]
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Reflection.h"

namespace {

using Clock = std::chrono::steady_clock;

// One server to load. Port 0 stands for not set, and ParseTarget refuses it.
struct Target {
    std::string host;
    int port = 0;
};

bool ParseTarget(const std::string& url, Target& t) {
    if (url.rfind("http://", 0) != 0) return false;
    std::string rest = url.substr(7);
    // The last colon is the one before the port; searching from the front would cut "[::1]:8080"
    // inside its brackets.
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    t.host = rest.substr(0, colon);
    t.port = std::atoi(rest.substr(colon + 1).c_str());
    // Loopback only: this tool is for the machine it runs on.
    return (t.host == "localhost" || t.host.rfind("127.", 0) == 0 || t.host == "[::1]") && t.port > 0;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The same seed gives the same n hex digits on every run, so player p signs in under the same
// device and secret each time. A server that kept its data therefore meets players who already
// have saves.
std::string RandomId(std::size_t n, unsigned seed) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    unsigned x = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned overflow wraps by definition and is part of the sequence. The digit comes from
        // bits 16 to 19 because the lowest bits of such a generator repeat after a few steps.
        x = x * 1103515245u + 12345u;
        s += digits[(x >> 16) & 15];
    }
    return s;
}

}  // namespace

// The order of the phases matters: sign-in fills the tokens that the saves and the scores send.
// Returns 2 for bad options, and 1 when a sign-in fails or a save ends in an error.
int main(int argc, char** argv) {
    std::vector<Target> targets;
    int players = 200, threads = 32, scores = 0, scoreThreads = 0;
    double seconds = 10;
    long maxRequests = 200000;
    long long claimed = 0;
    std::string recordingFile;
    // Options come in name and value pairs, hence the step of two. In the clamped options, text
    // that is not a number reads as 0 and is raised to the lower bound, so "--players abc" gives 1
    // player.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--url") {
            std::stringstream ss(v);
            for (std::string one; std::getline(ss, one, ',');) {
                Target t;
                if (!ParseTarget(one, t)) {
                    std::cerr << "server_load: --url takes loopback addresses (http://127.0.0.1:PORT), got "
                              << one << "\n";
                    return 2;
                }
                targets.push_back(t);
            }
        } else if (a == "--players")
            players = std::clamp(std::atoi(v.c_str()), 1, 100000);
        else if (a == "--threads")
            threads = std::clamp(std::atoi(v.c_str()), 1, 512);
        else if (a == "--seconds")
            seconds = std::clamp(std::atof(v.c_str()), 0.1, 120.0);
        else if (a == "--max-requests")
            maxRequests = std::clamp(std::atol(v.c_str()), 1L, 10000000L);
        else if (a == "--recording")
            recordingFile = v;
        else if (a == "--scores")
            scores = std::clamp(std::atoi(v.c_str()), 0, 10000);
        else if (a == "--score-threads")
            scoreThreads = std::clamp(std::atoi(v.c_str()), 1, 256);
        else if (a == "--score")
            claimed = std::atoll(v.c_str());
        else {
            std::cerr << "server_load: unknown option " << a << "\n";
            return 2;
        }
    }
    if (targets.empty()) {
        std::cerr << "server_load: --url http://127.0.0.1:PORT is required\n";
        return 2;
    }
    // Each saving thread needs at least one player: with none, its list would be empty and k %
    // mine.size() would divide by zero. With 5 players, 32 threads become 5.
    threads = std::min(threads, players);

    // Sign every player in (spread over the servers), as a device does once per start.
    std::vector<std::string> tokens(static_cast<std::size_t>(players));
    {
        std::vector<std::thread> pool;
        std::atomic<int> next{0}, failed{0};
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // Player p may sign in at one server and save at another, since whichever thread
                // is free takes the next p. With several URLs, the servers must accept each
                // other's tokens.
                const Target& target = targets[static_cast<std::size_t>(t) % targets.size()];
                httplib::Client http(target.host, target.port);
                http.set_keep_alive(true);
                http.set_tcp_nodelay(true);
                // The shared counter hands each p to exactly one thread, so every token slot has a
                // single writer and needs no lock. The vector has its full size beforehand and
                // never moves.
                for (int p; (p = next++) < players;) {
                    const qv::Json body{{"device", "load-" + RandomId(20, static_cast<unsigned>(p))},
                                        {"secret", RandomId(40, static_cast<unsigned>(p) + 7777u)},
                                        {"name", "Load " + std::to_string(p)}};
                    bool done = false;
                    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
                        auto r = http.Post("/api/v1/signin", body.dump(), "application/json");
                        if (r && r->status == 200) {
                            tokens[static_cast<std::size_t>(p)] = qv::Json::parse(r->body)["token"];
                            done = true;
                        } else if (attempt == 2) {
                            std::cerr << "server_load: sign-in: "
                                      << (r ? std::to_string(r->status) + " " + r->body
                                            : httplib::to_string(r.error()))
                                      << "\n";
                        }
                    }
                    if (!done) ++failed;
                }
            });
        for (auto& th : pool) th.join();
        // One failure ends the run, because a player without a token would send an empty bearer
        // header in the phases below.
        if (failed) {
            std::cerr << "server_load: " << failed
                      << " sign-ins failed (rate limits? start the server with more)\n";
            return 1;
        }
    }

    // Saves: each thread owns a share of the players and saves each in turn, back to back.
    const std::string profile(1200, '7');  // about the size of a real save string
    std::mutex mutex;
    std::vector<double> latencies;
    std::string firstError;
    std::atomic<long> sent{0}, ok{0}, conflicts{0}, errors{0};
    const auto start = Clock::now();
    // The deadline is checked only before a request. One already under way is finished, so the
    // measured time can run past --seconds.
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                const Target& target = targets[static_cast<std::size_t>(t) % targets.size()];
                httplib::Client http(target.host, target.port);
                http.set_keep_alive(true);
                http.set_tcp_nodelay(true);
                // A save held up by a slow disk counts in the latencies, not as a failure.
                http.set_read_timeout(30, 0);
                std::vector<int> mine;
                std::vector<long long> versions;
                // With 200 players and 32 threads, thread 0 gets 0, 32, up to 192, which is 7
                // players, and thread 8 gets 6. No player belongs to two threads, so the versions
                // need no lock and a player's saves never overlap within a run.
                for (int p = t; p < players; p += threads) {
                    mine.push_back(p);
                    versions.push_back(0);
                }
                std::vector<double> local;
                // sent is raised by the check itself, also by the one that fails, so it can end
                // above the limit. The report uses the outcome counters instead.
                for (std::size_t k = 0; Clock::now() < deadline && sent++ < maxRequests;
                     k = (k + 1) % mine.size()) {
                    // "replaces" names the version this save builds on, 0 until one is known. The
                    // played time grows with it: version 0 sends 21 seconds, version 3 sends 84.
                    const qv::Json body{{"replaces", versions[k]},
                                        {"data", profile},
                                        {"playedSeconds", static_cast<double>(versions[k] + 1) * 21},
                                        {"description", "Saved Game at load"}};
                    const httplib::Headers headers{
                        {"Authorization", "Bearer " + tokens[static_cast<std::size_t>(mine[k])]}};
                    const auto t0 = Clock::now();
                    auto r = http.Put("/api/v1/saves/QuorvidSave", headers, body.dump(), "application/json");
                    // Every request is timed, whatever its outcome, so conflicts and errors are in
                    // the percentiles too.
                    local.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    if (r && r->status == 200) {
                        ++ok;
                        versions[k] = qv::Json::parse(r->body)["version"];
                    } else if (r && r->status == 409) {
                        // Saved by an earlier run of this tool: go on from the stored version.
                        ++conflicts;
                        // With exceptions turned off, an unreadable body gives a value that is not
                        // an object. The version then stays as it was and the player's next turn
                        // tries it again.
                        const qv::Json j = qv::Json::parse(r->body, nullptr, false);
                        if (j.is_object() && j.contains("current") && j["current"].is_object())
                            versions[k] = j["current"].value("version", 0LL);
                    } else if (errors++ == 0) {
                        // errors++ yields the old count, so just one thread gets here even when
                        // several fail together.
                        std::lock_guard lock(mutex);
                        firstError =
                            r ? std::to_string(r->status) + " " + r->body : httplib::to_string(r.error());
                    }
                }
                // Samples are merged once per thread, after its last request, so waiting for the
                // lock never shows up in a latency.
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), local.begin(), local.end());
            });
        for (auto& th : pool) th.join();
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "saves: %ld acknowledged, %ld conflicts, %ld errors in %.2f s: %.0f saves/s, p50 %.2f ms, p99 %.2f "
        "ms, slowest %.0f ms (%d players, %d connections, %zu server(s))\n",
        ok.load(), conflicts.load(), errors.load(), took, static_cast<double>(ok.load()) / took,
        Percentile(latencies, 0.5), Percentile(latencies, 0.99), Percentile(latencies, 1.0), players, threads,
        targets.size());
    if (!firstError.empty()) std::printf("saves: the first error: %s\n", firstError.c_str());

    if (scores > 0 && !recordingFile.empty()) {
        std::ifstream in(recordingFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string body = qv::Json{{"score", claimed}, {"recording", ss.str()}}.dump();
        // 0 means --score-threads was not given, as the option itself starts at 1. The pool then
        // takes one worker per hardware thread.
        const int pool =
            scoreThreads > 0 ? scoreThreads : static_cast<int>(std::thread::hardware_concurrency());
        std::atomic<int> next{0}, proven{0}, refused{0};
        std::vector<double> replayMs;
        const auto s0 = Clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < pool; ++t)
            workers.emplace_back([&, t] {
                const Target& target = targets[static_cast<std::size_t>(t) % targets.size()];
                httplib::Client http(target.host, target.port);
                http.set_read_timeout(120, 0);
                http.set_tcp_nodelay(true);
                std::vector<double> local;
                // Scores go round the players: with 200 players, score 200 is posted by player 0
                // again.
                for (int k; (k = next++) < scores;) {
                    const httplib::Headers headers{
                        {"Authorization", "Bearer " + tokens[static_cast<std::size_t>(k % players)]}};
                    const auto t0 = Clock::now();
                    auto r = http.Post(("/api/v1/boards/load/scores"), headers, body, "application/json");
                    local.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    // Refused covers any other status as well as a request that got no response at
                    // all.
                    if (r && r->status == 200)
                        ++proven;
                    else
                        ++refused;
                }
                std::lock_guard lock(mutex);
                replayMs.insert(replayMs.end(), local.begin(), local.end());
            });
        for (auto& th : workers) th.join();
        const double st = std::chrono::duration<double>(Clock::now() - s0).count();
        std::printf(
            "scores: %d proven, %d refused in %.2f s: %.1f replays/s over %d at once, p50 %.0f ms, p99 %.0f "
            "ms\n",
            proven.load(), refused.load(), st, proven.load() / st, pool, Percentile(replayMs, 0.5),
            Percentile(replayMs, 0.99));
    }
    // Conflicts and refused scores leave the exit code at 0; only save errors change it here.
    return errors > 0 ? 1 : 0;
}
