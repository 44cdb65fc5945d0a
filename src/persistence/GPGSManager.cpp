/*
 * Connects the profile to the game services through requests whose answers come back as callbacks.
 * Start signs in and launches two coroutines, one saving at intervals and one counting play time,
 * which in turn decides when saving, the saved-game picker and score posting are allowed. Saving
 * and loading both open the saved game first and meet in SavedGameOpened, where isSaving picks the
 * direction. A loaded text goes through SaveAndLoad into the live profile, and a delayed call then
 * restarts the game.
 */
#include "persistence/GPGSManager.h"

#include <chrono>
#include <cstdio>

#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/services/Clock.h"
#include "platform/services/HostActivity.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/Text.h"
#include "presentation/GameText.h"
#include "presentation/LanguageText.h"

namespace qv {

QV_DEFINE_FIELDS(GPGSManager);

CompRef<GPGSManager> GPGSManager::instance_;

GameServices* GPGSManager::services() const { return engine().service<GameServices>(); }
DataManager* GPGSManager::profile() const { return DataManager::Instance(); }

void GPGSManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    instance_ = CompRef<GPGSManager>(this);
    engine().DontDestroyOnLoad(gameObject());
    if (GameServices* s = services()) s->Configure(GameServicesConfig{true});
}

void GPGSManager::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<GPGSManager>();
}

void GPGSManager::Start() {
    // A duplicate that Awake has turned away must stop here, or a second PlayTimeCounter would
    // count each second twice.
    if (instance_.get() != this) return;
    LoginGPGS();
    // The interval is passed by value, so changing saveInterval later does not affect the timer
    // already running.
    StartCoroutine(SaveTimer(saveInterval));
    StartCoroutine(PlayTimeCounter());
}

void GPGSManager::LoginGPGS() {
    GameServices* s = services();
    // The answer may come after this component is gone, so the callback holds a CompRef and checks
    // it instead of using `this`. The other service callbacks here do the same.
    CompRef<GPGSManager> self(this);
    auto answer = [self](bool success) {
        GPGSManager* m = self.get();
        if (!m) return;
        m->signInFailed = !success;
        if (success) {
            m->isLogin = true;
            const DataManager* p = m->profile();
            // The picker is offered after a failed load of the profile or with less than 100 s
            // played. Clearing errorOccur means one failed load brings it up once, while a profile
            // under 100 s gets it at each successful sign-in.
            if (SaveAndLoad::errorOccur || (p && p->sumOfPlayTime < 100)) {
                m->ShowSelectUI();
                SaveAndLoad::errorOccur = false;
            }
        } else {
            m->isLogin = false;
            m->engine().log().Write("Login Fail");
        }
    };
    // Having no game services takes the same path as a refused sign-in, so signInFailed is set
    // here too.
    if (!s) {
        answer(false);
        return;
    }
    s->Authenticate(answer);
}

Routine GPGSManager::SaveTimer(int interval) {
    co_await WaitGame{5};
    int t = 0;
    for (;;) {
        // The test is strictly greater: with the default interval of 20 it passes when t is 21,
        // after 21 one-second waits. The count starts again from 0 whether or not a save was made,
        // and only after the further WaitGame.
        if (t > interval) {
            const DataManager* p = profile();
            if (isLogin && p && p->sumOfPlayTime > 1200) SaveCloud();
            t = 0;
            co_await WaitGame{5};
        }
        t += 1;
        co_await WaitReal{1};
    }
}

// A second counts once it has been played, so a start adds nothing to what was loaded.
Routine GPGSManager::PlayTimeCounter() {
    for (;;) {
        co_await WaitReal{1};
        if (DataManager* p = profile()) p->sumOfPlayTime += 1;
    }
}

void GPGSManager::SaveCloud() {
    if (!isLogin) return;
    GameServices* s = services();
    if (s && s->IsAuthenticated()) {
        // Must be set before the open, because SavedGameOpened reads it to choose between writing
        // and reading. LoadCloud clears it for the same reason.
        isSaving = true;
        CompRef<GPGSManager> self(this);
        s->OpenSavedGame(kSavedGameName, SavedGameSource::ReadCacheOrNetwork,
                         SavedGameConflict::UseLongestPlaytime, [self](ServiceStatus status, SavedGame game) {
                             if (GPGSManager* m = self.get()) m->SavedGameOpened(status, game);
                         });
    } else {
        // The services no longer count the player as signed in, so this call only asks for a new
        // sign-in. The save itself is not repeated here; a later SaveTimer round makes the next
        // one.
        LoginGPGS();
        engine().log().Write("cloud error, save locally");
    }
}

