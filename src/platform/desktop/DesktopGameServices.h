#pragma once
// The desktop's game services: the cloud is a folder (by default inside the save folder; a player
// may choose a synchronised one), the player is the desktop user, the selection and leaderboard
// screens are panels drawn in the game's own style from data/templates. Sign-in succeeds when the
// folder can be used. Answers come on the next frame, as a real service's would.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/desktop/CloudFolder.h"
#include "platform/services/AnswerQueue.h"
#include "platform/services/GameServices.h"

namespace qv {

class Engine;

class DesktopGameServices : public GameServices {
  public:
    DesktopGameServices(Engine& engine, std::filesystem::path cloudFolder, std::string player,
                        CloudFolder::LogFn log);

    // The language of the screens' texts (0 English, 1 Korean, 2 Romanian, 3 Chinese).
    void SetLanguageSource(std::function<int()> language) { language_ = std::move(language); }
    CloudFolder& folder() { return folder_; }
    const std::string& player() const { return player_; }
    // The name the leaderboard and the saved games show from now on.
    void SetPlayer(std::string name) { player_ = std::move(name); }
    // The player's stable id (kept in the settings) that names the leaderboard's score file, asked
    // for at the first score; an empty id names the file by the player's name, as before.
    void SetPlayerIdSource(std::function<std::string()> source) { playerIdSource_ = std::move(source); }
    static bool IsPlayerId(const std::string& id);
    static std::string NewPlayerId();

    void Configure(const GameServicesConfig& config) override;
    void Authenticate(std::function<void(bool)> answer) override;
    bool IsAuthenticated() const override { return authenticated_; }
    void OpenSavedGame(const std::string& name, SavedGameSource source, SavedGameConflict conflict,
                       std::function<void(ServiceStatus, SavedGame)> answer) override;
    void ReadSavedGame(const SavedGame& game,
                       std::function<void(ServiceStatus, std::vector<uint8_t>)> answer) override;
    void CommitSavedGame(const SavedGame& game, std::vector<uint8_t> data, const SavedGameUpdate& update,
                         std::function<void(ServiceStatus, SavedGame)> answer) override;
    void ShowSelectSavedGameUI(const std::string& title, int maxShown, bool allowCreate, bool allowDelete,
                               std::function<void(SelectStatus, SavedGame)> answer) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> answer) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void ReportDailyScore(const DailyScore& score, std::function<void(bool)> answer) override;
    void FetchGhostTrack(const std::string& date, GhostChoice choice,
                         std::function<void(bool, std::vector<float>)> answer) override;
    std::string Describe() const override;
    std::string FolderShown() const;

    // The default player name: the account's full name (its user-information field), else the
    // login name.
    static std::string DefaultPlayer();
    // The full name in a user-information field ("Ann Smith,Room 4,," gives "Ann Smith"; an "&"
    // stands for the login with a capital first letter); empty when it names none. Control
    // characters are dropped.
    static std::string FullNameFromGecos(const std::string& gecos, const std::string& login);

  private:
    std::string Text(const std::string& key) const;
    int Language() const;
    // Shows `board` on the leaderboard screen (`mainBoard` is the one its first tab shows).
    void FillLeaderboard(GameObject& screen, const std::string& board, const std::string& mainBoard);
    // Today's date (UTC), for the daily tab.
    std::string Today() const;
    void FillSelectScreen(GameObject& screen, const std::string& title, int maxShown, bool allowDelete,
                          std::shared_ptr<std::function<void(SelectStatus, SavedGame)>> answer);

    Engine& engine_;
    CloudFolder folder_;
    std::string player_;
    const std::string& PlayerId();
    std::function<std::string()> playerIdSource_;
    std::optional<std::string> playerId_;
    CloudFolder::LogFn log_;
    std::function<int()> language_;
    AnswerQueue answers_;
    bool configured_ = false;
    bool authenticated_ = false;
    ObjRef screen_;  // the screen shown now, if any
    mutable Json texts_;
    mutable bool textsLoaded_ = false;
};

}  // namespace qv
