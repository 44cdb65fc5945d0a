#pragma once
// The daily run: the same run for everyone on one UTC date (the world's seed comes from the date),
// played with a standard loadout (no upgrades, hats or consumables; cards as usual). The first
// attempt of the day is the one that counts and is posted to the day's board; later ones are
// practice. Beside the player flies a ghost: the creature of the day's best run, or the player's
// own best, drawn translucent from its track, touching nothing. Gold and boxes follow the normal
// rules, so a daily run is never a loss.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class DataManager;
class GameManager;
class Text;
class SpriteRenderer;

class DailyRun : public Component {
    QV_COMPONENT(DailyRun)
  public:
    // What outlives the scene reload that starts a daily run.
    static bool armed;  // the next game scene starts a daily run
    QV_STATIC(armed);
    static bool active;  // this scene's run is a daily run
    QV_STATIC(active);
    static bool counted;  // ... and it is the day's counted attempt
    QV_STATIC(counted);
    // The day being played (YYYY-MM-DD, UTC), and a day the command line fixed for the whole
    // sitting (every run of it is then that day's, started at once).
    static std::string date;
    static std::string forcedDate;
    // The day a daily run started from the lobby is played for, instead of the clock's today: a
    // server replaying a posted run sets it to the board's date, so a run of another day's world
    // cannot reach the distance it claims there.
    static std::string replayDate;

    ObjRef startButton;  // pressed for the player once the daily scene is up
    QV_FIELD(startButton);
    ObjRef player;
    QV_FIELD(player);
    ObjRef ghost;  // the translucent creature
    QV_FIELD(ghost);
    ObjRef dailyButton;  // in the lobby, once the first run is over
    QV_FIELD(dailyButton);
    CompRef<Text> dailyButtonLabel;
    QV_FIELD(dailyButtonLabel);
    CompRef<Text> ghostChoiceLabel;
    QV_FIELD(ghostChoiceLabel);
    float ghostAlpha = 0.45f;
    QV_FIELD(ghostAlpha, ::qv::InRange(0, 1));
    float ghostOffsetX = 0.35f;  // a little ahead, so the two creatures are told apart
    QV_FIELD(ghostOffsetX, ::qv::InRange(-5, 5));
    int maxTrackFrames = 216000;  // an hour of run at 60 frames a second
    QV_FIELD(maxTrackFrames, ::qv::InRange(1, 1000000));
    // Preference keys: the date of the last counted attempt, and whose ghost to race.
    std::string attemptKey = "dailyAttemptDate";
    QV_FIELD(attemptKey);
    std::string ghostChoiceKey = "dailyGhostOwn";
    QV_FIELD(ghostChoiceKey);
    // The button's texts: [language] for "daily run", "practice" and the two ghost choices.
    std::vector<std::string> dailyText, practiceText, ghostBestText, ghostOwnText;
    QV_FIELD(dailyText);
    QV_FIELD(practiceText);
    QV_FIELD(ghostBestText);
    QV_FIELD(ghostOwnText);

    // The run's own track (the creature's height per frame since the start) and the ghost's.
    std::vector<float> track_;
    std::vector<float> ghostTrack_;
    int ghostFrames_ = 0;  // frames of the ghost's track
    QV_STATE(ghostFrames_);
    int ghostShownFrames_ = 0;  // frames the ghost has flown this run
    QV_STATE(ghostShownFrames_);
    bool posted_ = false;
    QV_STATE(posted_);
    bool ghostAsked_ = false;
    QV_STATE(ghostAsked_);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The lobby's button: reloads the game scene as today's run.
    void ClickDailyRunButton();
    QV_METHOD(ClickDailyRunButton);
    // Races the day's best or the player's own best.
    void ToggleGhostChoice();
    QV_METHOD(ToggleGhostChoice);
    // The run has started: the attempt counts from now, even if the program is closed mid-run.
    void RunStarted();
    // The run is over at `metres` (whole, as the result screen shows): a counted attempt is posted
    // with its track.
    void RunOver(float distance);

    // The loadout rules the run reads: in a daily run, every upgrade at 0, no hat, no consumable,
    // and the world made as for a player at the first gate.
    static int UpgradeLevel(const DataManager& profile, int row);
    static int WornHat(const DataManager& profile);
    static int WorldGateLevel(const DataManager& profile);
    static bool ConsumablesAllowed() { return !active; }

    // Today's date (UTC) from the engine's clock; "" without one.
    static std::string Today(const Engine& engine);
    // Today's run still counts: no counted attempt stored for today.
    bool CountsToday() const;
    bool RacesOwnGhost() const;

  private:
    void SetButtonTexts();
    CompRef<GameManager> runManager_;
    void AskForGhost();
};

}  // namespace qv
