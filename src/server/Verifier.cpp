#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>

#include "app/DataHash.h"
#include "app/Replay.h"
#include "app/Session.h"
#include "persistence/DataManager.h"
#include "platform/desktop/FilePreferencesStore.h"
#include "platform/services/DailyBoard.h"
#include "platform/services/LanguageSetting.h"
#include "presentation/NumberFormat.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"

#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_SANITIZER 1
#endif
#endif

namespace qv::server {

namespace {

// A folder of its own for one replay's profile, removed after.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::error_code ec;
        std::string base = (std::filesystem::temp_directory_path(ec) / "quorvid-verify-XXXXXX").string();
        if (char* made = mkdtemp(base.data())) path = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

ReplayOutcome Refuse(std::string reason) {
    ReplayOutcome o;
    o.reason = std::move(reason);
    return o;
}

}  // namespace

ReplayOutcome ReplayRecording(const std::string& text, const std::filesystem::path& dataDir,
                              const std::string& dataHash, uint64_t maxFrames, const std::string& dailyDate,
                              const std::filesystem::path& dataCheckStamp) {
    TempFolder temp;
    if (temp.path.empty()) return Refuse("the server has no room to replay");
    const auto file = temp.path / "run.qvrec";
    {
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) return Refuse("the server has no room to replay");
    }
    Recording rec;
    std::string why;
    if (!LoadRecording(file, rec, &why)) {
        // The reason names the line, not the server's folder.
        if (auto at = why.find(": "); at != std::string::npos) why = why.substr(at + 2);
        return Refuse("not a recording: " + why);
    }
    if (!rec.header.contains("dataHash") || !rec.header["dataHash"].is_string())
        return Refuse("the recording does not say which game data it was made on");
    if (rec.header["dataHash"].get<std::string>() != dataHash)
        return Refuse("the recording was made on other game data than this server's");
    if (rec.frames > maxFrames) return Refuse("the recording is longer than a replay may be");
    // A sitting started as one day's daily run plays that day's world in every run.
    std::string forcedDay;
    if (auto d = rec.header.find("daily"); d != rec.header.end()) {
        if (!d->is_string() || !daily::IsDate(d->get<std::string>()))
            return Refuse("the recording's daily run names no date");
        forcedDay = d->get<std::string>();
        if (!dailyDate.empty() && forcedDay != dailyDate)
            return Refuse("the recording is of the daily run of " + forcedDay + ", not of " + dailyDate);
    }
    struct DailyDays {
        ~DailyDays() { DailyRun::forcedDate.clear(), DailyRun::replayDate.clear(); }
    } resetDays;
    DailyRun::forcedDate = forcedDay;
    DailyRun::replayDate = dailyDate;

    const auto saveDir = temp.path / "save";
    std::filesystem::create_directories(saveDir);
    // The profile the sitting started from, as the game keeps it.
    if (auto p = rec.header.find("profile"); p != rec.header.end()) {
        if (!p->is_string() || p->get<std::string>().size() > 4096)
            return Refuse("the recording's profile is malformed");
        FilePreferencesStore store(saveDir);
        store.SetString("SaveString", p->get<std::string>());
        if (!store.Save()) return Refuse("the server has no room to replay");
    }

    SessionSettings settings;
    settings.game.dataDir = dataDir;
    settings.game.saveDir = saveDir;
    settings.game.dataCheckStamp = dataCheckStamp;
    settings.game.seed = rec.header["seed"].get<uint64_t>();
    settings.dt = rec.header["dt"].get<double>();
    // The texts' language changes what is laid out where a player taps.
    if (auto l = rec.header.find("language"); l != rec.header.end() && l->is_string())
        settings.game.language = LanguageFromCode(l->get<std::string>());
    // A sitting that showed the name prompt at its first board shows it again, so the presses
    // after it land where the player's did.
    settings.game.askDisplayName = RecordedNamePrompt(rec.header);
    settings.game.onEngineCreated = [](Engine& e) { e.log().SetMemoryLimit(64); };
    Session session(settings);
    if (!session.Start(&why)) return Refuse("the server cannot start the game: " + why);

