#pragma once
// The game services of a Quorvid server (quorvid-server): the player signs in with a device id and
// secret made once and kept in the save folder, saved games live on the server with a version each,
// and a score is posted with the recording of the sitting that reached it, which the server replays.
// Every call returns at once: the requests go out on a worker thread (in the browser, through the
// page's fetch) and the answers come back at the input phase of a later frame, as every game
// service answers. A save or a score that cannot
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
#include "platform/desktop/Flow.h"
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
    // Plays a run of the leaderboard back (the desktop starts the game on its recording in a window
    // of its own); with none set the board has no "watch" buttons.
    using Watcher = std::function<bool(const std::filesystem::path& recording, std::string* why)>;
    void SetWatcher(Watcher watcher) { watcher_ = std::move(watcher); }
    // Fetches the best run of `player` on `board` and hands it to the watcher.
    void Watch(const std::string& board, const std::string& player);
    // The name the server shows for this player; a new one is sent at the next call.
    std::string PlayerName() const;
    void SetPlayerName(const std::string& name);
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
    // Where the requests go: "http://HOST:PORT" and the API's prefix.
    const std::string& base() const { return base_; }

  private:
    enum class Sent { Done, Refused, Later };
    // A piece of work of the services thread: one flow of requests, run one at a time.
    using Job = std::function<Flow<FlowDone>()>;

    // Worker side. (`body` points into the calling flow, which waits for the answer.)
    void Work();
    void RunJob(const Job& job);
    Flow<Response> Call(std::string method, std::string path, const Json* body);
    Flow<Response> Send(std::string method, std::string path, const Json* body);
    Response SendNow(const std::string& method, const std::string& path, const Json* body);
    Flow<bool> SignIn();
    Flow<Sent> PushSave(Json save, SavedGame* result, std::string* why);
    Flow<Sent> PushScore(Json score, std::string* why);
    Flow<FlowDone> FlushOutbox();
    bool OutboxWaiting() const;  // with mutex_ held
    void StoreOutbox();          // with mutex_ held
    void LoadOutbox();
    bool LoadOrMakeDevice();

    // Either side.
    void OnWorker(Job job);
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
    std::string base_, host_, prefix_;
    int port_ = 80;
    std::filesystem::path saveDir_;
    std::string playerName_;  // under mutex_ (the worker signs in with it)
    LogFn log_;
    std::function<int()> language_;
    std::function<std::string()> recording_;
    Watcher watcher_;
    bool configured_ = false, authenticated_ = false;
    ObjRef screen_;
    std::string mainBoard_;  // the board the leaderboard screen was opened for
    Json texts_;
    bool textsLoaded_ = false;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::function<void()>> answers_;
    Json outbox_ = Json::object();  // {"save": {...} or absent, "scores": [...]}
    double firstWait_ = 1, mostWait_ = 60, wait_ = 1;
    std::chrono::steady_clock::time_point nextTry_{};
    bool stopping_ = false;
    std::string device_, secret_, token_, playerId_;
    int64_t knownVersion_ = -1;  // the saved game's version on the server, as last seen
    std::thread worker_;
#ifdef __EMSCRIPTEN__
    // The page has one thread: the jobs run on it, one after the other, each waiting for its
    // answers without holding up a frame.
    Detached DriveJobs();
    bool driving_ = false, flushQueued_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
#endif
};

}  // namespace qv
