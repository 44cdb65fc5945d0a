// quorvid-server: the game services of Quorvid (sign-in, cloud saves, leaderboards proven by replay).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "app/DataHash.h"
#include "app/Game.h"
#include "platform/services/DailyBoard.h"
#include "server/Server.h"
#include "server/Storage.h"
#include "server/Verifier.h"

namespace {

// The defaults quoted here are typed by hand, so a change to the initial values in main has to be
// repeated in this text. The options --verify-replay, --replay-worker, --daily and --max-frames
// are parsed below but not listed.
constexpr const char* kHelp = R"(usage: quorvid-server --db FILE|postgresql://... [options]
  --db SPEC            SQLite file (created if missing), or a PostgreSQL URL (postgresql://...)
                       shared by any number of server processes
  --listen HOST:PORT   where to listen (default 127.0.0.1:8080; port 0 picks a free one)
  --web DIR            also serve the browser build's files from DIR at /
  --data DIR           the game data scores are replayed on (default: the installed data)
  --threads N          requests served at once (default 16)
  --connections N      PostgreSQL connections of this process (default 8)
  --access-log FILE    one JSON line per request ("-": standard output; default standard error)
  --address-rate N     requests per second allowed from one address (default 200, bursts of twice)
  --player-rate N      requests per second allowed from one signed-in player (default 20)
  --help               this text
)";

// Returns the exit code 2 so that main can write "return Usage(...)" for a bad command line;
// failures to start the services return 1 instead.
int Usage(const std::string& message) {
    std::cerr << "quorvid-server: " << message << "\n" << kHelp;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string db, listen = "127.0.0.1:8080", web, data, accessLog, dailyDate;
    int threads = 16, connections = 8, addressRate = 200, playerRate = 20;
    // Starts from the limit the verifier uses, 60 * 60 * 30 = 108000 frames, so a worker mode run
    // without --max-frames has the same bound.
    uint64_t maxFrames = qv::server::ReplayLimits{}.maxFrames;
    bool verifyReplay = false, replayWorker = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument by moving the loop's own index: for "--db FILE" at index 1, i
        // becomes 2 here and the loop goes on at 3. At the end of the line it returns false and
        // leaves out as it was.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // Fails on a missing value, on text stoi cannot read, on overflow and on results outside 1
        // to 1000000. In that last case out is already overwritten, so a caller has to give up on
        // false, as the ones below do.
        auto number = [&](int& out) {
            std::string text;
            if (!value(text)) return false;
            try {
                out = std::stoi(text);
            } catch (const std::exception&) {
                return false;
            }
            return out > 0 && out <= 1000000;
        };
        std::string text;
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (a == "--db") {
            if (!value(db)) return Usage("--db needs a file or a PostgreSQL URL");
        } else if (a == "--listen") {
            if (!value(listen)) return Usage("--listen needs HOST:PORT");
        } else if (a == "--web") {
            if (!value(web)) return Usage("--web needs a folder");
        } else if (a == "--data") {
            if (!value(data)) return Usage("--data needs a folder");
        } else if (a == "--access-log") {
            if (!value(accessLog)) return Usage("--access-log needs a file or -");
        } else if (a == "--threads") {
            if (!number(threads) || threads > 1024) return Usage("--threads needs a number from 1 to 1024");
        } else if (a == "--connections") {
            if (!number(connections) || connections > 1024)
                return Usage("--connections needs a number from 1 to 1024");
        } else if (a == "--address-rate") {
            if (!number(addressRate)) return Usage("--address-rate needs a number from 1 to 1000000");
        } else if (a == "--player-rate") {
            if (!number(playerRate)) return Usage("--player-rate needs a number from 1 to 1000000");
        } else if (a == "--verify-replay") {
            verifyReplay = true;
        } else if (a == "--replay-worker") {
            replayWorker = true;
        } else if (a == "--daily") {
            // The worker's: the day whose daily runs the replay plays.
            if (!value(dailyDate) || !qv::daily::IsDate(dailyDate))
                return Usage("--daily needs a date YYYY-MM-DD");
        } else if (a == "--max-frames") {
            if (!value(text)) return Usage("--max-frames needs a number");
            maxFrames = std::stoull(text);
        } else {
            return Usage("unknown option " + a);
        }
    }
    const std::filesystem::path dataDir = data.empty() ? qv::DefaultDataDir() : std::filesystem::path(data);
    // The two worker modes leave before --db is required, so they open no storage and no socket.
    // Only the single replay takes its day from the command line; a kept worker gets one with each
    // job.
    if (verifyReplay) return qv::server::VerifyReplayMain(dataDir, maxFrames, dailyDate);
    if (replayWorker) return qv::server::ReplayWorkerMain(dataDir, maxFrames);

