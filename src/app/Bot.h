#pragma once
// The bot: a player that uses only a player's inputs (pointer held or released, escape, button
// presses) and reads the world through the engine. A tool for balance and soak runs, never a
// cheat: it does not write game state.
#include <cstdint>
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

class Bot {
  public:
    Bot(Session& session, BotConfig config);
    // Plays up to `runs` runs; writes one JSON line per run and a summary line to `stats` when given.
    std::vector<BotRunResult> Play(int runs, std::ostream* stats, std::ostream& log);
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

    Session& session_;
    BotConfig config_;
    std::map<uint64_t, Vec2> lastPositions_;
    bool held_ = false;
};

}  // namespace qv
