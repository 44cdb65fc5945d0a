#pragma once
// The bot: a player that uses only a player's inputs (pointer held or released, escape, button
// presses) and reads the world through the engine. A tool for balance and soak runs, never a
// cheat: it does not write game state.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/FieldAccess.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace qv {

class Session;
class Engine;

// What the bot sees in one frame, in world units.
struct BotThing {
    enum class Kind { Food, Hazard, Shot };
    Kind kind = Kind::Food;
    Vec2 position;
    Vec2 velocity;  // world units per second; x < 0 comes towards the creature
    float radius = 0.5f;
};

struct BotView {
    bool hasPlayer = false;
    Vec2 player;
    float playerRadius = 0.5f;
    float minY = -3.2f, maxY = 3.0f;  // the band the creature moves in
    float riseSpeed = 5.0f, sinkSpeed = 5.0f;
    bool held = false;       // the pointer is held now
    bool puffReady = false;  // a puff charge is there and no puff or boost runs
    std::vector<BotThing> things;
};

struct BotTuning {
    float lookAheadSeconds = 1.6f;
    float hazardMargin = 0.3f;
    float puffWithinSeconds = 0.35f;
    float deadband = 0.12f;
    bool explain = true;  // write the decision's reason (tests); the bot's own play leaves it out
};

// How a player of some skill picks among the cards offered and spends gold in the shop.
enum class CardPolicy { Preferred, First };  // the preferred card, or always the leftmost
enum class ShopPolicy { Value, Cheapest };   // the lowest price per worth, or the lowest price

// A player's skill (bot.json "playerModels"): what the steering rule sees and how the hands follow.
// With no delay, no noise and every puff used it plays as the plain steering rule does.
struct PlayerModel {
    QV_RECORD(PlayerModel)
    // Frames between seeing a moment and acting on it: each decision is applied this many frames late.
    int reactionFrames = 0;
    QV_FIELD(reactionFrames, qv::InRange(0, 120));
    // Misjudged height in world units (the spread of an error added to the height the hands steer
    // to before holding or releasing), and how long one misjudgement lasts.
    float aimNoise = 0;
    QV_FIELD(aimNoise, qv::InRange(0, 5));
    float aimNoiseSeconds = 0.5f;
    QV_FIELD(aimNoiseSeconds, qv::InRange(0.02, 10));
    // How far ahead the player looks, and the room kept from hazards.
    float lookAheadSeconds = 1.6f;
    QV_FIELD(lookAheadSeconds, qv::InRange(0.05, 10));
    float hazardMargin = 0.3f;
    QV_FIELD(hazardMargin, qv::InRange(0.01, 3));
    // The share of the moments that call for the puff in which the player remembers it.
    float puffUse = 1;
    QV_FIELD(puffUse, qv::InRange(0, 1));
    CardPolicy cardPolicy = CardPolicy::Preferred;
    QV_FIELD(cardPolicy);
    ShopPolicy shopPolicy = ShopPolicy::Value;
    QV_FIELD(shopPolicy);
    // A player who learns: over the first `practiceRuns` runs the hands and eyes come step by step
    // to those of the model named `practicedAs` (the card and shop habits stay this model's).
    std::string practicedAs;
    QV_FIELD(practicedAs);
    int practiceRuns = 0;
    QV_FIELD(practiceRuns, qv::InRange(0, 100000));
    // Whether the player also watches the supply depot's video offers (`depotVideoButtons`) whenever
    // one is ready.
    bool watchesDepotVideos = false;
    QV_FIELD(watchesDepotVideos);
    // At most this many of those videos in one sitting (0: every one the host has ready).
    int depotVideosPerSitting = 0;
    QV_FIELD(depotVideosPerSitting, qv::InRange(0, 1000));

    BotTuning Tuning() const;
    // This model after `runsPlayed` runs of practice towards `practiced`.
    PlayerModel After(int runsPlayed, const PlayerModel& practiced) const;
};

struct BotDecision {
    bool hold = false;
    bool puff = false;
    float targetY = 0;
    std::string reason;
};

// The steering rule: rise or sink towards the best height (food near, hazards and shots far),
// and puff when a hit is near and cannot be dodged.
BotDecision DecideBotMove(const BotView& view, const BotTuning& tuning = {});

