/*
 * Runs the daily challenge inside the normal game scene: it fixes the day, seeds the world from
 * it, starts the run, records the player's height and flies a ghost along a fetched track. Static
 * flags carry the request through the scene reload: the lobby button arms it, the next Awake turns
 * that into an active run, and the loadout helpers answer from the active flag. In play, Update
 * asks for the ghost once and stores one height a frame. RunStarted must be called at the start,
 * to use up the day's attempt, and RunOver at the end, to post it.
 */
#include "run/DailyRun.h"

#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/services/Clock.h"
#include "platform/services/DailyBoard.h"
#include "platform/services/GameServices.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageText.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"

namespace qv {

bool DailyRun::armed = false;
bool DailyRun::active = false;
bool DailyRun::counted = false;
std::string DailyRun::date;
std::string DailyRun::forcedDate;
std::string DailyRun::replayDate;

QV_DEFINE_FIELDS(DailyRun);

namespace {

// Returns a reference, so the empty case needs a string that outlives the call. A language outside
// the table falls back to entry 0: with two texts, language 5 shows the first.
const std::string& ByLanguage(const std::vector<std::string>& texts) {
    static const std::string none;
    if (texts.empty()) return none;
    const int lang = SaveAndLoad::languageNum;
    return texts[lang >= 0 && lang < static_cast<int>(texts.size()) ? static_cast<std::size_t>(lang) : 0];
}

}  // namespace

std::string DailyRun::Today(const Engine& engine) {
    const Clock* clock = engine.service<Clock>();
    return clock ? daily::UtcDate(clock->NowUtcTicks()) : "";
}

// Without a clock there is no date and nothing counts. Without a preferences store no earlier
// attempt can be known, so the run counts.
bool DailyRun::CountsToday() const {
    const PreferencesStore* prefs = engine().service<PreferencesStore>();
    const std::string today = Today(engine());
    return !today.empty() && (!prefs || prefs->GetString(attemptKey, "") != today);
}

bool DailyRun::RacesOwnGhost() const {
    const PreferencesStore* prefs = engine().service<PreferencesStore>();
    return prefs && prefs->GetBool(ghostChoiceKey, false);
}

// An active daily run answers 0 whatever the profile holds. A row outside the table is 0 too, so
// callers need no range check.
int DailyRun::UpgradeLevel(const DataManager& profile, int row) {
    if (active || row < 0 || row >= static_cast<int>(profile.upgradeLevel.size())) return 0;
    return profile.upgradeLevel[static_cast<std::size_t>(row)];
}

int DailyRun::WornHat(const DataManager& profile) { return active ? -1 : profile.wearHatNumber; }

int DailyRun::WorldGateLevel(const DataManager& profile) { return active ? 0 : profile.gateLevel; }

void DailyRun::Awake() {
    // Decided before any other object of the scene wakes: the loadout and the world's seed.
    active = armed || !forcedDate.empty();
    // Spending the request here makes it last for one scene: the next reload is an ordinary game
    // again, unless a forced date is set.
    armed = false;
    counted = false;
    posted_ = false;
    ghostFrames_ = ghostShownFrames_ = 0;
    track_.clear();
    ghostTrack_.clear();
    if (!active) return;
    const std::string today = Today(engine());
    // A forced date beats a replay date, which beats the clock. Only a run of the clock's own
    // today can count, so a forced day other than today is practice.
    date = !forcedDate.empty() ? forcedDate : !replayDate.empty() ? replayDate : today;
    counted = date == today && CountsToday();
    engine().random().Seed(daily::SeedFor(date));
    engine().log().Write("daily run " + date + (counted ? "" : " (practice)"));
}

void DailyRun::Start() {
    if (GameObject* g = ghost.get()) {
        g->SetActive(false);
        if (auto* sr = g->GetComponent<SpriteRenderer>()) sr->color.a = ghostAlpha;
    }
    SetButtonTexts();
    const DataManager* profile = DataManager::Instance();
    const bool tutorialDone = profile && profile->tutorial[0];
    if (GameObject* b = dailyButton.get()) b->SetActive(tutorialDone && !active);
    if (!active) return;
    // A new profile plays its first run through the tutorial, started by the player's own press.
    if (!tutorialDone) return;
    // The scene opens as the lobby, so the title is closed and the start button pressed in code;
    // the run then takes the same path as after a press by hand.
    if (GameObject* gm = engine().Find("GameManager"))
        if (auto* m = gm->GetComponent<GameManager>()) m->CloseTitlePanel();
    if (GameObject* s = startButton.get())
        if (auto* b = s->GetComponent<Button>()) b->Click();
}

void DailyRun::SetButtonTexts() {
    if (Text* t = dailyButtonLabel.get())
        SetLangText(t, ByLanguage(CountsToday() ? dailyText : practiceText), SaveAndLoad::languageNum);
    if (Text* t = ghostChoiceLabel.get())
        SetLangText(t, ByLanguage(RacesOwnGhost() ? ghostOwnText : ghostBestText), SaveAndLoad::languageNum);
}

void DailyRun::AskForGhost() {
    // Once the player is signed in (a server's sign-in can take a while): a ghost may join late.
    GameServices* services = engine().service<GameServices>();
    // Update calls this each frame of an active run, so the flag goes up before the request is
    // sent: one request per scene, even when the answer is slow or finds nothing.
    if (ghostAsked_ || !services || !services->IsAuthenticated()) return;
    ghostAsked_ = true;
    ObjRef self(gameObject());
    const std::string day = date;
    services->FetchGhostTrack(day, RacesOwnGhost() ? GhostChoice::Own : GhostChoice::BestOfDay,
                              [self, this, day](bool found, std::vector<float> track) {
                                  // The scene may have gone (a reload), or another day's run begun.
                                  if (!self || !active || date != day || !found) return;
                                  // Update stops recording at maxTrackFrames, so a ghost cut to
                                  // the same length cannot outlast the frame counter.
                                  if (static_cast<int>(track.size()) > maxTrackFrames)
                                      track.resize(static_cast<std::size_t>(maxTrackFrames));
                                  ghostTrack_ = std::move(track);
                                  ghostFrames_ = static_cast<int>(ghostTrack_.size());
                                  engine().log().Write("daily run " + day + ": racing a ghost of " +
                                                       std::to_string(ghostFrames_) + " frames");
                              });
}

void DailyRun::Update() {
    // The lobby's button: there once the first run (the tutorial's) is over, never in a run.
    if (GameObject* b = dailyButton.get()) {
        const DataManager* profile = DataManager::Instance();
        const bool shown = profile && profile->tutorial[0] && !active && !GameManager::gameStart;
        // Acting only on a change spares the preference lookups behind the texts in the other
        // frames.
        if (b->activeSelf() != shown) {
            b->SetActive(shown);
            if (shown) SetButtonTexts();
        }
    }
    if (!active) return;
    AskForGhost();
    if (!GameManager::gameStart) return;
    GameObject* p = player.get();
    if (!p) return;
    if (!runManager_)
        if (GameObject* m = engine().Find("GameManager"))
            runManager_ = CompRef<GameManager>(m->GetComponent<GameManager>());
    const GameManager* gm = runManager_.get();
    if (gm && gm->gameOver) {
        if (GameObject* g = ghost.get()) g->SetActive(false);
        return;
    }
    // The track's length before the push is the number of the current frame, which keeps recording
    // and ghost in step. At the cap it stops growing: with 216000 heights stored, frame stays
    // 216000, past the end of the ghost's track, and the ghost is hidden.
    const std::size_t frame = track_.size();
    if (static_cast<int>(frame) < maxTrackFrames) track_.push_back(p->transform.position().y);
    GameObject* g = ghost.get();
    if (!g) return;
    const bool flying = frame < ghostTrack_.size();
    if (g->activeSelf() != flying) g->SetActive(flying);
    if (flying) {
        ++ghostShownFrames_;
        // Only the height comes from the track; x and z follow the player, so the ghost stays
        // alongside at any scroll speed.
        const Vec3 at = p->transform.position();
        g->transform.SetPosition({at.x + ghostOffsetX, ghostTrack_[frame], at.z});
    }
}

void DailyRun::ClickDailyRunButton() {
    if (GameManager::gameStart || active) return;
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    armed = true;
    engine().LoadScene(engine().activeSceneIndex());
}

void DailyRun::ToggleGhostChoice() {
    if (SoundManager* s = SoundManager::Instance()) s->ClickSound();
    if (PreferencesStore* prefs = engine().service<PreferencesStore>()) {
        // The choice is read when the ghost is asked for. A later toggle changes the label and the
        // stored choice, not the ghost already requested.
        prefs->SetBool(ghostChoiceKey, !RacesOwnGhost());
        prefs->Save();
    }
    SetButtonTexts();
}

// counted keeps the value Awake gave it, so RunOver still posts this attempt although CountsToday
// says no once the date is stored.
void DailyRun::RunStarted() {
    if (!active || !counted) return;
    if (PreferencesStore* prefs = engine().service<PreferencesStore>()) {
        prefs->SetString(attemptKey, date);
        if (!prefs->Save()) engine().log().Write("daily run: the attempt could not be stored");
    }
}

void DailyRun::RunOver(float distance) {
    // GameManager fills in the result again when the gold is doubled and so calls this a second
    // time; posted_ lets only the first call through.
    if (!active || !counted || posted_) return;
    posted_ = true;
    GameServices* services = engine().service<GameServices>();
    if (!services) return;
    DailyScore score;
    score.date = date;
    score.seed = daily::SeedFor(date);
    score.score = static_cast<int64_t>(distance);
    score.track = track_;
    // The answer may come after the scene is gone (a server proves the run first): the engine stays.
    Engine* e = &engine();
    services->ReportDailyScore(score, [e, d = date](bool ok) {
        e->log().Write(ok ? "daily run " + d + " posted" : "daily run " + d + " not posted");
    });
}

}  // namespace qv