void GPGSManager::LoadCloud() {
    GameServices* s = services();
    if (!isLogin || !s || !s->IsAuthenticated()) return;
    isSaving = false;
    CompRef<GPGSManager> self(this);
    s->OpenSavedGame(kSavedGameName, SavedGameSource::ReadCacheOrNetwork,
                     SavedGameConflict::UseLongestPlaytime, [self](ServiceStatus status, SavedGame game) {
                         if (GPGSManager* m = self.get()) m->SavedGameOpened(status, game);
                     });
}

std::string GPGSManager::DescriptionAt(int64_t localTicks) {
    using namespace std::chrono;
    // The ticks already include the local offset, so the sys_seconds below serves only for
    // calendar arithmetic. A value 90061 s after the Unix epoch is one day, 1 h, 1 min and 1 s,
    // and gives "Saved Game at 01/02/1970 01:01:01".
    const int64_t unixSeconds = (localTicks - Clock::kUnixEpochTicks) / Clock::kTicksPerSecond;
    const sys_seconds at{seconds{unixSeconds}};
    // floor, unlike a plain cast, rounds down before 1970 as well, so the time left over within
    // the day is never negative.
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{at - day};
    char text[64];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02ld:%02ld:%02ld", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return std::string("Saved Game at ") + text;
}

void GPGSManager::SavedGameOpened(ServiceStatus status, const SavedGame& game) {
    if (status != ServiceStatus::Success) {
        engine().log().Write("Error");
        return;
    }
    GameServices* s = services();
    if (!s) return;
    CompRef<GPGSManager> self(this);
    if (isSaving) {
        SaveAndLoad* save = SaveAndLoad::Instance();
        const std::string text = save ? save->GetSaveString() : std::string();
        std::vector<uint8_t> bytes;
        bytes.reserve(text.size());
        // ASCII: one byte a character; the save string never holds anything else.
        for (unsigned char c : text) bytes.push_back(c < 0x80 ? c : static_cast<uint8_t>('?'));
        int64_t local = 0;
        if (const Clock* clock = engine().service<Clock>()) {
            local = clock->NowUtcTicks() + clock->LocalOffsetTicks();
        } else {
            // Without the Clock service no local offset is added, so the description then carries
            // UTC.
            local = Clock::kUnixEpochTicks + std::chrono::duration_cast<std::chrono::seconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                     .count() *
                                                 Clock::kTicksPerSecond;
        }
        SavedGameUpdate update;
        // The profile's whole play time: copies are compared by it, and a time of day would let an
        // evening's save beat one made just after midnight.
        const DataManager* p = profile();
        update.playedSeconds = p ? p->sumOfPlayTime : 0;
        update.description = DescriptionAt(local);
        s->CommitSavedGame(game, std::move(bytes), update, [self](ServiceStatus st, SavedGame g) {
            if (GPGSManager* m = self.get()) m->SavedGameWritten(st, g);
        });
    } else {
        s->ReadSavedGame(game, [self](ServiceStatus st, std::vector<uint8_t> data) {
            if (GPGSManager* m = self.get()) m->SavedGameLoaded(st, data);
        });
    }
}

void GPGSManager::SavedGameWritten(ServiceStatus status, const SavedGame&) {
    if (status != ServiceStatus::Success) engine().log().Write("Error Writing game");
}

void GPGSManager::SavedGameLoaded(ServiceStatus status, const std::vector<uint8_t>& data) {
    if (status != ServiceStatus::Success) {
        engine().log().Write("Error reading game");
        return;
    }
    SaveAndLoad* save = SaveAndLoad::Instance();
    DataManager* p = profile();
    if (!save || !p) return;
    std::string text;
    text.reserve(data.size());
    for (uint8_t b : data) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');

    // A text that does not load whole would leave a half-read profile that the quit below saves
    // over the good local one: read it over a copy, and keep the local profile unless it all loads.
    const TypeInfo& type = p->Type();
    // LoadFromString writes straight into the live profile, value by value. Each field's old value
    // is kept next to its FieldInfo so that the failure branch below can put it back.
    std::vector<std::pair<const FieldInfo*, Json>> before;
    for (const FieldInfo& f : type.fields) before.emplace_back(&f, f.get(*p));
    const bool hadError = SaveAndLoad::errorOccur;
    // LoadFromString reports failure only through this shared flag and never clears it, so it has
    // to start false for the result to be about this text alone.
    SaveAndLoad::errorOccur = false;
    save->LoadFromString(text);
    const bool failed = SaveAndLoad::errorOccur;
    // An earlier failure that no sign-in has dealt with yet stays recorded even when this load
    // succeeds.
    SaveAndLoad::errorOccur = hadError || failed;
    if (failed) {
        for (const auto& [field, value] : before) field->set(*p, value, nullptr);
        engine().log().Write("cloud saved game could not be read whole; the local profile is kept");
        return;
    }
    if (engine().timeScale() == 0) engine().SetTimeScale(1);
    engine().LoadScene(1);
    // Where the game starts again in-process, the player is told so over everything until then
    // (nothing under the notice can be pressed, so no run starts in those two seconds); a phone
    // quits without a word, as its players know.
    HostActivity* host = engine().service<HostActivity>();
    if (host && host->CanRestart()) ShowRestartNotice();
    // The method is given by name, so the string must change with any rename. The call still
    // arrives after LoadScene because Awake made this object outlive scene changes.
    Invoke("ExitGameByCloudLoad", 2);
}

