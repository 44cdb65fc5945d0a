#pragma once
// Game services for tests: records every call and answers as the test says (at once on the next
// frame, late by some frames, never, or with a failure). Holds one saved game in memory.
#include <map>
#include <string>
#include <vector>

#include "platform/services/AnswerQueue.h"
#include "platform/services/GameServices.h"

namespace qv {

class RecordingGameServices : public GameServices {
  public:
    struct Reply {
        enum Kind { Succeed, Fail, Never } kind = Succeed;
        int frames = 1;  // frames until the answer
        static Reply Success(int frames = 1) { return {Succeed, frames}; }
        static Reply Failure(int frames = 1) { return {Fail, frames}; }
        static Reply None() { return {Never, 1}; }
    };

    // How each kind of request is answered.
    Reply authenticateReply, openReply, readReply, commitReply, selectReply, reportReply;
    // What the selection screen answers when it succeeds: a choice, or closed.
    bool selectChoosesAGame = true;
    // IsAuthenticated(); a successful sign-in sets it.
    bool authenticated = false;

    // The cloud copy.
    bool hasSavedGame = false;
    std::vector<uint8_t> savedData;
    SavedGameUpdate savedUpdate;

    std::vector<std::string> calls;  // "Authenticate", "Open QuorvidSave", "Commit", "Report 987 board", …
    std::vector<int64_t> reportedScores;
    int leaderboardShown = 0;

    void Attach(Engine& engine) { answers_.Attach(engine); }
    AnswerQueue& answers() { return answers_; }

    void Configure(const GameServicesConfig& config) override;
    void Authenticate(std::function<void(bool)> answer) override;
    bool IsAuthenticated() const override { return authenticated; }
    void OpenSavedGame(const std::string& name, SavedGameSource source, SavedGameConflict conflict,
                       std::function<void(ServiceStatus, SavedGame)> answer) override;
    void ReadSavedGame(const SavedGame& game, std::function<void(ServiceStatus, std::vector<uint8_t>)> answer) override;
    void CommitSavedGame(const SavedGame& game, std::vector<uint8_t> data, const SavedGameUpdate& update,
                         std::function<void(ServiceStatus, SavedGame)> answer) override;
    void ShowSelectSavedGameUI(const std::string& title, int maxShown, bool allowCreate, bool allowDelete,
                               std::function<void(SelectStatus, SavedGame)> answer) override;
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> answer) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    std::string Describe() const override { return "test services"; }

    int Count(const std::string& callPrefix) const;

  private:
    void Answer(const Reply& reply, std::function<void(bool ok)> deliver);
    AnswerQueue answers_;
};

}  // namespace qv