// The card-picking rule: of the cards shown, the one worth the most, a card's worth being its
// preference (a card the list does not name counts 0) times `repeatWorth` for every time it was
// already taken in this run (`taken`), so a player spreads over the cards it likes instead of
// only ever taking the top of its list; on a tie the leftmost. With CardPolicy::First always the
// leftmost. Returns the index into `shown`, or -1 when empty.
int ChooseBotCard(const std::vector<int>& shown, const std::vector<double>& preference,
                  CardPolicy policy = CardPolicy::Preferred, const std::vector<int>& taken = {},
                  double repeatWorth = 1);

// The hands of a player model: decisions are applied `reactionFrames` late, the height steered to
// carries a slowly changing error, and a puff is now and then forgotten. Deterministic under its seed.
class BotHands {
  public:
    BotHands(const PlayerModel& model, uint64_t seed, double dt);
    // What the player does this frame, given what the steering rule decided on this frame's view.
    BotDecision Act(const BotView& view, const BotDecision& seen);
    void Reset();  // a new run: nothing pending
    void SetModel(const PlayerModel& model) { model_ = model; }

  private:
    double Uniform();
    double Gaussian();
    PlayerModel model_;
    double dt_;
    uint64_t state_;
    std::deque<BotDecision> pending_;
    float error_ = 0;
    int errorFramesLeft_ = 0;
    int forgetFramesLeft_ = 0;
    bool lastPuffWish_ = false;
};

// What the bot does between the runs of a career (bot.json "career"): the lobby's buttons and the
// sensible player's policy. Row, set and slot numbers replace "{}" in the path patterns in order.
struct CareerPolicy {
    QV_RECORD(CareerPolicy)
    std::string lobbyStartButton = "Canvas/StartGroup/StartButton";
    QV_FIELD(lobbyStartButton);
    std::vector<std::string> lobbyDismiss;  // greeting panels' buttons, pressed while shown
    QV_FIELD(lobbyDismiss);
    // Screens over the lobby (an ad break) that the bot waits out, pressing lobbyDismiss, before it
    // touches the shop.
    std::vector<std::string> lobbyWaitFor;
    QV_FIELD(lobbyWaitFor);
    // After a run: the found-box panel's open button, the reveal's buttons, then the restart.
    std::vector<std::string> afterRunButtons;
    QV_FIELD(afterRunButtons);
    std::vector<std::string> revealButtons;  // the reveal alone (supply-depot boxes)
    QV_FIELD(revealButtons);
    std::vector<std::string> revealPanels;  // shown while a reveal runs
    QV_FIELD(revealPanels);
    std::string revealBox = "Canvas/BoxReveal/ShowBoxPanel/Box";  // one press opens one box
    QV_FIELD(revealBox);
    std::string profilePath = "DataManager";
    QV_FIELD(profilePath);
    std::string shopPath = "ShopManager";
    QV_FIELD(shopPath);
    std::string upgradeTab = "Canvas/Shop/Tab0";
    QV_FIELD(upgradeTab);
    std::string hatTab = "Canvas/Shop/Tab1";
    QV_FIELD(hatTab);
    std::string supplyTab = "Canvas/Shop/Tab2";
    QV_FIELD(supplyTab);
    std::string upgradeList = "Canvas/Shop/UpgradePanel/List";
    QV_FIELD(upgradeList);
    std::string upgradeBuy = "Row{}/Buy";
    QV_FIELD(upgradeBuy);
    std::string upgradeLock = "Row{}/Lock";
    QV_FIELD(upgradeLock);
    std::string hatList = "Canvas/Shop/EquipmentPanel/List";
    QV_FIELD(hatList);
    std::string hatWear = "Set{}/Slot{}/Wear";
    QV_FIELD(hatWear);
    std::string hatLock = "Set{}/Slot{}/Lock";
    QV_FIELD(hatLock);
    // The supply depot's offers, pressed whenever pressable; each may open boxes. The depot's video
    // offers come after them, for a player model that watches them.
    std::vector<std::string> supplyButtons;
    QV_FIELD(supplyButtons);
    std::vector<std::string> depotVideoButtons;
    QV_FIELD(depotVideoButtons);
    // The buttons (of the depot and after a run) whose reward comes with a rewarded video: the gold
    // they bring is counted apart (`videoGold`), so a career shows what share of its gold videos pay.
    std::vector<std::string> videoButtons;
    QV_FIELD(videoButtons);
    // The panel the game opens when no video is ready; after it the career stops asking for videos
    // until the next run (the after-run buttons then go on without the video buttons).
    std::string videoRefusedPanel;
    QV_FIELD(videoRefusedPanel);
    // Worth of a level of each upgrade row: the bot buys the row with the lowest price / worth it
    // can afford, again and again; 0 never buys the row.
    std::vector<double> upgradePreference;
    QV_FIELD(upgradePreference, qv::AtLeast(0));
    // Worth of a hat: its health bonus plus this much per mutation card it grants.
    double hatCardWorth = 0.04;
    QV_FIELD(hatCardWorth, qv::AtLeast(0));
    // A career is played in sittings, as a player plays: once a sitting has lasted `sittingMinutes`
    // of game time, the player leaves from the lobby after the run and comes back
    // `hoursBetweenSittings` after the sitting began (the game's clock moves on meanwhile, so the
    // depot's timer and the host's daily videos see the time away). 0: one sitting for the career.
    double sittingMinutes = 0;
    QV_FIELD(sittingMinutes, qv::InRange(0, 100000));
    double hoursBetweenSittings = 24;
    QV_FIELD(hoursBetweenSittings, qv::InRange(0, 100000));
};