    ReplayOutcome out;
    if (DataManager* p = DataManager::Instance()) out.startDistance = p->farthestDistance;
    // The creature's way through each run, every half second of frames: what a ghost follows.
    const uint64_t every = std::max<uint64_t>(1, static_cast<uint64_t>(std::lround(0.5 / settings.dt)));
    std::size_t next = 0;
    bool played = true;
    const GameManager* dailyRun = nullptr;  // the run manager of the last daily run taken
    double reached = 0;                     // the farthest any run of the replay went
    for (uint64_t upTo = 0; played && upTo < rec.frames;) {
        // One frame at a time, the events of that frame first, as an unbroken replay plays them.
        Recording piece;
        piece.frames = ++upTo;
        while (next < rec.events.size() && rec.events[next].frame <= upTo)
            piece.events.push_back(rec.events[next++]);
        played = PlayRecording(session, piece, &why);
        GameManager* gm = session.engine().FindObjectOfType<GameManager>();
        if (!gm) continue;
        reached = std::max(reached, static_cast<double>(gm->distance));
        // A daily run's ghost is taken when the run ends: the heights of its every frame.
        if (!dailyDate.empty() && DailyRun::active && gm != dailyRun && gm->gameOver) {
            dailyRun = gm;
            if (DailyRun* d = session.engine().FindObjectOfType<DailyRun>();
                d && gm->distance > out.dailyDistance) {
                out.dailyDistance = gm->distance;
                out.dailyTrack = Json::array();
                for (float y : d->track_) out.dailyTrack.push_back(std::lround(y * 1000.0f));
            }
        }
        if (upTo % every != 0) continue;
        if (GameObject* player = gm->player.get()) {
            const Vec3 at = player->transform.position();
            out.track.push_back(Json::array({upTo, std::round(gm->distance * 10) / 10,
                                             std::round(at.x * 100) / 100, std::round(at.y * 100) / 100}));
        }
    }
    if (!played) {
        session.Shutdown();
        return Refuse("the replay failed: " + why);
    }
    out.frames = session.frame();
    out.distance = reached;
    if (DataManager* p = DataManager::Instance())
        out.distance = std::max(reached, static_cast<double>(p->farthestDistance));
    session.Shutdown();
    out.ok = true;
    return out;
}

Json OutcomeToJson(const ReplayOutcome& o) {
    return Json{
        {"ok", o.ok},         {"reason", o.reason}, {"distance", o.distance},   {"start", o.startDistance},
        {"frames", o.frames}, {"track", o.track},   {"daily", o.dailyDistance}, {"dailyTrack", o.dailyTrack}};
}

int VerifyReplayMain(const std::filesystem::path& dataDir, uint64_t maxFrames, const std::string& dailyDate) {
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const ReplayOutcome o = ReplayRecording(text, dataDir, DataFolderHash(dataDir), maxFrames, dailyDate);
    std::cout << OutcomeToJson(o).dump() << std::endl;
    return 0;
}