    if (db.empty()) return Usage("--db is required");
    qv::server::ServerConfig config;
    // The last colon splits the address, so a host that has colons itself stays whole:
    // "[::1]:8080" gives "[::1]" and "8080".
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) return Usage("--listen needs HOST:PORT, got " + listen);
    config.host = listen.substr(0, colon);
    try {
        config.port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
        return Usage("--listen needs a port number, got " + listen);
    }
    if (config.port < 0 || config.port > 65535) return Usage("--listen: the port must be 0 to 65535");
    if (!web.empty()) {
        // With an error code the check answers false for a path it cannot examine, where the other
        // overload would throw out of main.
        std::error_code ec;
        if (!std::filesystem::is_directory(web, ec)) return Usage("--web: no folder " + web);
        config.webDir = web;
    }
    config.threads = threads;
    config.addressRate = addressRate;
    config.addressBurst = 2.0 * addressRate;
    config.playerRate = playerRate;
    // A burst of three seconds' worth, but at least 60: the default rate 20 gives 60, a rate of 5
    // still gives 60, and 50 gives 150.
    config.playerBurst = std::max(60.0, 3.0 * playerRate);

    // The access log callback refers to these three, so they are declared before the server and
    // outlive it.
    std::ofstream logFile;
    std::mutex logMutex;
    std::ostream* logOut = &std::cerr;
    if (accessLog == "-") {
        logOut = &std::cout;
    } else if (!accessLog.empty()) {
        logFile.open(accessLog, std::ios::app);
        if (!logFile) return Usage("--access-log: cannot write " + accessLog);
        logOut = &logFile;
    }
    // Requests are served on several threads; the lock keeps their lines from mixing, and the
    // flush makes a line visible as soon as its request is logged.
    config.accessLog = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        *logOut << line << '\n' << std::flush;
    };

    // The signals that end the server wait for a thread of their own, so a stop is orderly.
    sigset_t stopSignals;
    // New threads inherit the signal mask, so the block must come before the storage, the verifier
    // and the server are made. A thread started earlier could take the signal itself, and its
    // default action ends the process at once.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket or pipe whose other end is closed then returns an error to the writer
    // instead of ending the whole server.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<qv::server::Storage> storage;
    try {
        storage = qv::server::OpenStorage(db, connections);
    } catch (const std::exception& e) {
        std::cerr << "quorvid-server: " << e.what() << std::endl;
        return 1;
    }
    // An empty hash means the folder could not be read. Checking now stops the start, rather than
    // leaving it to the first posted score.
    if (qv::DataFolderHash(dataDir).empty()) {
        std::cerr << "quorvid-server: cannot read the game data in " << dataDir << " (set --data)"
                  << std::endl;
        return 1;
    }
    // The link gives the full path of the running program, so workers can be started whatever the
    // working folder; argv[0] stands in when the link cannot be read.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    qv::server::Verifier verifier(ec ? std::filesystem::path(argv[0]) : self, dataDir, {});
    qv::server::Server server(config, *storage, &verifier);
    std::string why;
    // Binding comes before the stopper thread starts: returning from main with a thread still
    // joinable would terminate the program.
    if (!server.Bind(&why)) {
        std::cerr << "quorvid-server: " << why << std::endl;
        return 1;
    }
    // A stop signal that arrived since the block above is still pending, and sigwait takes it at
    // once.
    std::thread stopper([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.Stop();
    });
    std::cout << "quorvid-server: listening on " << config.host << ":" << server.port() << std::endl;
    server.Run();
    // Run returned: by a signal, or the socket failed. Either way the waiting thread must end.
    if (stopper.joinable()) {
        // When no signal came, the thread is still in sigwait and join would wait forever; this
        // one wakes it. The signal is blocked there too, so it cannot end the process.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    std::cout << "quorvid-server: stopped" << std::endl;
    return 0;
}
