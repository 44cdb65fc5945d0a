#pragma once
// Proving a posted score: the run's recording is played again headless in a worker process of its
// own (this program started with --verify-replay) under limits of CPU time, memory and wall time,
// and the distance that replay reaches is the score. A recording holds only inputs: no driver
// commands, no folders or options of the machine that made it.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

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
// day's world (and a sitting started as another day's daily run is refused).
ReplayOutcome ReplayRecording(const std::string& recording, const std::filesystem::path& dataDir,
                              const std::string& dataHash, uint64_t maxFrames,
                              const std::string& dailyDate = "");
Json OutcomeToJson(const ReplayOutcome& o);

class Verifier {
  public:
    // `worker` is the server's own program; `dataDir` the game data the server proves runs on.
    Verifier(std::filesystem::path worker, std::filesystem::path dataDir, ReplayLimits limits);

    // Replays in a worker and checks the claim: the replay must set a new best distance whose
    // whole metres are `claimed`.
    ReplayOutcome Verify(const std::string& recording, int64_t claimed) const;
    // For the board of the daily run of `date`: the replay must hold a daily run of that day's
    // world whose whole metres are `claimed`; the outcome's track is that run's ghost.
    ReplayOutcome VerifyDaily(const std::string& recording, int64_t claimed, const std::string& date) const;
    const ReplayLimits& limits() const { return limits_; }

  private:
    ReplayOutcome RunWorker(const std::string& recording, const std::string& dailyDate = "") const;

    std::filesystem::path worker_, dataDir_;
    ReplayLimits limits_;
};

// The worker's main: reads a recording on standard input, prints the outcome as JSON.
int VerifyReplayMain(const std::filesystem::path& dataDir, uint64_t maxFrames,
                     const std::string& dailyDate = "");

}  // namespace qv::server