// One upgrade row as the lobby shows it to the career bot.
struct UpgradeOffer {
    double price = 0;
    int level = 0, maxLevel = 0;
    bool locked = false;  // under its lock cover
};

// The career's buying rule: of the rows it can afford that are not locked, not at their maximum and
// worth something, the one with the lowest price per worth (on a tie the first). -1 when none.
// With ShopPolicy::Cheapest: the lowest price of those rows (worth only says whether to buy at all).
int ChooseUpgrade(const std::vector<UpgradeOffer>& rows, const std::vector<double>& worth, double gold,
                  ShopPolicy policy = ShopPolicy::Value);

// A per-run number's source: [object path, "COMPONENT.FIELD"], or ["static", "COMPONENT.FIELD"].
struct StatSource {
    std::string first, second;
    bool operator==(const StatSource&) const = default;
};
template <>
struct Codec<StatSource> {
    static Json Encode(const StatSource& v) { return Json::array({v.first, v.second}); }
    static void Decode(const Json& j, StatSource& v, LoadContext*);
};
template <class T>
struct Codec<std::map<std::string, T>> {
    static Json Encode(const std::map<std::string, T>& m) {
        Json o = Json::object();
        for (const auto& [k, v] : m) o[k] = Codec<T>::Encode(v);
        return o;
    }
    static void Decode(const Json& j, std::map<std::string, T>& m, LoadContext* ctx) {
        if (!j.is_object()) ThrowExpected("object", j);
        m.clear();
        for (auto it = j.begin(); it != j.end(); ++it) {
            try {
                Codec<T>::Decode(it.value(), m[it.key()], ctx);
            } catch (const DataError& e) {
                throw DataError(it.key() + ": " + e.what());
            }
        }
    }
};