void GPGSManager::ShowRestartNotice() {
    // The notice is optional: without its template the restart goes ahead unannounced, and a
    // missing Frame/Title or Frame/Body is skipped below.
    if (!engine().HasTemplate("RestartNotice")) return;
    GameObject* notice = engine().Instantiate("RestartNotice", {});
    engine().DontDestroyOnLoad(notice);
    const int language = SaveAndLoad::languageNum;
    auto set = [&](const char* path, const char* key) {
        if (GameObject* go = notice->transform.Find(path))
            if (Text* t = go->GetComponent<Text>())
                SetLangText(t, GameText(engine(), key, language), language);
    };
    set("Frame/Title", "cloudLoadedTitle");
    set("Frame/Body", "cloudRestarting");
}

void GPGSManager::ExitGameByCloudLoad() {
    // RestartGame writes the profile just loaded to local storage before it restarts, unless a run
    // is under way, and quits instead where the host cannot restart.
    if (SaveAndLoad* save = SaveAndLoad::Instance()) save->RestartGame();
}

void GPGSManager::ShowSelectUI() {
    GameServices* s = services();
    if (!s) return;
    CompRef<GPGSManager> self(this);
    s->ShowSelectSavedGameUI("Select saved game", 5, false, true,
                             [self](SelectStatus status, SavedGame game) {
                                 if (GPGSManager* m = self.get()) m->OnSavedGameSelected(status, game);
                             });
}

void GPGSManager::OnSavedGameSelected(SelectStatus status, const SavedGame& game) {
    // Closing the picker without a choice leaves the local profile as it is.
    if (status != SelectStatus::Selected) return;
    // The copy the player pressed, when the list names one; a picker that hands back only the
    // saved game's name leaves the choice among its copies to the open (longest play time).
    GameServices* s = services();
    // LoadCloud makes the same sign-in checks itself, so with no valid sign-in this ends without
    // loading anything.
    if (!game.IsOpen() || !isLogin || !s || !s->IsAuthenticated()) return LoadCloud();
    isSaving = false;
    CompRef<GPGSManager> self(this);
    s->ReadSavedGame(game, [self](ServiceStatus st, std::vector<uint8_t> data) {
        if (GPGSManager* m = self.get()) m->SavedGameLoaded(st, data);
    });
}

void GPGSManager::PostRankScoreToLeaderBoard() {
    // A press while signed out only starts the sign-in; the score is posted by a later press.
    if (!isLogin) {
        LoginGPGS();
        return;
    }
    // Where the player names themself, the first board asks for the name before the score that
    // carries it is posted.
    if (PlayerSettings* names = engine().service<PlayerSettings>()) {
        CompRef<GPGSManager> self(this);
        names->AskNameFirst([self] {
            if (GPGSManager* m = self.get()) m->PostScoreAndShowBoard();
        });
        // Returning here leaves the posting to the callback, so the score is not sent before the
        // name has been dealt with.
        return;
    }
    PostScoreAndShowBoard();
}

void GPGSManager::PostScoreAndShowBoard() {
    const DataManager* p = profile();
    GameServices* s = services();
    if (!p || !s) return;
    // Under three hours of play (10800 s), a distance above 5000 is neither posted nor followed by
    // the board. With 7200 s played, 5000 is still posted and 6000 is not.
    if (p->sumOfPlayTime < 10800 && p->farthestDistance > 5000) return;
    // The cast drops the fraction, so 1234.9 is posted as 1234.
    const auto score = static_cast<int64_t>(p->farthestDistance);
    // The callback keeps its own copy of the id, so the board shown is the one the score went to.
    const std::string board = leaderboardId;
    CompRef<GPGSManager> self(this);
    s->ReportScore(score, board, [self, board](bool success) {
        GPGSManager* m = self.get();
        if (success && m)
            if (GameServices* services = m->services()) services->ShowLeaderboardUI(board);
    });
}

std::string GPGSManager::StatusText() const {
    const GameServices* s = services();
    return s ? s->Describe() : GameText(engine(), "signedOut", SaveAndLoad::languageNum);
}

}  // namespace qv