namespace {

constexpr std::size_t kMaxJobBytes = std::size_t{16} << 20;
constexpr int kJobsPerWorker = 500;  // then a fresh process: nothing of old replays builds up

bool WriteAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int ReplayWorkerMain(const std::filesystem::path& dataDir, uint64_t maxFrames) {
    // The answers have a descriptor of their own: whatever the game might print goes nowhere.
    const int answers = dup(1);
    if (answers < 0) return 1;
    if (const int none = open("/dev/null", O_WRONLY | O_CLOEXEC); none >= 0) {
        dup2(none, 1);
        close(none);
    }
    const std::string hash = DataFolderHash(dataDir);
    // The data is checked by the first replay; the later ones of this worker find the stamp.
    TempFolder checked;
    const std::filesystem::path stamp =
        checked.path.empty() ? std::filesystem::path() : checked.path / "data-checked";
    if (!WriteAll(answers, "ready\n")) return 1;
    std::string pending;
    char buffer[65536];
    auto fill = [&] {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    for (;;) {
        std::size_t nl;
        while ((nl = pending.find('\n')) == std::string::npos) {
            if (pending.size() > 64) return 1;
            if (!fill()) return 0;
        }
        const std::string head = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        const auto space = head.find(' ');
        if (space == std::string::npos) return 1;
        std::size_t bytes = 0;
        try {
            bytes = std::stoull(head.substr(0, space));
        } catch (const std::exception&) {
            return 1;
        }
        const std::string day = head.substr(space + 1);
        if (bytes > kMaxJobBytes || (day != "-" && !daily::IsDate(day))) return 1;
        while (pending.size() < bytes)
            if (!fill()) return 1;
        const std::string text = pending.substr(0, bytes);
        pending.erase(0, bytes);
        const ReplayOutcome o = ReplayRecording(text, dataDir, hash, maxFrames, day == "-" ? "" : day, stamp);
        if (!WriteAll(answers, OutcomeToJson(o).dump() + "\n")) return 1;
    }
}

struct Verifier::Worker {
    pid_t pid = -1;
    int to = -1, from = -1;  // its standard input and its answers
    clockid_t cpu{};
    bool haveCpu = false;
    int jobs = 0;
    std::string unread;  // bytes of its answers not yet taken
    ~Worker() {
        if (to >= 0) close(to);
        if (from >= 0) close(from);
        if (pid > 0) {
            kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    double CpuSeconds() const {
        timespec t{};
        if (!haveCpu || clock_gettime(cpu, &t) != 0) return 0;
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    enum class Read { Line, Closed, TimeUp, CpuUp };
    // Reads one line of its answers, writing `send` to it meanwhile; stops at the wall deadline or
    // when the worker has spent `cpuBudget` seconds of CPU since `cpuFrom`.
    Read Exchange(const std::string& send, std::string& line, std::chrono::steady_clock::time_point deadline,
                  double cpuFrom, double cpuBudget) {
        std::size_t written = 0;
        for (;;) {
            if (const auto nl = unread.find('\n'); nl != std::string::npos) {
                line = unread.substr(0, nl);
                unread.erase(0, nl + 1);
                return Read::Line;
            }
            if (cpuBudget > 0 && CpuSeconds() - cpuFrom > cpuBudget) return Read::CpuUp;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return Read::TimeUp;
            const bool sending = written < send.size();
            pollfd fds[2] = {{from, POLLIN, 0}, {to, POLLOUT, 0}};
            // Woken at least every 50 ms to look at the CPU spent.
            const int n = poll(fds, sending ? 2 : 1, static_cast<int>(std::min<int64_t>(left, 50)));
            if (n < 0 && errno != EINTR) return Read::Closed;
            if (sending && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
                const ssize_t w = write(to, send.data() + written, send.size() - written);
                if (w > 0)
                    written += static_cast<std::size_t>(w);
                else if (w < 0 && errno != EAGAIN && errno != EINTR)
                    return Read::Closed;  // it stopped reading
            }
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[65536];
                const ssize_t r = read(from, buffer, sizeof buffer);
                if (r == 0 || (r < 0 && errno != EINTR && errno != EAGAIN)) return Read::Closed;
                if (r > 0) unread.append(buffer, static_cast<std::size_t>(r));
                if (unread.size() > (std::size_t{8} << 20)) return Read::Closed;
            }
        }
    }
};

Verifier::Verifier(std::filesystem::path worker, std::filesystem::path dataDir, ReplayLimits limits)
    : worker_(std::move(worker)), dataDir_(std::move(dataDir)), limits_(limits) {}

Verifier::~Verifier() = default;

ReplayLimits Verifier::limits() const {
    std::lock_guard lock(mutex_);
    return limits_;
}

void Verifier::SetLimits(const ReplayLimits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
    idle_.clear();  // the kept workers were started with the old frame limit
}

int Verifier::workersStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::unique_ptr<Verifier::Worker> Verifier::StartWorker(const ReplayLimits& limits, std::string* why) const {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return nullptr;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return nullptr;
    }
    // Everything the child needs is made before the fork: after it, only system calls.
    const std::string exe = worker_.string(), data = dataDir_.string(),
                      frames = std::to_string(limits.maxFrames);
    const char* argv[] = {exe.c_str(),    "--replay-worker", "--data", data.c_str(),
                          "--max-frames", frames.c_str(),    nullptr};
    // A backstop under the per-replay CPU limit the server keeps: all the replays a worker may take.
    const rlim_t cpu = static_cast<rlim_t>(std::ceil(limits.cpuSeconds * (kJobsPerWorker + 1)));
    const rlim_t memory = static_cast<rlim_t>(limits.memoryBytes);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return nullptr;
    }
    if (pid == 0) {
        // Gone with the server, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        rlimit r{cpu, cpu + 1};
        setrlimit(RLIMIT_CPU, &r);
#ifndef QV_ADDRESS_SANITIZER
        // (The address sanitizer reserves far more address space than it uses: no limit there.)
        r = {memory, memory};
        setrlimit(RLIMIT_AS, &r);
#endif
        r = {0, 0};
        setrlimit(RLIMIT_CORE, &r);
        dup2(in[0], 0);
        dup2(out[1], 1);
        // Nothing of the server's (its sockets, its database) reaches the worker.
        syscall(SYS_close_range, 3u, ~0u, 0u);
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    (void)memory;
    close(in[0]);
    close(out[1]);
    auto w = std::make_unique<Worker>();
    w->pid = pid;
    w->to = in[1];
    w->from = out[0];
    fcntl(w->to, F_SETFL, O_NONBLOCK);
    w->haveCpu = clock_getcpuclockid(pid, &w->cpu) == 0;
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    if (w->Exchange("", line, deadline, 0, 0) != Worker::Read::Line || line != "ready") {
        if (why) *why = "the replay worker did not start";
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    ++started_;
    return w;
}

ReplayOutcome Verifier::RunWorker(const std::string& recording, const std::string& dailyDate) const {
    ReplayLimits limits;
    std::unique_ptr<Worker> w;
    {
        std::lock_guard lock(mutex_);
        limits = limits_;
        if (!idle_.empty()) {
            w = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    const std::string job = std::to_string(recording.size()) + " " +
                            (dailyDate.empty() ? std::string("-") : dailyDate) + "\n" + recording;
    std::string answer;
    Worker::Read got = Worker::Read::Closed;
    // A kept worker that has gone meanwhile gives way to a fresh one; a fresh one is not tried twice.
    for (bool fresh = !w; got == Worker::Read::Closed;) {
        if (!w) w = StartWorker(limits, nullptr);
        if (!w) return Refuse("the server is busy");
        const double cpuFrom = w->CpuSeconds();
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int64_t>(limits.wallSeconds * 1000));
        got = w->Exchange(job, answer, deadline, cpuFrom, limits.cpuSeconds);
        if (got != Worker::Read::Closed || fresh) break;
        w.reset();
        fresh = true;
    }
    if (got != Worker::Read::Line) {
        // Killed and reaped with its object; the next replay starts a fresh worker.
        int status = 0;
        const bool ended = got == Worker::Read::Closed && waitpid(w->pid, &status, 0) == w->pid;
        if (ended) w->pid = -1;
        if (got == Worker::Read::TimeUp) return Refuse("the replay took longer than the server allows");
        if (got == Worker::Read::CpuUp) return Refuse("the replay took more time than the server allows");
        if (ended && WIFSIGNALED(status)) {
            const int sig = WTERMSIG(status);
            return Refuse(sig == SIGXCPU || sig == SIGKILL
                              ? "the replay took more time than the server allows"
                              : "the replay stopped (signal " + std::to_string(sig) + ")");
        }
        return Refuse(ended && WIFEXITED(status) && WEXITSTATUS(status) != 0
                          ? "the replay stopped (out of memory?)"
                          : "the replay gave no answer");
    }
    ReplayOutcome o;
    try {
        const Json j = Json::parse(answer);
        o.ok = j.at("ok").get<bool>();
        o.reason = j.at("reason").get<std::string>();
        o.distance = j.at("distance").get<double>();
        o.startDistance = j.at("start").get<double>();
        o.frames = j.at("frames").get<uint64_t>();
        o.track = j.at("track");
        o.dailyDistance = j.at("daily").get<double>();
        o.dailyTrack = j.at("dailyTrack");
    } catch (const std::exception&) {
        return Refuse("the replay gave no answer");
    }
    if (++w->jobs < kJobsPerWorker) {
        std::lock_guard lock(mutex_);
        // As many kept as may replay at once on this machine; more end here.
        const auto keep = static_cast<std::size_t>(std::max(4u, std::thread::hardware_concurrency()));
        if (idle_.size() < keep) idle_.push_back(std::move(w));
    }
    return o;
}

ReplayOutcome Verifier::Verify(const std::string& recording, int64_t claimed) const {
    ReplayOutcome o = RunWorker(recording);
    if (!o.ok) return o;
    const auto reached = static_cast<int64_t>(std::floor(o.distance));
    if (o.distance <= o.startDistance) {
        o.ok = false;
        o.reason = "the replay sets no new best distance (best stays " +
                   std::to_string(static_cast<int64_t>(o.startDistance)) + " m)";
    } else if (reached != claimed) {
        o.ok = false;
        o.reason = "the replay reaches " + std::to_string(reached) + " m, not the " +
                   std::to_string(claimed) + " m claimed";
    }
    return o;
}

ReplayOutcome Verifier::VerifyDaily(const std::string& recording, int64_t claimed,
                                    const std::string& date) const {
    ReplayOutcome o = RunWorker(recording, date);
    if (!o.ok) return o;
    if (o.dailyDistance < 0) {
        o.ok = false;
        o.reason = "the recording holds no daily run of " + date + " played to its end";
        return o;
    }
    // Whole metres as the game shows and posts them: rounded half away from zero.
    const auto reached = static_cast<int64_t>(RoundHalfAway(o.dailyDistance));
    if (reached != claimed) {
        o.ok = false;
        o.reason = "the daily run of " + date + " reaches " + std::to_string(reached) + " m, not the " +
                   std::to_string(claimed) + " m claimed";
    }
    o.distance = static_cast<double>(reached);
    o.track = o.dailyTrack;
    return o;
}

}  // namespace qv::server
