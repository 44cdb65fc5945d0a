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

// The card-picking rule: of the cards shown, the one with the highest preference (a card the list
// does not name counts 0); on a tie the leftmost. Returns the index into `shown`, or -1 when empty.
int ChooseBotCard(const std::vector<int>& shown, const std::vector<double>& preference);

// What the bot does between the runs of a career (bot.json "career"): the lobby's buttons and the
// sensible player's policy. Row, set and slot numbers replace "{}" in the path patterns in order.
struct CareerPolicy {
    std::string lobbyStartButton = "Canvas/StartGroup/StartButton";
    std::vector<std::string> lobbyDismiss;  // greeting panels' buttons, pressed while shown
    // Screens over the lobby (an ad break) that the bot waits out, pressing lobbyDismiss, before it
    // touches the shop.
    std::vector<std::string> lobbyWaitFor;
    // After a run: the found-box panel's open button, the reveal's buttons, then the restart.
    std::vector<std::string> afterRunButtons;
    std::vector<std::string> revealButtons;                       // the reveal alone (supply-depot boxes)
    std::vector<std::string> revealPanels;                        // shown while a reveal runs
    std::string revealBox = "Canvas/BoxReveal/ShowBoxPanel/Box";  // one press opens one box
    std::string profilePath = "DataManager";
    std::string shopPath = "ShopManager";
    std::string upgradeTab = "Canvas/Shop/Tab0";
    std::string hatTab = "Canvas/Shop/Tab1";
    std::string supplyTab = "Canvas/Shop/Tab2";
    std::string upgradeList = "Canvas/Shop/UpgradePanel/List";
    std::string upgradeBuy = "Row{}/Buy";
    std::string upgradeLock = "Row{}/Lock";
    std::string hatList = "Canvas/Shop/EquipmentPanel/List";
    std::string hatWear = "Set{}/Slot{}/Wear";
    std::string hatLock = "Set{}/Slot{}/Lock";
    // The supply depot's free offers, pressed whenever pressable; each may open boxes.
    std::vector<std::string> supplyButtons;
    // Worth of a level of each upgrade row: the bot buys the row with the lowest price / worth it
    // can afford, again and again; 0 never buys the row.
    std::vector<double> upgradePreference;
    // Worth of a hat: its health bonus plus this much per mutation card it grants.
    double hatCardWorth = 0.04;
};

// One upgrade row as the lobby shows it to the career bot.
struct UpgradeOffer {
    double price = 0;
    int level = 0, maxLevel = 0;
    bool locked = false;  // under its lock cover
};

// The career's buying rule: of the rows it can afford that are not locked, not at their maximum and
// worth something, the one with the lowest price per worth (on a tie the first). -1 when none.
int ChooseUpgrade(const std::vector<UpgradeOffer>& rows, const std::vector<double>& worth, double gold);

// Where the bot finds things in the game's data; read from DATA/bot.json, defaults otherwise.
struct BotConfig {
    std::string player = "Player";
    std::string runManagerPath = "GameManager";
    std::string runManagerType = "GameManager";
    std::vector<std::string> startButtons;  // pressed in order while no run has started
    std::vector<std::string> whenShown;     // pressed whenever shown during a run (cards, panels)
    std::vector<std::string> restartButtons;
    std::string puffButton;
    // The level-up panel: the object whose shown children are the offered cards, the field that
    // holds a card's number, and the preference of each card number (see ChooseBotCard).
    std::string cardGrid;
    std::string cardNumberField = "CardInfo.cardNumber";
    std::vector<double> cardPreference;
    std::vector<std::string> foodTags{"Edible", "ObjectPoolEdible"};
    std::vector<std::string> hazardTags{"Hazard"};
    std::vector<std::string> shotTags{"EnemyProjectile"};
    // Per-run numbers: name -> [object path, "COMPONENT.FIELD"], or ["static", "COMPONENT.FIELD"].
    std::map<std::string, std::pair<std::string, std::string>> stats{
        {"distance", {"GameManager", "GameManager.distance"}},
        {"gold", {"GameManager", "GameManager.sumOfGoldThisRound"}},
        {"level", {"GameManager", "GameManager.level"}},
        {"gateLevel", {"DataManager", "DataManager.gateLevel"}},
    };
    double startTimeoutSeconds = 30;
    double maxRunSeconds = 900;
    BotTuning tuning;
    CareerPolicy career;

    // False with the reason when the file exists but is malformed.
    static bool Load(const std::filesystem::path& dataDir, BotConfig& out, std::string* error);
};

struct BotRunResult {
    int run = 0;
    Json values = Json::object();  // distance, gold, level, gateLevel (null when missing)
    double seconds = 0;
    uint64_t frames = 0;
    std::string ended;  // "game over", "frame limit", "run time limit", "no start", "quit", "restart failed"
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
    std::string cause;  // "hunger" or the name of the last thing that hit the creature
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
    Json ReadStat(const std::string& path, const std::string& field, std::string* why);
    bool PressFirstShown(const std::vector<std::string>& paths);
    // Takes the preferred card when the level-up panel offers some; returns the card number or -1.
    int PickShownCard();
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
    std::map<uint64_t, Vec2> lastPositions_;
    bool held_ = false;
    // Career state: the lobby is visited once before each run; the last hit is the cause of death.
    bool career_ = false;
    bool lobbyVisited_ = false;
    CareerRunResult* careerRun_ = nullptr;
    double lastHealth_ = 0;
    struct Loss {
        double time, amount;
        std::string by;  // empty: the drain
    };
    std::deque<Loss> recentLoss_;
    std::string nearThreat_;
};

}  // namespace qv
