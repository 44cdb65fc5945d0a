#pragma once
// The platform's game services as the game uses them: sign-in, cloud saved games, the saved-game
// selection screen and a leaderboard. Every answer arrives later on the main thread (at the input
// phase of a later frame), never inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/DailyBoard.h"

namespace qv {

// Anything but Success is an error.
enum class ServiceStatus { Success, Failure, TimedOut, NotAuthorized };

// Where an opened saved game is read from.
enum class SavedGameSource { ReadCacheOrNetwork, ReadNetworkOnly };
// Which copy wins when copies of one saved game disagree.
enum class SavedGameConflict { UseLongestPlaytime, UseMostRecentlySaved };

// A saved game as the services hand it out: enough to read or write it again.
struct SavedGame {
    std::string name;          // "QuorvidSave"
    std::string description;   // metadata
    double playedSeconds = 0;  // metadata
    std::string player;        // who saved it
    std::string id;            // which copy (the services' own handle)
    bool IsOpen() const { return !id.empty(); }
};

struct SavedGameUpdate {
    double playedSeconds = 0;
    std::string description;
};

enum class SelectStatus { Selected, Closed, Failure };

// A daily run's result: the date it was played for, the seed its world was made from, the
// distance, and the creature's height at every frame from the run's start (the ghost others race).
struct DailyScore {
    std::string date;  // YYYY-MM-DD (UTC)
    uint64_t seed = 0;
    int64_t score = 0;
    std::vector<float> track;
};

// Whose run a daily ghost follows.
enum class GhostChoice { BestOfDay, Own };

struct GameServicesConfig {
    bool savedGames = true;
};

class GameServices {
  public:
    virtual ~GameServices() = default;

    // The client is set up once, before the first sign-in, and made the active one.
    virtual void Configure(const GameServicesConfig& config) = 0;
    virtual void Authenticate(std::function<void(bool success)> answer) = 0;
    virtual bool IsAuthenticated() const = 0;

    virtual void OpenSavedGame(const std::string& name, SavedGameSource source, SavedGameConflict conflict,
                               std::function<void(ServiceStatus, SavedGame)> answer) = 0;
    virtual void ReadSavedGame(const SavedGame& game,
                               std::function<void(ServiceStatus, std::vector<uint8_t>)> answer) = 0;
    virtual void CommitSavedGame(const SavedGame& game, std::vector<uint8_t> data,
                                 const SavedGameUpdate& update,
                                 std::function<void(ServiceStatus, SavedGame)> answer) = 0;
    // Lists at most `maxShown` saved games; the player picks one, deletes some, or closes it.
    virtual void ShowSelectSavedGameUI(const std::string& title, int maxShown, bool allowCreate,
                                       bool allowDelete,
                                       std::function<void(SelectStatus, SavedGame)> answer) = 0;

    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> answer) = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;

    // Posts a daily run to its date's board, keeping the track of each player's best run. A score
    // whose seed is not its date's is refused. A layer without daily boards posts the score alone.
    virtual void ReportDailyScore(const DailyScore& score, std::function<void(bool success)> answer) {
        ReportScore(score.score, daily::BoardId(score.date), std::move(answer));
    }
    // The track of a date's best run, or of the player's own best; no track (false) when there is
    // none or the layer keeps none. The layer without daily boards never answers.
    virtual void FetchGhostTrack(const std::string& date, GhostChoice choice,
                                 std::function<void(bool found, std::vector<float> track)> answer) {
        (void)date, (void)choice, (void)answer;
    }

    // What the settings panel shows: the player's name and where saved games are kept.
    virtual std::string Describe() const = 0;
};

}  // namespace qv
