#pragma once
// Signs the player in to the game services at start-up, saves the profile to a cloud saved game
// about every 21 s once more than 1200 s have been played, offers the cloud saved games to a new or
// unreadable profile, restores one (then saves it locally and quits), counts the play time, and
// posts the best distance to a leaderboard.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/GameServices.h"

namespace qv {

class DataManager;

class GPGSManager : public Component {
    QV_COMPONENT(GPGSManager)
  public:
    static GPGSManager* Instance() { return instance_.get(); }
    static constexpr const char* kSavedGameName = "QuorvidSave";

    bool isLogin = false;
    QV_FIELD(isLogin);
    // The last sign-in was answered with a failure (the settings panel then offers another).
    bool signInFailed = false;
    QV_STATE(signInFailed);
    bool isSaving = false;
    QV_FIELD(isSaving);
    std::string leaderboardId = "quorvid_best_distance";  // the game-services project's board
    QV_FIELD(leaderboardId);
    int saveInterval = 20;
    QV_FIELD(saveInterval, ::qv::InRange(1, 3600));

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LoginGPGS();
    QV_METHOD(LoginGPGS);
    void SaveCloud();
    QV_METHOD(SaveCloud);
    void LoadCloud();
    QV_METHOD(LoadCloud);
    void ShowSelectUI();
    QV_METHOD(ShowSelectUI);
    void PostRankScoreToLeaderBoard();
    QV_METHOD(PostRankScoreToLeaderBoard);
    void ExitGameByCloudLoad();
    QV_METHOD(ExitGameByCloudLoad);
    // "restarting…" over everything, kept through the scene load, until the game starts again.
    void ShowRestartNotice();

    // The services' answers.
    void SavedGameOpened(ServiceStatus status, const SavedGame& game);
    void SavedGameWritten(ServiceStatus status, const SavedGame& game);
    void SavedGameLoaded(ServiceStatus status, const std::vector<uint8_t>& data);
    void OnSavedGameSelected(SelectStatus status, const SavedGame& game);

    // "Saved Game at " and the local date and time, as the metadata's description.
    static std::string DescriptionAt(int64_t localTicks);
    // What the settings panel shows: signed in or not, and where the saved games are.
    std::string StatusText() const;

  private:
    void PostScoreAndShowBoard();
    Routine SaveTimer(int interval);
    Routine PlayTimeCounter();
    GameServices* services() const;
    DataManager* profile() const;

    static CompRef<GPGSManager> instance_;
};

}  // namespace qv