// Where the bot finds things in the game's data; read from DATA/bot.json, defaults otherwise.
struct BotConfig {
    QV_RECORD(BotConfig)
    std::string player = "Player";
    QV_FIELD(player);
    std::string runManagerPath = "GameManager";
    QV_FIELD(runManagerPath);
    std::string runManagerType = "GameManager";
    QV_FIELD(runManagerType);
    std::vector<std::string> startButtons;  // pressed in order while no run has started
    QV_FIELD(startButtons);
    std::vector<std::string> whenShown;  // pressed whenever shown during a run (cards, panels)
    QV_FIELD(whenShown);
    std::vector<std::string> restartButtons;
    QV_FIELD(restartButtons);
    std::string puffButton;
    QV_FIELD(puffButton);
    // The level-up panel: the object whose shown children are the offered cards, the field that
    // holds a card's number, and the preference of each card number (see ChooseBotCard).
    std::string cardGrid;
    QV_FIELD(cardGrid);
    std::string cardNumberField = "CardInfo.cardNumber";
    QV_FIELD(cardNumberField);
    std::vector<double> cardPreference;
    QV_FIELD(cardPreference);
    // What a card already taken in the run is still worth against its preference, per time taken.
    double cardRepeatWorth = 1;
    QV_FIELD(cardRepeatWorth, qv::InRange(0.01, 1));
    std::vector<std::string> foodTags{"Edible", "ObjectPoolEdible"};
    QV_FIELD(foodTags);
    std::vector<std::string> hazardTags{"Hazard"};
    QV_FIELD(hazardTags);
    std::vector<std::string> shotTags{"EnemyProjectile"};
    QV_FIELD(shotTags);
    // Per-run numbers: name -> [object path, "COMPONENT.FIELD"], or ["static", "COMPONENT.FIELD"].
    std::map<std::string, StatSource> stats{
        {"distance", {"GameManager", "GameManager.distance"}},
        {"gold", {"GameManager", "GameManager.sumOfGoldThisRound"}},
        {"level", {"GameManager", "GameManager.level"}},
        {"gateLevel", {"DataManager", "DataManager.gateLevel"}},
    };
    QV_FIELD(stats);
    double startTimeoutSeconds = 30;
    QV_FIELD(startTimeoutSeconds, qv::InRange(0.01, 1e6));
    double maxRunSeconds = 900;
    QV_FIELD(maxRunSeconds, qv::InRange(0.01, 1e6));
    CareerPolicy career;
    QV_FIELD(career);
    // The players the bot can be, by name, and the one it is when none is asked for.
    std::map<std::string, PlayerModel> playerModels{{"expert", PlayerModel{}}};
    QV_FIELD(playerModels);
    std::string defaultPlayerModel = "expert";
    QV_FIELD(defaultPlayerModel);
    // The model this config plays (set by Load and SelectPlayer; not read from the file).
    PlayerModel model;
    std::string modelName = "expert";
    PlayerModel practiced;  // the model's `practicedAs`, when it names one

    // False with the reason when the file exists but is malformed: unknown keys and values out of
    // their range are refused as in scene data. Selects the default player model.
    static bool Load(const std::filesystem::path& dataDir, BotConfig& out, std::string* error);
    // Plays as the named model; false with the known names when there is none of that name.
    bool SelectPlayer(const std::string& name, std::string* error);
};

// How a bot run ended. The texts are those of the stats lines and the summaries.
enum class RunEnd {
    GameOver,        // "game over": the drain or a hit
    RunTimeLimit,    // "run time limit": the run lasted the longest a run may
    FrameLimit,      // "frame limit": the session's frame budget ran out
    Quit,            // "quit": the game asked to quit
    NoStart,         // "no start": no run began
    RestartFailed,   // "restart failed": the game did not come back after a run
    RunManagerGone,  // "run manager gone": the run's manager disappeared during the run
};
const char* RunEndText(RunEnd end);
// A run the game played to its end (by game over or the run time limit); any other end stops a series.
bool RunEndIsPlayed(RunEnd end);
// An end that shows the game broken (no start, no restart, the run manager gone), not a limit.
bool RunEndIsFault(RunEnd end);

struct BotRunResult {
    int run = 0;
    Json values = Json::object();  // distance, gold, level, gateLevel (null when missing)
    double seconds = 0;
    uint64_t frames = 0;
    RunEnd ended = RunEnd::NoStart;
    std::vector<std::string> missing;
    std::vector<int> cards;  // the card numbers the bot took, in order
    // The engine's live objects and routines when the run started and when it ended; a count that
    // grows from run to run at the same moment is a leak.
    std::size_t liveObjectsAtStart = 0, routinesAtStart = 0;
    std::size_t liveObjectsAtEnd = 0, routinesAtEnd = 0;
    Json ToJson() const;
    std::string Summary() const;  // one short line for people
};

