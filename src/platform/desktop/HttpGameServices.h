#pragma once
// The game services of a Quorvid server (quorvid-server): the player signs in with a device id and
// secret made once and kept in the save folder, saved games live on the server with a version each,
// and a score is posted with the recording of the sitting that reached it, which the server replays.
// Every call returns at once: the requests go out on a worker thread and the answers come back at
// the input phase of a later frame, as every game service answers. A save or a score that cannot
// be sent (no network, the server down) is kept in the save folder and sent again with a growing
// wait, also after a restart of the game.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/services/GameServices.h"

namespace qv {

class Engine;

class HttpGameServices : public GameServices {
  public:
    using LogFn = std::function<void(const std::string&)>;
    // `server` is "http://HOST:PORT" (a trailing path is kept as the API's prefix).
    HttpGameServices(Engine& engine, std::string server, std::filesystem::path saveDir,
                     std::string playerName, LogFn log);
    ~HttpGameServices() override;

    void SetLanguageSource(std::function<int()> language) { language_ = std::move(language); }
    // The recording of this sitting so far, closed at the current frame: the proof of a score.
    void SetRecordingSource(std::function<std::string()> source) { recording_ = std::move(source); }
    // Saves and scores waiting to be sent again.
    std::size_t Unsent() const;
    // The shortest and longest wait before sending again (tests shorten them).
    void SetRetryWaits(double first, double most);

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
    // A daily score goes to its day's board with the sitting's recording, as every score does: the
    // server replays it in that day's world and keeps the run's heights as its ghost.
    void FetchGhostTrack(const std::string& date, GhostChoice choice,
                         std::function<void(bool, std::vector<float>)> answer) override;
    std::string Describe() const override;

    struct Response {
        int status = 0;  // 0: no answer (no network, refused connection, timed out)
        Json body;
    };

  private:
    enum class Sent { Done, Refused, Later };

    // Worker side.
    void Work();
    Response Call(const std::string& method, const std::string& path, const Json* body);
    Response Send(const std::string& method, const std::string& path, const Json* body);
    bool SignIn();
    Sent PushSave(const Json& save, SavedGame* result, std::string* why);
    Sent PushScore(const Json& score, std::string* why);
    void FlushOutbox();
    void StoreOutbox();  // with mutex_ held
    void LoadOutbox();
    bool LoadOrMakeDevice();

    // Either side.
    void OnWorker(std::function<void()> job);
    void OnMain(std::function<void()> answer);
    void Pump();
    void Note(const std::string& line);

    std::string Text(const std::string& key) const;
    int Language() const;
    void FillSelectScreen(GameObject& screen, const std::string& title, int maxShown, bool allowDelete,
                          const Json& saves,
                          std::shared_ptr<std::function<void(SelectStatus, SavedGame)>> answer);
    void FillLeaderboard(GameObject& screen, const Json& board, bool today = false);
    // Fetches `board` and shows it on the open leaderboard screen (the tabs' press).
    void ShowBoardOnScreen(const std::string& board, bool today, bool fresh);

    Engine& engine_;
    std::string host_, prefix_;
    int port_ = 80;
    std::filesystem::path saveDir_;
    std::string playerName_;
    LogFn log_;
    std::function<int()> language_;
    std::function<std::string()> recording_;
    bool configured_ = false, authenticated_ = false;
    ObjRef screen_;
    std::string mainBoard_;  // the board the leaderboard screen was opened for
    Json texts_;
    bool textsLoaded_ = false;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::function<void()>> answers_;
    Json outbox_ = Json::object();  // {"save": {...} or absent, "scores": [...]}
    double firstWait_ = 1, mostWait_ = 60, wait_ = 1;
    std::chrono::steady_clock::time_point nextTry_{};
    bool stopping_ = false;
    std::string device_, secret_, token_, playerId_;
    int64_t knownVersion_ = -1;  // the saved game's version on the server, as last seen
    std::thread worker_;
};

}  // namespace qv
