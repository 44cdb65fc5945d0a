#pragma once
// Saved games and leaderboard scores as files in one folder, which a player may point at a
// synchronised folder so two computers share a profile. A saved game is one file holding its data
// and, beside it, its metadata and a checksum; it is replaced atomically and durably (temporary
// file, sync, rename, folder sync), so a crash at any step leaves the old or the new copy whole.
// Copies of one saved game made by a synchronising tool ("QuorvidSave (conflicted copy).qvsave")
// are all read; the caller's policy picks one. Damaged or foreign files are skipped with a log line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/CarefulFile.h"

namespace qv {

class CloudFolder {
  public:
    struct Entry {
        std::filesystem::path file;
        std::string name;
        std::string player;
        std::string description;
        double playedSeconds = 0;
        int64_t savedAtUnixMs = 0;
        std::string data;
    };
    struct Score {
        std::string player;  // the name shown
        int64_t score = 0;
        std::string id;  // the player's id; empty in files written before ids
    };
    // Steps of a write, for tests that stop a writer at each one.
    using WriteStep = CarefulStep;

    using LogFn = std::function<void(const std::string&)>;
    CloudFolder(std::filesystem::path folder, LogFn log);

    const std::filesystem::path& folder() const { return folder_; }
    // Creates the folder if needed and checks that files can be written there.
    bool Usable(std::string* why) const;

    // Every readable saved game in the folder (all names), newest first.
    std::vector<Entry> List() const;
    // The copies of one saved game.
    std::vector<Entry> Copies(const std::string& name) const;
    // Writes the saved game `name` (its main file); false with a log line on failure.
    bool Write(const std::string& name, const std::string& player, const std::string& data,
               double playedSeconds, const std::string& description, int64_t savedAtUnixMs);
    bool Remove(const Entry& entry);

    // Best score per player of one leaderboard, best first.
    std::vector<Score> Scores(const std::string& leaderboardId) const;
    // Keeps the player's best; true when the best is stored (raised or already higher). The file is
    // named by `playerId` (a random id kept in the settings), so two players whose names read alike
    // as file names never share one; without an id it is named by the name, as older files are.
    bool ReportScore(const std::string& leaderboardId, const std::string& player, int64_t score,
                     const std::string& playerId = {});

    // The creature track of a player's best run on a board (a daily board's ghost), kept beside
    // the score; heights in world units, one a frame. Read back bounded: at most kMostTrackFrames
    // heights, each within kMostTrackHeight of 0, or nothing.
    static constexpr std::size_t kMostTrackFrames = 216000;
    static constexpr float kMostTrackHeight = 100;
    bool WriteTrack(const std::string& leaderboardId, const std::string& player,
                    const std::vector<float>& track);
    std::optional<std::vector<float>> ReadTrack(const std::string& leaderboardId,
                                                const std::string& player) const;

    // Called before each step of a write; returning false fails the write there.
    void SetWriteStepHook(std::function<bool(WriteStep)> hook) { hook_ = std::move(hook); }

    static std::string FileNameFor(const std::string& name);

  private:
    std::optional<Entry> ReadEntry(const std::filesystem::path& file) const;
    bool WriteAtomically(const std::filesystem::path& file, const std::string& content, bool inSubfolder);
    std::filesystem::path BoardFolder(const std::string& leaderboardId) const;

    std::filesystem::path folder_;
    LogFn log_;
    std::function<bool(WriteStep)> hook_;
};

}  // namespace qv
