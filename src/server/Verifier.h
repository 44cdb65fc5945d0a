#pragma once
// Proving a posted score: the run's recording is played again headless in a worker process (this
// program started with --replay-worker) under limits of CPU time, memory and wall time, and the
// distance that replay reaches is the score. A recording holds only inputs: no driver commands, no
// folders or options of the machine that made it. Workers are kept and take one recording after
// another over a pipe, so a replay does not pay for a program's start; one that overruns a limit
// is killed and a fresh one takes the next.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace qv::server {

struct ReplayLimits {
    double cpuSeconds = 20;
    double wallSeconds = 30;
    int64_t memoryBytes = int64_t{1} << 30;
    uint64_t maxFrames = 60 * 60 * 30;  // half an hour at 60 frames per second
};

struct ReplayOutcome {
    bool ok = false;
    std::string reason;        // why it was refused (for the player)
    double distance = 0;       // the farthest a run of the replay went
    double startDistance = 0;  // the best distance of the profile it started from
    uint64_t frames = 0;
    Json track = Json::array();  // [frame, distance, x, y] every half second of the runs
    // With a day asked for: the farthest daily run of that day's world in the replay (-1: none),
    // and that run's creature heights, one a frame from its start, in millimetres (its ghost).
    double dailyDistance = -1;
    Json dailyTrack = Json::array();
};

// In the worker: plays `recording` (the text of a recording) on `dataDir`, whose fingerprint is
// `dataHash`, in a fresh save folder. With `dailyDate`, a daily run of the sitting is played in that
// day's world (and a sitting started as another day's daily run is refused). With `dataCheckStamp`,
// the game data is checked once and the stamp file remembers it for the next replays.
ReplayOutcome ReplayRecording(const std::string& recording, const std::filesystem::path& dataDir,
                              const std::string& dataHash, uint64_t maxFrames,
                              const std::string& dailyDate = "",
                              const std::filesystem::path& dataCheckStamp = {});
Json OutcomeToJson(const ReplayOutcome& o);

class Verifier {
  public:
    // `worker` is the server's own program; `dataDir` the game data the server proves runs on.
    Verifier(std::filesystem::path worker, std::filesystem::path dataDir, ReplayLimits limits);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // Replays in a worker and checks the claim: the replay must set a new best distance whose
    // whole metres are `claimed`.
    ReplayOutcome Verify(const std::string& recording, int64_t claimed) const;
    // For the board of the daily run of `date`: the replay must hold a daily run of that day's
    // world whose whole metres are `claimed`; the outcome's track is that run's ghost.
    ReplayOutcome VerifyDaily(const std::string& recording, int64_t claimed, const std::string& date) const;
    ReplayLimits limits() const;
    // The limits of the replays started from now on.
    void SetLimits(const ReplayLimits& limits);
    // Worker processes started so far (each takes many replays unless one is killed).
    int workersStarted() const;

  private:
    struct Worker;
    ReplayOutcome RunWorker(const std::string& recording, const std::string& dailyDate = "") const;
    std::unique_ptr<Worker> StartWorker(const ReplayLimits& limits, std::string* why) const;

    std::filesystem::path worker_, dataDir_;
    mutable std::mutex mutex_;  // the limits and the idle workers
    ReplayLimits limits_;
    mutable std::vector<std::unique_ptr<Worker>> idle_;
    mutable int started_ = 0;
};

// The worker's main: reads a recording on standard input, prints the outcome as JSON.
int VerifyReplayMain(const std::filesystem::path& dataDir, uint64_t maxFrames,
                     const std::string& dailyDate = "");
// A kept worker's main: says "ready" once started, then takes jobs on standard input, each a line
// "BYTES DAY" (DAY a date or "-") and the recording's bytes, and answers each with one line of
// JSON, until its input ends.
int ReplayWorkerMain(const std::filesystem::path& dataDir, uint64_t maxFrames);

}  // namespace qv::server