// One run of a career: the lobby before it, the run, and the result screen and reveals after it.
struct CareerRunResult {
    BotRunResult run;
    int gateLevelBefore = 0, gateLevel = 0;
    double goldBefore = 0, goldAfter = 0;  // the profile's gold on reaching the lobby, and after the run
    double goldSpent = 0, goldEarned = 0;  // earned: run gold, box and supply rewards
    std::vector<int> upgradesBought;       // row numbers, in the order bought
    std::vector<int> upgradeLevels;        // every row's level after the run
    int hatsOwned = 0, hatWorn = -1;
    int boxesOpened = 0;
    int supplyTaken = 0;
    int sitting = 1;       // the sitting the run was played in, from 1
    int depotVideos = 0;   // depot video offers watched before the run
    double videoGold = 0;  // of goldEarned: what the rewards of videos brought (videoButtons)
    std::string cause;     // "hunger" or the name of the last thing that hit the creature
    long residentKiB = 0;
    Json ToJson() const;
};

class Bot {
  public:
    Bot(Session& session, BotConfig config);
    // Plays up to `runs` runs; writes one JSON line per run and a summary line to `stats` when given.
    std::vector<BotRunResult> Play(int runs, std::ostream* stats, std::ostream& log);
    // A career: `runs` runs in a row from the lobby through the result screen, the reveals and the
    // restart, with the lobby policy of `config.career` before each run. One line per run and a
    // summary go to `stats`.
    std::vector<CareerRunResult> PlayCareer(int runs, std::ostream* stats, std::ostream& log);
    // The view of this frame (velocities from the previous call).
    BotView ReadView();

  private:
    BotRunResult PlayRun(int index, std::ostream& log);
    bool RunStarted(std::vector<std::string>& missing);
    std::optional<bool> ReadBool(const std::string& path, const std::string& field);
    // ReadField for the fields the bot reads every frame: each found once (again when its object
    // went, as the game scene's objects do at every run) and then read where it is.
    std::optional<Json> ReadKnown(const std::string& path, const std::string& field);
    Json ReadStat(const std::string& path, const std::string& field, std::string* why);
    bool PressFirstShown(const std::vector<std::string>& paths);
    // Takes the preferred card when the level-up panel offers some (`taken`: the run's cards so far);
    // returns the card number or -1.
    int PickShownCard(const std::vector<int>& taken);
    void SetHeld(bool held);

    // The career's steps (Career.cpp).
    void VisitLobby(CareerRunResult& r, std::ostream& log);
    bool FinishRun(CareerRunResult& r, std::ostream& log);
    int FinishReveals(int maxSeconds);
    void BuyUpgrades(CareerRunResult& r);
    void WearBestHat();
    void TakeSupplies(CareerRunResult& r);
    bool ShowListItem(const std::string& list, int item, const std::string& target);
    bool ClickAndStep(const std::string& path);
    Json Read(const std::string& path, const std::string& field);
    double ReadNumber(const std::string& path, const std::string& field, double fallback);
    bool Shown(const std::string& path);
    bool ButtonPressableAt(const std::string& path);
    std::string PressFirstShownPath(const std::vector<std::string>& paths);
    void WatchHits();
    std::string CauseOfDeath() const;

    Session& session_;
    BotConfig config_;
    BotHands hands_;
    std::vector<std::pair<uint64_t, Vec2>> lastPositions_, positions_;  // by object id, ascending
    std::map<std::string, FieldAccess, std::less<>> knownFields_;       // by "PATH\nFIELD"
    std::string knownKey_;                                              // the key of the last look-up
    // "TYPE.FIELD" of the run manager's fields read every frame.
    std::string gameOverField_, puffStateField_, boostStateField_, puffNumberField_, moveSpeedField_,
        healthField_;
    bool held_ = false;
    // Career state: the lobby is visited once before each run; the last hit is the cause of death.
    bool career_ = false;
    bool lobbyVisited_ = false;
    CareerRunResult* careerRun_ = nullptr;
    int depotVideosThisSitting_ = 0;
    double lastHealth_ = 0;
    struct Loss {
        double time, amount;
        std::string by;  // empty: the drain
    };
    std::deque<Loss> recentLoss_;
    std::string nearThreat_;
};

}  // namespace qv

QV_ENUM_NAMES(qv::CardPolicy, "preferred", "first")
QV_ENUM_NAMES(qv::ShopPolicy, "value", "cheapest")
