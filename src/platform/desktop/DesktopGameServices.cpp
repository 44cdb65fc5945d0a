/*
 * Serves the game's requests for sign-in, saved games, leaderboards and ghosts from a CloudFolder,
 * and fills the screens that show them. Configure has to come before Authenticate, and
 * authenticated_ changes when the sign-in answer is delivered; without it, opening, reading,
 * committing and reporting fail. File work is done inside the request itself, while its answer is
 * posted through answers_ and so reaches the caller later, with copies of what it needs. Listeners
 * on a screen hold an ObjRef and look the screen up again, because it may have been destroyed
 * before a click.
 */
#include "platform/desktop/DesktopGameServices.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "platform/core/Engine.h"
#include "platform/desktop/ServiceScreens.h"
#include "platform/services/Clock.h"
#include "platform/services/DailyBoard.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Button.h"

namespace qv {

namespace {

// Stamps each commit. The stamp is compared between copies of a save, which may come from
// different computers, so it counts from 1970 and not from the program's start.
int64_t UnixMsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// folder_ gets a copy of `log` and log_ then takes the original by move. Members are initialised
// in the order of their declaration, so folder_ has to be declared before log_.
DesktopGameServices::DesktopGameServices(Engine& engine, std::filesystem::path cloudFolder,
                                         std::string player, CloudFolder::LogFn log)
    : engine_(engine),
      folder_(std::move(cloudFolder), log),
      player_(std::move(player)),
      log_(std::move(log)) {
    answers_.Attach(engine_);
}

// Takes the text before the first comma, where '&' stands for the login with a capital first
// letter: "& Smith,Room 4" with login "ann" gives "Ann Smith". Control characters are dropped,
// bytes above 127 are kept so UTF-8 names pass, and outer spaces are trimmed. The result is empty
// when nothing but spaces is left, and has at most 64 bytes.
std::string DesktopGameServices::FullNameFromGecos(const std::string& gecos, const std::string& login) {
    std::string name;
    for (char c : gecos.substr(0, gecos.find(','))) {
        if (c == '&') {
            std::string capital = login;
            if (!capital.empty() && capital[0] >= 'a' && capital[0] <= 'z')
                capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
            name += capital;
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            name += c;
        }
    }
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    return name.size() > 64 ? name.substr(0, 64) : name;
}

// Prefers the full name of the account, then the login, then "Player". An empty USER counts as
// unset, and getpwuid may give null for a user without an entry, so pw is tested at each use. With
// USER "ann" and a full-name field of ",,," the answer is "ann".
std::string DesktopGameServices::DefaultPlayer() {
    const passwd* pw = ::getpwuid(::getuid());
    const char* user = std::getenv("USER");
    const std::string login = user && *user ? user : pw && pw->pw_name ? pw->pw_name : "";
    if (pw && pw->pw_gecos)
        if (std::string full = FullNameFromGecos(pw->pw_gecos, login); !full.empty()) return full;
    return login.empty() ? "Player" : login;
}

// Accepts exactly the form NewPlayerId writes, 16 lowercase hex digits; upper case is refused.
bool DesktopGameServices::IsPlayerId(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Two 32-bit draws fill the high and the low half. The time is mixed in because the standard
// allows a random_device that repeats its sequence.
std::string DesktopGameServices::NewPlayerId() {
    std::random_device device;
    const std::uint64_t v =
        (std::uint64_t{device()} << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    char text[17];
    // The zero padding keeps the length IsPlayerId asks for: 0x2a becomes "000000000000002a". The
    // 17th byte of the buffer holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Asks the source once and keeps the answer, an empty one included. An empty id makes score and
// track files go by the player's name instead.
const std::string& DesktopGameServices::PlayerId() {
    if (!playerId_) playerId_ = playerIdSource_ ? playerIdSource_() : std::string();
    return *playerId_;
}

void DesktopGameServices::Configure(const GameServicesConfig& config) { configured_ = config.savedGames; }

// The folder is not touched unless saved games were configured. authenticated_ is set in the
// posted answer, just before the callback, so a request made between this call and its answer
// still sees the old state.
void DesktopGameServices::Authenticate(std::function<void(bool)> answer) {
    std::string why;
    const bool ok = configured_ && folder_.Usable(&why);
    if (!ok && log_) log_("game services: " + (configured_ ? why : std::string("not configured")));
    answers_.Post(1, [this, ok, answer = std::move(answer)] {
        authenticated_ = ok;
        answer(ok);
    });
}

// Reads the copies and writes nothing. The id of the game is the path of the chosen file, by which
// ReadSavedGame finds that copy again.
void DesktopGameServices::OpenSavedGame(const std::string& name, SavedGameSource, SavedGameConflict conflict,
                                        std::function<void(ServiceStatus, SavedGame)> answer) {
    SavedGame game;
    game.name = name;
    ServiceStatus status = ServiceStatus::NotAuthorized;
    if (authenticated_) {
        status = ServiceStatus::Success;
        // Copies made by a synchronising tool: the policy keeps one.
        const auto copies = folder_.Copies(name);
        const CloudFolder::Entry* chosen = nullptr;
        // Copies come newest first and a later one must be strictly better, so a tie keeps the
        // newer. By longest playtime, copies of 120, 300 and 300 seconds give the second; by time
        // saved, the first one stays.
        for (const auto& c : copies) {
            const bool better = !chosen || (conflict == SavedGameConflict::UseLongestPlaytime
                                                ? c.playedSeconds > chosen->playedSeconds
                                                : c.savedAtUnixMs > chosen->savedAtUnixMs);
            if (better) chosen = &c;
        }
        if (chosen) {
            game.id = chosen->file.string();
            game.description = chosen->description;
            game.playedSeconds = chosen->playedSeconds;
            game.player = chosen->player;
        } else {
            // Opening a saved game that does not exist yet makes an empty one.
            game.id = (folder_.folder() / CloudFolder::FileNameFor(name)).string();
        }
    }
    answers_.Post(1, [status, game, answer = std::move(answer)] { answer(status, game); });
}

// A game whose file does not exist yet reads as Success with no bytes, which is how a new game
// starts.
void DesktopGameServices::ReadSavedGame(const SavedGame& game,
                                        std::function<void(ServiceStatus, std::vector<uint8_t>)> answer) {
    ServiceStatus status = authenticated_ && game.IsOpen() ? ServiceStatus::Success : ServiceStatus::Failure;
    std::vector<uint8_t> bytes;
    if (status == ServiceStatus::Success) {
        std::error_code ec;
        if (std::filesystem::exists(game.id, ec)) {
            // An existing file has to turn up among the readable copies to count as a success. A
            // damaged one is skipped by the listing and stays a Failure, so the caller cannot take
            // it for a new, empty game.
            status = ServiceStatus::Failure;
            for (const auto& c : folder_.Copies(game.name))
                if (c.file == game.id) {
                    bytes.assign(c.data.begin(), c.data.end());
                    status = ServiceStatus::Success;
                }
        }
    }
    answers_.Post(1,
                  [status, bytes = std::move(bytes), answer = std::move(answer)] { answer(status, bytes); });
}

// The file is named from game.name, not from game.id, so a game opened from a synchronised copy is
// saved to the main file. There the new time stamp makes it the latest copy, as long as the clocks
// of the computers agree.
void DesktopGameServices::CommitSavedGame(const SavedGame& game, std::vector<uint8_t> data,
                                          const SavedGameUpdate& update,
                                          std::function<void(ServiceStatus, SavedGame)> answer) {
    bool ok = authenticated_ && game.IsOpen();
    SavedGame written = game;
    if (ok) {
        ok = folder_.Write(game.name, player_, std::string(data.begin(), data.end()), update.playedSeconds,
                           update.description, UnixMsNow());
        written.playedSeconds = update.playedSeconds;
        written.description = update.description;
        written.player = player_;
        if (ok && log_)
            log_("game services: saved " + game.name + " (" +
                 std::to_string(static_cast<long>(update.playedSeconds)) + " s of play) in " +
                 folder_.folder().string());
    }
    // On failure the answer still carries the updated fields, so the caller has to go by the
    // status.
    answers_.Post(1, [ok, written, answer = std::move(answer)] {
        answer(ok ? ServiceStatus::Success : ServiceStatus::Failure, written);
    });
}

// Falls back to 0 when no source is set or its value is outside 0 to 3.
int DesktopGameServices::Language() const {
    const int lang = language_ ? language_() : 0;
    return lang >= 0 && lang <= 3 ? lang : 0;
}

// The texts are loaded at the first use, and the flag is set before loading, so a failed load is
// not tried again for each text. The language is asked for at each call, so a change shows the
// next time a text is fetched.
std::string DesktopGameServices::Text(const std::string& key) const {
    if (!textsLoaded_) {
        textsLoaded_ = true;
        texts_ = LoadServiceTexts(engine_, log_);
    }
    return ServiceText(texts_, key, Language());
}

// Ends in one of three ways: Failure when not signed in or when the screen cannot be opened,
// Closed when there are no saves, and otherwise whatever the player picks on the screen.
void DesktopGameServices::ShowSelectSavedGameUI(const std::string& title, int maxShown, bool,
                                                bool allowDelete,
                                                std::function<void(SelectStatus, SavedGame)> answer) {
    // Shared because the load, delete and close listeners of the screen all need the same
    // callback.
    auto shared = std::make_shared<std::function<void(SelectStatus, SavedGame)>>(std::move(answer));
    // Nothing to choose from: a player would only close an empty list, so it closes itself.
    if (!authenticated_ || folder_.List().empty()) {
        const SelectStatus status = authenticated_ ? SelectStatus::Closed : SelectStatus::Failure;
        answers_.Post(1, [status, shared] { (*shared)(status, SavedGame{}); });
        return;
    }
    // Captures its arguments by value, so it can also run after this method has returned.
    auto open = [this, title, maxShown, allowDelete, shared] {
        GameObject* screen = OpenServiceScreen(engine_, screen_, "SavedGameSelectScreen", log_);
        if (!screen) {
            answers_.Post(1, [shared] { (*shared)(SelectStatus::Failure, SavedGame{}); });
            return;
        }
        FillSelectScreen(*screen, title, maxShown, allowDelete, shared);
    };
    // The first cloud screen asks for the player's name first.
    if (PlayerSettings* names = engine_.service<PlayerSettings>())
        names->AskNameFirst(open);
    else
        open();
}

// Fills the whole screen from a fresh listing. It runs once when the screen opens and again after
// each deletion, so everything it sets must bear being set twice.
void DesktopGameServices::FillSelectScreen(
    GameObject& screen, const std::string& title, int maxShown, bool allowDelete,
    std::shared_ptr<std::function<void(SelectStatus, SavedGame)>> answer) {
    // This one title is the cue for the translated text; a different title is shown as the caller
    // gave it.
    SetScreenText(screen, "Frame/Title", title == "Select saved game" ? Text("selectTitle") : title,
                  Language());
    SetScreenText(screen, "Frame/Close/Label", Text("close"), Language());
    SetScreenText(screen, "Frame/Empty", Text("selectEmpty"), Language());
    SetScreenText(screen, "Frame/Folder", ReplaceField(Text("cloudFolder"), "folder", FolderShown()),
                  Language());
    const auto entries = folder_.List();
    if (GameObject* empty = screen.transform.Find("Frame/Empty")) empty->SetActive(entries.empty());
    ObjRef self(&screen);
    // Copies of this go into the listeners, so it holds the screen by reference object and the
    // callback by shared pointer, not the locals of this method.
    auto finish = [this, self, answer](SelectStatus status, SavedGame game) {
        if (GameObject* s = self.get()) engine_.Destroy(s);
        // Answer on the next frame, as every answer comes.
        answers_.Post(1, [answer, status, game] { (*answer)(status, game); });
    };
    // The screen decides how many rows there are: the loop ends at the first row number it lacks.
    // With 5 rows, maxShown 3 and 4 saves, rows 0 to 2 are shown and rows 3 and 4 are hidden.
    for (int i = 0;; ++i) {
        GameObject* row = screen.transform.Find("Frame/Row" + std::to_string(i));
        if (!row) break;
        const bool used = i < maxShown && i < static_cast<int>(entries.size());
        row->SetActive(used);
        if (!used) continue;
        const CloudFolder::Entry& e = entries[static_cast<std::size_t>(i)];
        // The time is filled in before the name, so nothing in a player's name can be taken for
        // the time field.
        std::string detail =
            ReplaceField(ReplaceField(Text("playedBy"), "time", PlayedTimeText(e.playedSeconds)), "player",
                         e.player.empty() ? "?" : ShownName(e.player));
        SetScreenText(*row, "Info", e.description + "\n" + detail, Language());
        SetScreenText(*row, "Load/Label", Text("selectLoad"), Language());
        SetScreenText(*row, "Delete/Label", Text("selectDelete"), Language());
        // Carries the same fields OpenSavedGame would set, with the file path as id, so the picked
        // game can go straight to ReadSavedGame.
        SavedGame game;
        game.name = e.name;
        game.id = e.file.string();
        game.description = e.description;
        game.playedSeconds = e.playedSeconds;
        game.player = e.player;
        if (Button* load = ButtonAt(*row, "Load"))
            load->AddListener([finish, game] { finish(SelectStatus::Selected, game); });
        if (GameObject* del = row->transform.Find("Delete")) del->SetActive(allowDelete);
        if (Button* del = ButtonAt(*row, "Delete")) {
            // Keeps the title as it was passed in, not the translated one, so the refill makes the
            // same choice of title again.
            const std::string title_ = title;
            del->AddListener([this, self, e, title_, maxShown, allowDelete, answer] {
                // The result is not needed here: the refill lists the folder again, so a file that
                // could not be deleted appears again.
                folder_.Remove(e);
                // Listed again without the deleted one, in the same screen.
                if (GameObject* s = self.get()) {
                    // The listeners bound so far hold the entries shown before the deletion, so
                    // they are removed from each row before FillSelectScreen binds the new ones.
                    for (int k = 0;; ++k) {
                        GameObject* r = s->transform.Find("Frame/Row" + std::to_string(k));
                        if (!r) break;
                        for (const char* b : {"Load", "Delete"})
                            if (Button* button = ButtonAt(*r, b)) button->RemoveAllListeners();
                    }
                    FillSelectScreen(*s, title_, maxShown, allowDelete, answer);
                }
            });
        }
    }
    if (Button* close = ButtonAt(screen, "Frame/Close")) {
        // Without this, each refill would leave one more close listener behind.
        close->RemoveAllListeners();
        close->AddListener([finish] { finish(SelectStatus::Closed, SavedGame{}); });
    }
}

// When not signed in, && stops before PlayerId and the folder are touched. A score below the
// stored best is still answered with true.
void DesktopGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                      std::function<void(bool)> answer) {
    const bool ok = authenticated_ && folder_.ReportScore(leaderboardId, player_, score, PlayerId());
    answers_.Post(1, [ok, answer = std::move(answer)] { answer(ok); });
}

// IsDate is tested before SeedFor, so a seed is worked out just for a well-formed date. The answer
// tells whether the score is stored; a ghost track that cannot be written does not change it.
void DesktopGameServices::ReportDailyScore(const DailyScore& score, std::function<void(bool)> answer) {
    bool ok = authenticated_;
    // Only a score made from its own date's world goes on that date's board.
    if (ok && (!daily::IsDate(score.date) || score.seed != daily::SeedFor(score.date))) {
        if (log_) log_("daily score refused: its seed is not the seed of " + score.date);
        ok = false;
    }
    if (ok) {
        const std::string board = daily::BoardId(score.date);
        // Files named by the player's id, as on the main board: a name another player takes too
        // cannot overwrite this player's score or ghost.
        const std::string& id = PlayerId();
        // Has to be read before the score is reported, or the new score would be compared with
        // itself and the ghost would not be replaced. With 500 stored, a run of 450 leaves the
        // ghost alone and 520 replaces it; -1 stands for no earlier score, so a first run of 0
        // still gets a track.
        int64_t before = -1;
        for (const auto& s : folder_.Scores(board))
            if (id.empty() ? s.id.empty() && s.player == player_ : s.id == id) before = s.score;
        ok = folder_.ReportScore(board, player_, score.score, id);
        // The ghost of a player is the track of their best run of the day.
        if (ok && score.score > before && !score.track.empty())
            folder_.WriteTrack(board, id.empty() ? player_ : id, score.track);
    }
    answers_.Post(1, [ok, answer = std::move(answer)] { answer(ok); });
}

// Answers false with an empty track when not signed in, when the date is malformed or when no
// track can be read. For a choice other than Own it walks the board from the best score down, past
// players whose track is missing or damaged.
void DesktopGameServices::FetchGhostTrack(const std::string& date, GhostChoice choice,
                                          std::function<void(bool, std::vector<float>)> answer) {
    std::optional<std::vector<float>> track;
    if (authenticated_ && daily::IsDate(date)) {
        const std::string board = daily::BoardId(date);
        if (choice == GhostChoice::Own) {
            // Uses the same key as ReportDailyScore: the id, or the name when there is none.
            track = folder_.ReadTrack(board, PlayerId().empty() ? player_ : PlayerId());
        } else {
            // The best run whose track can be read.
            for (const auto& s : folder_.Scores(board))
                if ((track = folder_.ReadTrack(board, s.id.empty() ? s.player : s.id))) break;
        }
    }
    // mutable lets the track be moved into the callback; in a const lambda it would be copied.
    answers_.Post(1, [track = std::move(track), answer = std::move(answer)]() mutable {
        if (track) return answer(true, std::move(*track));
        answer(false, {});
    });
}

// Dates are in UTC, so players in different time zones share one daily board. Without a Clock
// service the system time is converted to ticks, which is exact as long as kTicksPerSecond is a
// multiple of 1000.
std::string DesktopGameServices::Today() const {
    if (const Clock* clock = engine_.service<Clock>()) return daily::UtcDate(clock->NowUtcTicks());
    return daily::UtcDate(Clock::kUnixEpochTicks + UnixMsNow() * (Clock::kTicksPerSecond / 1000));
}

// The listeners are bound once here and not in FillLeaderboard, which runs again at each change of
// tab and would otherwise add them again.
void DesktopGameServices::ShowLeaderboardUI(const std::string& leaderboardId) {
    GameObject* screen = OpenServiceScreen(engine_, screen_, "LeaderboardScreen", log_);
    if (!screen) return;
    FillLeaderboard(*screen, leaderboardId, leaderboardId);
    ObjRef self(screen);
    if (Button* close = ButtonAt(*screen, "Frame/Close"))
        close->AddListener([this, self] {
            if (GameObject* s = self.get()) engine_.Destroy(s);
        });
    // The tabs: the board asked for, and today's daily board.
    if (Button* all = ButtonAt(*screen, "Frame/TabAll"))
        all->AddListener([this, self, leaderboardId] {
            if (GameObject* s = self.get()) FillLeaderboard(*s, leaderboardId, leaderboardId);
        });
    // Today is worked out at the click, so a screen left open past midnight UTC shows the new
    // day's board.
    if (Button* today = ButtonAt(*screen, "Frame/TabToday"))
        today->AddListener([this, self, leaderboardId] {
            if (GameObject* s = self.get()) FillLeaderboard(*s, daily::BoardId(Today()), leaderboardId);
        });
}

// `mainBoard` is the board the screen was opened for. It is shown in the main layout even if its
// id is that of a daily board.
void DesktopGameServices::FillLeaderboard(GameObject& screen, const std::string& board,
                                          const std::string& mainBoard) {
    const std::string date = daily::DateOfBoard(board);
    const bool daily = !date.empty() && board != mainBoard;
    const auto scores = folder_.Scores(board);
    std::vector<BoardRow> rows;
    // Ranks count from 1, so 0 is free to mean that the player has no row. Equal scores still get
    // different ranks, in the order Scores returns them.
    int myRank = 0;
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const auto& s = scores[i];
        // A row with an id is matched by id, so another player of the same name is not marked as
        // this one; rows without ids have just the name to go by.
        const bool mine = s.id.empty() ? s.player == player_ : s.id == PlayerId();
        if (s.player == player_ && !myRank) myRank = static_cast<int>(i) + 1;
        rows.push_back(BoardRow{static_cast<int>(i) + 1, s.player, s.score, mine, {}});
    }
    // The foot line: the folder on the main board; the player's rank on a daily one.
    std::string foot = ReplaceField(Text("cloudFolder"), "folder", FolderShown());
    if (daily)
        foot = myRank ? ReplaceField(ReplaceField(Text("myRank"), "rank", std::to_string(myRank)), "count",
                                     std::to_string(scores.size()))
                      : Text("myRankNone");
    FillBoardScreen(
        screen, [this](const std::string& key) { return Text(key); }, Language(), daily, date, rows, foot);
}

// The settings panel's status line, in the player's language.
std::string DesktopGameServices::Describe() const {
    std::string line = Text(authenticated_ ? "signedIn" : "signedOut");
    // Replaces the first place where the field stands; a text without the field is left as it is.
    auto fill = [&line](const std::string& field, const std::string& value) {
        if (auto at = line.find(field); at != std::string::npos) line.replace(at, field.size(), value);
    };
    fill("{player}", ShownName(player_));
    fill("{folder}", FolderShown());
    return line;
}

// Where saved games are kept, as a player reads it: a folder in the home from "~", as a shell
// shows it; in a browser, which has no folders a player can open, what the place is.
std::string DesktopGameServices::FolderShown() const {
#ifdef __EMSCRIPTEN__
    return Text("browserStorage");
#else
    std::string folder = folder_.folder().string();
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        // The slash at the end keeps a neighbour from matching: with home "/home/ann",
        // "/home/ann/Saves" becomes "~/Saves" while "/home/annex/Saves" stays whole. A relative
        // HOME is ignored.
        std::string prefix = home;
        if (prefix.back() != '/') prefix += '/';
        if (folder.rfind(prefix, 0) == 0) folder = "~/" + folder.substr(prefix.size());
    }
    return ShownFolder(folder);
#endif
}

}  // namespace qv
