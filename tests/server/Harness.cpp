/*
 * Gives the server tests their surroundings: databases, a recorded run, HTTP clients, and servers
 * that run inside the test or as a child process. The fixture's SetUp makes a temporary folder and
 * asks NewDatabaseSpec for a database, either a file in that folder or a new one in a shared
 * PostgreSQL cluster; a test then opens a server on that spec and talks to it over loopback. The
 * cluster and the recording live in function-local statics, so the first test to need one pays for
 * it. Cleanup is spread over destructors, TearDown and an exit handler.
 */
#include "Harness.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sstream>

#include "server/Crypto.h"

namespace qv::server::test {

namespace {

int RunCommand(const std::string& command) {
    const int rc = std::system(command.c_str());
    // A shell that could not be started or was killed by a signal has no exit code and gives -1,
    // so callers need only compare with 0.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. The result can be quoted again, which
// the runuser commands rely on.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::filesystem::path PgBin() {
    // The newest version comes first and wins when several are installed. A folder counts only if
    // it holds initdb, since client packages alone cannot make a cluster.
    for (const char* dir :
         {"/usr/lib/postgresql/17/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/15/bin"})
        if (std::filesystem::exists(std::filesystem::path(dir) / "initdb")) return dir;
    return {};
}

}  // namespace

std::filesystem::path MakeTempDir(const std::string& name) {
    std::string base = (std::filesystem::temp_directory_path() / ("qv-" + name + "-XXXXXX")).string();
    // mkdtemp writes the chosen letters over the six X's in place, so it needs a writable buffer.
    // The folder it makes is open to its owner alone.
    char* made = mkdtemp(base.data());
    if (!made) throw std::runtime_error("no temporary folder");
    return made;
}

// ---- PostgreSQL ------------------------------------------------------------------------------

PgCluster* PgCluster::Get(std::string* why) {
    static std::mutex mutex;
    static std::unique_ptr<PgCluster> cluster;
    static std::string failure;
    std::lock_guard lock(mutex);
    // A failed start leaves its reason in failure, so later calls return null with that reason at
    // once instead of trying again.
    if (!cluster && failure.empty()) {
        auto c = std::make_unique<PgCluster>();
        if (c->Start(&failure)) {
            cluster = std::move(c);
            // Registered after the statics above were set up, so at exit it runs before they are
            // destroyed and still finds the cluster.
            std::atexit([] {
                if (cluster) cluster->Stop();
            });
        }
    }
    if (!cluster && why) *why = failure;
    return cluster.get();
}

// initdb refuses to run as root: as root the cluster belongs to the "postgres" user.
bool PgCluster::Ctl(const std::string& args, std::string* why) {
    std::string command = (bin_ / "pg_ctl").string() + " -D " + Quote((dir_ / "data").string()) + " -l " +
                          Quote((dir_ / "log").string()) + " " + args + " >/dev/null 2>&1";
    // The whole command, redirections included, becomes one argument of the inner shell, so the
    // log is also opened as postgres.
    if (getuid() == 0) command = "runuser -u postgres -- sh -c " + Quote(command);
    if (RunCommand(command) != 0) {
        if (why) *why = "pg_ctl " + args + " failed (see " + (dir_ / "log").string() + ")";
        return false;
    }
    return true;
}

bool PgCluster::Start(std::string* why) {
    bin_ = PgBin();
    if (bin_.empty()) {
        *why = "PostgreSQL is not installed (no initdb): scripts/setup-debian.sh installs it";
        return false;
    }
    dir_ = MakeTempDir("pg");
    // With trust authentication the connection URLs need no password. The C locale makes text sort
    // by bytes, whatever the machine's own locale is.
    std::string initdb = (bin_ / "initdb").string() + " -D " + Quote((dir_ / "data").string()) +
                         " -A trust -U qv --no-sync -E UTF8 --locale=C >" +
                         Quote((dir_ / "initdb.log").string()) + " 2>&1";
    if (getuid() == 0) {
        if (!getpwnam("postgres")) {
            *why = "running as root and there is no postgres user to own the test cluster";
            return false;
        }
        // The folder belongs to root with no access for others; without the change of owner,
        // postgres could create neither the data folder nor initdb.log.
        RunCommand("chown postgres " + Quote(dir_.string()));
        initdb = "runuser -u postgres -- sh -c " + Quote(initdb);
    }
    if (RunCommand(initdb) != 0) {
        *why = "initdb failed (see " + (dir_ / "initdb.log").string() + ")";
        return false;
    }
    // Only a Unix socket in the cluster's own folder: no port to collide with, nothing on the network.
    return Ctl(
        "-w -o " + Quote("-k " + dir_.string() + " -c listen_addresses= -c max_connections=200") + " start",
        why);
}

void PgCluster::Stop() {
    // With -w, pg_ctl returns once the server is down, so the folder is not deleted under a
    // running one. An immediate stop skips the clean shutdown, which costs nothing here because
    // the data goes too.
    Ctl("-w -m immediate stop", nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

bool PgCluster::Restart(std::string* why) {
    // The start runs only if the stop succeeded. Since the stop was immediate, PostgreSQL recovers
    // from its write-ahead log as after a crash, and committed data survives.
    return Ctl("-w -m immediate stop", why) &&
           Ctl("-w -o " + Quote("-k " + dir_.string() + " -c listen_addresses= -c max_connections=200") +
                   " start",
               why);
}

std::string PgCluster::UrlFor(const std::string& db) const {
    // The host part stays empty and the folder goes in the query, because libpq takes a host that
    // begins with a slash as a socket folder.
    return "postgresql://qv@/" + db + "?host=" + dir_.string();
}

std::string PgCluster::NewDatabase() {
    // Process id and counter give names such as t4312_1 and t4312_2. Just letters, digits and an
    // underscore, so the name needs no quoting in the SQL.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++next_);
    pqxx::connection c(UrlFor("postgres"));
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, so the statement runs outside
    // one.
    pqxx::nontransaction tx(c);
    tx.exec("CREATE DATABASE " + name);
    return UrlFor(name);
}

std::optional<std::string> NewDatabaseSpec(const std::string& engine, const std::filesystem::path& dir) {
    if (engine == "sqlite") return (dir / "server.db").string();
    std::string why;
    PgCluster* pg = PgCluster::Get(&why);
    // The reason is dropped here; a caller that wants it calls PgCluster::Get again, which repeats
    // the stored failure.
    if (!pg) return std::nullopt;
    return pg->NewDatabase();
}

// ---- the game's recording ------------------------------------------------------------------------

std::filesystem::path DataDir() { return QV_SOURCE_DATA_DIR; }

namespace {
struct BotRun {
    std::string text;
    int64_t score = 0;
};
const BotRun& TheBotRun() {
    // Runs on the first call, and later calls share the result. If the run throws, the static
    // stays unset and the next call tries again.
    static const BotRun run = [] {
        BotRun r;
        const auto dir = MakeTempDir("botrun");
        const auto out = dir / "out.txt";
        const std::string command =
            Quote(std::string(QV_BINARY_DIR) + "/quorvid") + " --headless --bot --runs 1 --seed 7 --data " +
            Quote(DataDir().string()) + " --save-dir " + Quote((dir / "save").string()) + " --record " +
            Quote((dir / "run.qvrec").string()) + " >" + Quote(out.string()) + " 2>&1";
        if (RunCommand(command) != 0) throw std::runtime_error("the bot run failed");
        std::ifstream in(dir / "run.qvrec", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        r.text = ss.str();
        // "bot run 1: distance 876.7 ..."
        std::ifstream o(out);
        // "distance " is 9 characters long, so the number starts at at + 9: "distance 876.7" gives
        // 876.7, floored to 876. If several lines match, the last one counts.
        std::string line;
        while (std::getline(o, line))
            if (auto at = line.find("distance "); at != std::string::npos)
                r.score = static_cast<int64_t>(std::floor(std::stod(line.substr(at + 9))));
        std::filesystem::remove_all(dir);
        return r;
    }();
    return run;
}
}  // namespace

const std::string& BotRecording() { return TheBotRun().text; }
int64_t BotRecordingScore() { return TheBotRun().score; }

// ---- clients ----------------------------------------------------------------------------------------

Client::Client(int port) : http_("127.0.0.1", port) {
    http_.set_connection_timeout(5, 0);
    http_.set_tcp_nodelay(true);
    http_.set_read_timeout(60, 0);
}

httplib::Headers Client::Headers() const {
    httplib::Headers h;
    // Before sign-in there is no token, and the request goes out without an Authorization header.
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return h;
}

Reply Client::From(const httplib::Result& r) {
    Reply out;
    // No answer at all, such as a refused connection or a timeout, leaves status at 0, which no
    // HTTP answer has.
    if (!r) return out;
    out.status = r->status;
    out.retryAfter = r->get_header_value("Retry-After");
    try {
        out.body = Json::parse(r->body);
    } catch (const Json::exception&) {
        // A body that is not JSON, an empty one included, is kept as a JSON string, so a failing
        // test can still print it.
        out.body = r->body;
    }
    return out;
}

Reply Client::SignIn(const std::string& device, const std::string& secret, const std::string& name) {
    Reply r = Post("/api/v1/signin", Json{{"device", device}, {"secret", secret}, {"name", name}});
    // A refused sign-in leaves the token held before as it was.
    if (r.status == 200) token = r.body["token"];
    return r;
}
Reply Client::Get(const std::string& path) { return From(http_.Get(path.c_str(), Headers())); }
Reply Client::Put(const std::string& path, const Json& body) {
    return From(http_.Put(path.c_str(), Headers(), body.dump(), "application/json"));
}
Reply Client::Post(const std::string& path, const Json& body) { return PostRaw(path, body.dump()); }
// Sends the text as it stands, so a test can post a body that is not valid JSON.
Reply Client::PostRaw(const std::string& path, const std::string& body) {
    return From(http_.Post(path.c_str(), Headers(), body, "application/json"));
}
Reply Client::Delete(const std::string& path) { return From(http_.Delete(path.c_str(), Headers())); }

Client SignedIn(int port, const std::string& name) {
    Client c(port);
    const Reply r = c.SignIn("device-" + RandomHex(12), RandomHex(24), name);
    // EXPECT, since ASSERT returns without a value and cannot be used in a function that returns
    // one. After a failure the client comes back without a token.
    EXPECT_EQ(r.status, 200) << r.body.dump();
    return c;
}

// ---- servers ----------------------------------------------------------------------------------------

LocalServer::LocalServer(const std::string& dbSpec, ServerConfig config) {
    storage_ = OpenStorage(dbSpec, 4);
    verifier_ =
        std::make_unique<Verifier>(std::string(QV_BINARY_DIR) + "/quorvid-server", DataDir(), ReplayLimits{});
    // The server is handed the storage and the verifier without owning them. Their members are
    // declared before it, so they are destroyed after it.
    server_ = std::make_unique<Server>(std::move(config), *storage_, verifier_.get());
    std::string why;
    // Binding before the thread starts means port() is known when the constructor returns, and a
    // failure throws while there is no thread to join.
    if (!server_->Bind(&why)) throw std::runtime_error(why);
    thread_ = std::thread([this] { server_->Run(); });
}

LocalServer::~LocalServer() {
    // Stop has to come first: join waits for Run to return, and destroying a thread not yet joined
    // would end the program.
    server_->Stop();
    thread_.join();
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 stays in the zeroed address, so the kernel picks a free port and getsockname reads it
    // back. The port is released on return, so another program may take it before the caller does;
    // 0 means none was found.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

ServerProcess::ServerProcess(const std::string& dbSpec, const std::filesystem::path& logFile) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the new program, while the copy dup2 makes on
    // descriptor 1 stays open. The child's output is then the one write end left once the parent
    // closes its own.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    const std::string exe = std::string(QV_BINARY_DIR) + "/quorvid-server", data = DataDir().string(),
                      log = logFile.string();
    // Built before the fork, because a child forked from a program with several threads may safely
    // make only async-signal-safe calls, and allocating memory is not one.
    const char* argv[] = {exe.c_str(), "--db",       dbSpec.c_str(), "--listen",  "127.0.0.1:0",
                          "--data",    data.c_str(), "--access-log", log.c_str(), "--connections",
                          "4",         nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], 1);
        execv(argv[0], const_cast<char* const*>(argv));
        // Reached only if execv failed. _exit skips the exit handlers inherited from the test
        // program, one of which would stop the shared PostgreSQL cluster.
        _exit(127);
    }
    // While the parent held a write end, a server that died would never show as end of file in
    // Started.
    close(pipeFds[1]);
    out_ = pipeFds[0];
}

bool ServerProcess::Started(std::string* why) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buffer[256];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            // End of file means the server closed its output, usually by exiting, so there is no
            // use waiting out the 20 seconds.
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            // The line can arrive in pieces, so the text is collected and the port read only once
            // its newline is there; otherwise 40123 could be read as 401. The searched text is 23
            // characters long, hence at + 23.
            if (auto at = text.find("listening on 127.0.0.1:");
                at != std::string::npos && text.find('\n', at) != std::string::npos) {
                port_ = std::stoi(text.substr(at + 23));
                return true;
            }
        }
    }
    if (why) *why = "the server did not start: " + text;
    return false;
}

