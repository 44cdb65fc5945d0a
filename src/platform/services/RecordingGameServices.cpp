/*
 * Simulates the game services for tests. Each request is logged in `calls` at once, then Answer
 * posts its callback to the queue according to the matching Reply. State such as authenticated,
 * savedData and reportedScores changes only when a successful answer is delivered, so between
 * request and answer a test still sees the old values.
 */
#include "platform/services/RecordingGameServices.h"

namespace qv {

// Success or failure is fixed here, when the request is made; changing the Reply afterwards does
// not affect an answer already posted. With Never the callback is dropped and will not run.
void RecordingGameServices::Answer(const Reply& reply, std::function<void(bool ok)> deliver) {
    if (reply.kind == Reply::Never) return;
    const bool ok = reply.kind == Reply::Succeed;
    answers_.Post(reply.frames, [deliver = std::move(deliver), ok] { deliver(ok); });
}

void RecordingGameServices::Configure(const GameServicesConfig& config) {
    calls.push_back(std::string("Configure") + (config.savedGames ? " savedGames" : ""));
}

void RecordingGameServices::Authenticate(std::function<void(bool)> answer) {
    calls.push_back("Authenticate");
    Answer(authenticateReply, [this, answer = std::move(answer)](bool ok) {
        // Set before the callback runs, so that code in it already sees the new sign-in state. A
        // failed answer also clears an earlier sign-in.
        authenticated = ok;
        answer(ok);
    });
}

void RecordingGameServices::OpenSavedGame(const std::string& name, SavedGameSource source, SavedGameConflict conflict,
                                          std::function<void(ServiceStatus, SavedGame)> answer) {
    calls.push_back("Open " + name + (source == SavedGameSource::ReadCacheOrNetwork ? " cache-or-network" : " network") +
                    (conflict == SavedGameConflict::UseLongestPlaytime ? " longest-playtime" : " most-recent"));
    // The name is copied because the answer comes after this call has returned. The played time
    // and description are read at delivery, so a commit delivered in the meantime shows in them.
    Answer(openReply, [this, name, answer = std::move(answer)](bool ok) {
        SavedGame game;
        game.name = name;
        if (ok) {
            game.id = "memory";
            game.playedSeconds = savedUpdate.playedSeconds;
            game.description = savedUpdate.description;
        }
        answer(ok ? ServiceStatus::Success : ServiceStatus::Failure, game);
    });
}

void RecordingGameServices::ReadSavedGame(const SavedGame& game,
                                          std::function<void(ServiceStatus, std::vector<uint8_t>)> answer) {
    calls.push_back("Read " + game.name);
    Answer(readReply, [this, answer = std::move(answer)](bool ok) {
        answer(ok ? ServiceStatus::Success : ServiceStatus::Failure, ok ? savedData : std::vector<uint8_t>{});
    });
}

void RecordingGameServices::CommitSavedGame(const SavedGame& game, std::vector<uint8_t> data,
                                            const SavedGameUpdate& update,
                                            std::function<void(ServiceStatus, SavedGame)> answer) {
    calls.push_back("Commit " + game.name);
    // The data and update travel inside the posted answer and replace the stored copy only on
    // success. After a failure, or with no answer, the previous copy remains readable.
    Answer(commitReply, [this, game, data = std::move(data), update, answer = std::move(answer)](bool ok) {
        if (ok) {
            hasSavedGame = true;
            savedData = data;
            savedUpdate = update;
        }
        answer(ok ? ServiceStatus::Success : ServiceStatus::Failure, game);
    });
}

void RecordingGameServices::ShowSelectSavedGameUI(const std::string& title, int maxShown, bool allowCreate,
                                                  bool allowDelete, std::function<void(SelectStatus, SavedGame)> answer) {
    calls.push_back("Select \"" + title + "\" max " + std::to_string(maxShown) + (allowCreate ? " create" : "") +
                    (allowDelete ? " delete" : ""));
    // A success means the screen worked, not that a game was picked: selectChoosesAGame, read at
    // delivery, decides between Selected and Closed. Only Selected carries an id.
    Answer(selectReply, [this, answer = std::move(answer)](bool ok) {
        SavedGame game;
        game.name = "QuorvidSave";
        if (!ok) return answer(SelectStatus::Failure, game);
        if (!selectChoosesAGame) return answer(SelectStatus::Closed, game);
        game.id = "memory";
        answer(SelectStatus::Selected, game);
    });
}

void RecordingGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                        std::function<void(bool)> answer) {
    calls.push_back("Report " + std::to_string(score) + " " + leaderboardId);
    // A failed report appears in `calls` but not in reportedScores, which lets a test tell
    // attempts from accepted scores.
    Answer(reportReply, [this, score, answer = std::move(answer)](bool ok) {
        if (ok) reportedScores.push_back(score);
        answer(ok);
    });
}

void RecordingGameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    calls.push_back("Leaderboard " + leaderboardId);
    ++leaderboardShown;
}

// Matches by prefix, so "Re" would count both "Read" and "Report" entries; pass enough text to
// separate them.
int RecordingGameServices::Count(const std::string& callPrefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c.rfind(callPrefix, 0) == 0) ++n;
    return n;
}

}  // namespace qv