void ServerProcess::Kill(int signal) {
    // Once the child is reaped its process id may be given to another process, which must not get
    // the signal.
    if (pid_ > 0 && !reaped_) kill(pid_, signal);
}

// Returns the raw status from waitpid, to be read with WIFEXITED or WIFSIGNALED. It is kept, so a
// second call returns it without waiting; 0 if no process was started.
int ServerProcess::Wait() {
    if (pid_ > 0 && !reaped_) {
        waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
    return status_;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0 && !reaped_) {
        // SIGKILL cannot be caught or ignored, so the wait that follows ends.
        kill(pid_, SIGKILL);
        Wait();
    }
    if (out_ >= 0) close(out_);
}

void EngineTest::SetUp() {
    dir_ = MakeTempDir("server");
    auto spec = NewDatabaseSpec(GetParam(), dir_);
    if (!spec) {
        std::string why;
        PgCluster::Get(&why);
        // Skipping returns from SetUp and the test body does not run, but TearDown still does and
        // removes the folder.
        GTEST_SKIP() << why;
    }
    db_ = *spec;
}

void EngineTest::TearDown() {
    // With an error code, a failed removal does not throw out of TearDown. PostgreSQL databases
    // are not dropped here; they go with the cluster at exit.
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

}  // namespace qv::server::test

// libpqxx 6.4 leaves libpq's result behind when a connection breaks inside a query (the database
// restart test does that on purpose): not a leak of this program's.
extern "C" const char* __lsan_default_suppressions();
// LeakSanitizer looks this function up by its plain C name, hence extern "C". In a build without
// the sanitizer nothing calls it.
extern "C" const char* __lsan_default_suppressions() { return "leak:PQmakeEmptyPGresult\n"; }
