/*
 * Spawns objects by run distance, with one chain of routines per kind and separate loops for coins
 * and boxes. StartSpawnObject starts a waiter per kind, which polls until the first boundary is
 * reached and then invokes that kind's setting method by name. The method calls StartBand, which
 * starts the prepared ObjSpawn routine of the current band. When the distance leaves the band,
 * that routine invokes the same method again and ends, so the chain moves on to the next band.
 */
#include "world/Spawner.h"

#include <cmath>
#include <sstream>

#include "persistence/DataManager.h"
#include "run/GameManager.h"
#include "world/ObjectPooler.h"

namespace qv {

// Rows must stand in the order of Kind, because they are indexed by its value. In the first row,
// band 2 draws templates 3 to 7 and entry points 0 to 10, as the end 11 is excluded. Kinds with
// fewer than eight bands leave the remaining pairs zero, and the loops stop at bands before
// reaching them.
const std::array<Spawner::KindRule, Spawner::KindCount>& Spawner::Rules() {
    static const std::array<KindRule, KindCount> rules{{
        {"normalEnemySpawnSetting",
         8,
         {{{0, 0}, {0, 2}, {3, 7}, {8, 13}, {14, 19}, {14, 22}, {14, 22}, {14, 22}}},
         0,
         11},
        {"fatEnemySpawnSetting",
         8,
         {{{0, 0}, {0, 2}, {3, 7}, {8, 13}, {14, 19}, {14, 22}, {14, 22}, {14, 22}}},
         0,
         11},
        {"dogEnemySpawnSetting", 7, {{{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 3}, {2, 3}, {2, 3}}}, 0, 11},
        {"giantEnemySpawnSetting", 6, {{{0, 0}, {1, 3}, {4, 5}, {4, 7}, {5, 7}, {5, 7}}}, 0, 11},
        {"rocketSpawnSetting", 5, {{{0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}}}, 2, 9},
        {"tankSpawnSetting", 8, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}, 2, 9},
        {"airSupportSpawnSetting", 6, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}, 12, 12},
        {"wireSpawnSetting", 6, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}, 1, 10},
        {"spikeballSpawnSetting", 6, {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}, 2, 8},
    }};
    return rules;
}

QV_DEFINE_FIELDS(Spawner);

void Spawner::Awake() {
    if (GameObject* gm = engine().Find("GameManager"))
        gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
}

void Spawner::Start() {
    // The run manager finds the spawner by name when it is created, so the spawner comes first
    // in the scene and finds the run manager here if it was not there yet.
    if (!gameManager)
        if (GameObject* gm = engine().Find("GameManager"))
            gameManager = CompRef<GameManager>(gm->GetComponent<GameManager>());
    // StartSpawnObject and StartBand make the same call, so the order in which they and Start run
    // does not matter; built_ lets only the first one build.
    BuildBandRoutines();
}

// Returns pointers to the members themselves, so callers can fill and empty the routine lists. A
// new kind needs a case here and in Boundaries, or it falls through to the spikeball data.
Spawner::KindData Spawner::Data(Kind kind) {
    switch (kind) {
        case Normal:
            return {&normalEnemy, &normalEnemySpawnRate, &normalEnemySpawnDistance, &normalEnemyCor};
        case Fat:
            return {&fatEnemy, &fatEnemySpawnRate, &fatEnemySpawnDistance, &fatEnemyCor};
        case Dog:
            return {&dogEnemy, &dogEnemySpawnRate, &dogEnemySpawnDistance, &dogEnemyCor};
        case Giant:
            return {&giantEnemy, &giantEnemySpawnRate, &giantEnemySpawnDistance, &giantEnemyCor};
        case RocketKind:
            return {&rocket, &rocketSpawnRate, &rocketSpawnDistance, &rocketCor};
        case TankKind:
            return {&tank, &tankSpawnRate, &tankSpawnDistance, &tankCor};
        case AirSupportKind:
            return {&airSupport, &airSupportSpawnRate, &airSupportSpawnDistance, &airSupportCor};
        case WireKind:
            return {&wire, &wireSpawnRate, &wireSpawnDistance, &wireCor};
        default:
            return {&spikeball, &spikeballSpawnRate, &spikeballSpawnDistance, &spikeballCor};
    }
}

const std::vector<float>& Spawner::Boundaries(Kind kind) const {
    switch (kind) {
        case Normal:
            return normalEnemySpawnDistance;
        case Fat:
            return fatEnemySpawnDistance;
        case Dog:
            return dogEnemySpawnDistance;
        case Giant:
            return giantEnemySpawnDistance;
        case RocketKind:
            return rocketSpawnDistance;
        case TankKind:
            return tankSpawnDistance;
        case AirSupportKind:
            return airSupportSpawnDistance;
        case WireKind:
            return wireSpawnDistance;
        default:
            return spikeballSpawnDistance;
    }
}

// Built once, not started: a slot that has been started is left empty, so it never runs again.
void Spawner::BuildBandRoutines() {
    if (built_) return;
    built_ = true;
    for (int k = 0; k < KindCount; ++k) {
        Kind kind = static_cast<Kind>(k);
        const KindRule& rule = Rules()[static_cast<std::size_t>(k)];
        KindData d = Data(kind);
        d.cor->clear();
        bandStarted_[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(rule.bands), false);
        // Bands lie between neighbouring boundaries, so eight bands need eight rates and nine
        // boundaries. Surplus entries are ignored.
        bool complete = static_cast<int>(d.rate->size()) >= rule.bands &&
                        static_cast<int>(d.distance->size()) > rule.bands;
        if (!complete)
            engine().log().Write("Spawner: " + std::string(rule.functionName) + " needs " +
                                 std::to_string(rule.bands) + " rates and " + std::to_string(rule.bands + 1) +
                                 " boundaries");
        for (int b = 0; b < rule.bands; ++b) {
            auto ub = static_cast<std::size_t>(b);
            if (!complete) {
                // Empty slots keep this list as long as bandStarted_, so one band index fits both.
                d.cor->emplace_back();
                continue;
            }
            // ObjSpawn takes its arguments by value, so each routine holds its own copy of the
            // templates, rate and boundaries. Changing the fields after this point does not reach
            // routines already built, although StartBand still reads the current boundaries.
            d.cor->push_back(ObjSpawn(*d.templates, rule.templates[ub][0], rule.templates[ub][1],
                                      rule.spawnStartNum, rule.spawnEndNum, (*d.rate)[ub], (*d.distance)[ub],
                                      (*d.distance)[ub + 1], rule.functionName));
        }
    }
}

bool Spawner::BandStarted(Kind kind, int band) const {
    const auto& started = bandStarted_[static_cast<std::size_t>(kind)];
    // A band out of range, or a question asked before the routines are built, gives false.
    return band >= 0 && band < static_cast<int>(started.size()) && started[static_cast<std::size_t>(band)];
}

float Spawner::RunDistance() const {
    GameManager* gm = gameManager.get();
    return gm ? gm->distance : 0.0f;
}

Vec3 Spawner::SpawnPoint(int index) const {
    // A bad index or a missing entry point falls back to the spawner's own position.
    if (index < 0 || index >= static_cast<int>(spawnRight.size())) return transform().position();
    GameObject* p = spawnRight[static_cast<std::size_t>(index)].get();
    return p ? p->transform.position() : transform().position();
}

void Spawner::StartSpawnObject() {
    BuildBandRoutines();
    GameManager* gm = gameManager.get();
    if (gm && gm->gameOver) return;
    // About 35 runs in 100 get the box routine at all; within those, boxSpawnProbability applies
    // to each draw.
    if (engine().random().Range(0.0f, 1.0f) < 0.35f) StartCoroutine(SpawnBox(boxSpawnProbability));
    StartCoroutine(SpawnGold());
    for (int k = 0; k < KindCount; ++k) {
        Kind kind = static_cast<Kind>(k);
        const std::vector<float>& bounds = Boundaries(kind);
        // A kind without boundaries is never started.
        if (bounds.empty()) continue;
        StartCoroutine(InitSpawnRoutine(bounds.front(), Rules()[static_cast<std::size_t>(k)].functionName));
    }
}

// Polls every half second, so a kind may begin slightly after its first boundary.
Routine Spawner::InitSpawnRoutine(float startDistance, std::string functionName) {
    while (RunDistance() < startDistance) co_await WaitGame{0.5};
    Invoke(functionName, 0);
}

// The first band holding the distance; slot 0 when none does (it has already run by then,
// unless the distance is still below the first boundary).
void Spawner::StartBand(Kind kind) {
    BuildBandRoutines();
    const KindRule& rule = Rules()[static_cast<std::size_t>(kind)];
    const std::vector<float>& bounds = Boundaries(kind);
    float d = RunDistance();
    int band = 0;
    for (int b = 0; b < rule.bands && b + 1 < static_cast<int>(bounds.size()); ++b) {
        auto ub = static_cast<std::size_t>(b);
        // The lower boundary belongs to the band and the upper one to the next. With boundaries 0,
        // 100 and 300, a distance of 150 gives band 1, and exactly 100 does too.
        if (bounds[ub] <= d && d < bounds[ub + 1]) {
            band = b;
            break;
        }
    }
    std::vector<Routine>& cor = *Data(kind).cor;
    auto ub = static_cast<std::size_t>(band);
    // This also ends a kind's chain: past the last boundary the search falls back to slot 0, which
    // has already started. The size test must come first, since it guards the lookup after it.
    if (ub >= cor.size() || bandStarted_[static_cast<std::size_t>(kind)][ub]) return;
    bandStarted_[static_cast<std::size_t>(kind)][ub] = true;
    // A routine has a single owner; moving it out leaves the slot empty.
    StartCoroutine(std::move(cor[ub]));
}

namespace {
// Stream formatting drops trailing zeros: 12.5 stays 12.5, where std::to_string would give
// 12.500000.
std::string DefaultNumberText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// Reached by name through Invoke, so the names of these nine methods must match functionName in
// Rules.
void Spawner::normalEnemySpawnSetting() {
    engine().log().Write(DefaultNumberText(RunDistance()) + "normalEnemyspawn");
    StartBand(Normal);
}
void Spawner::fatEnemySpawnSetting() { StartBand(Fat); }
void Spawner::dogEnemySpawnSetting() {
    engine().log().Write("dogspawn");
    StartBand(Dog);
}
void Spawner::giantEnemySpawnSetting() { StartBand(Giant); }
void Spawner::rocketSpawnSetting() { StartBand(RocketKind); }
void Spawner::tankSpawnSetting() { StartBand(TankKind); }
void Spawner::airSupportSpawnSetting() { StartBand(AirSupportKind); }
void Spawner::wireSpawnSetting() { StartBand(WireKind); }
void Spawner::spikeballSpawnSetting() { StartBand(SpikeballKind); }

Routine Spawner::ObjSpawn(std::vector<TemplateRef> spawnObj, int ObjStartNum, int ObjEndNum,
                          int spawnStartNum, int spawnEndNum, float spawnRate, float spawnStartDistance,
                          float spawnEndDistance, std::string functionName) {
    for (;;) {
        float d = RunDistance();
        // Tested only between spawns, so an object whose wait began inside the band can still
        // appear just past its end. The delayed call then picks whichever band holds the distance
        // one second later.
        if (d < spawnStartDistance || d >= spawnEndDistance) {
            Invoke(functionName, 1);
            co_return;
        }
        // The timer counts scrolled distance, so a faster scroll brings spawns sooner in time only.
        float timer = 0;
        // The factor averages 1, so spawnRate is the mean gap: a rate of 20 gives gaps of 10 to
        // 30.
        float factor = engine().random().Range(0.5f, 1.5f);
        while (timer < factor * spawnRate) {
            // The 0.1 matches the wait below. At speed 5 each step adds 0.5, so a gap of 20 takes
            // 40 steps, about 4 seconds; at speed 0 the count stands still.
            timer += GameManager::playerMoveSpeed * 0.1f;
            co_await WaitGame{0.1};
        }
        int t = engine().random().RangeInclusive(ObjStartNum, ObjEndNum);
        // Equal ends are handled apart, because 12 and 12 would otherwise ask for the reversed
        // range 12 to 11.
        int p = spawnStartNum == spawnEndNum
                    ? spawnStartNum
                    : engine().random().RangeInclusive(spawnStartNum, spawnEndNum - 1);
        if (t < 0 || t >= static_cast<int>(spawnObj.size()) ||
            spawnObj[static_cast<std::size_t>(t)].empty()) {
            engine().log().Write("Spawner: " + functionName + " has no template " + std::to_string(t));
            // Going round again waits for a new gap first, so a missing template does not make the
            // loop spin.
            continue;
        }
        engine().Instantiate(spawnObj[static_cast<std::size_t>(t)].name, SpawnPoint(p));
    }
}

Routine Spawner::SpawnBox(float boxProbability) {
    // Looks the profile up on each call, so the test after every round sees the current state. No
    // profile counts as a first run.
    auto firstRun = [] {
        DataManager* profile = DataManager::Instance();
        return !profile || !profile->tutorial[0];
    };
    if (firstRun()) co_return;
    for (;;) {
        float timer = 0;
        // The wait is rounded up to whole steps: 10 seconds takes 34 steps of 0.3, about 10.2
        // seconds.
        while (timer < boxSpawnWaitTime) {
            timer += 0.3f;
            co_await WaitGame{0.3};
        }
        float draw = engine().random().Range(0.0f, 1.0f);
        GameManager* gm = gameManager.get();
        int collected = gm ? gm->getBoxNumber : 0;
        // The test is on getBoxNumber, not on boxes spawned here, so another box can appear while
        // that count is still 0.
        if (collected <= 0 && draw < boxProbability && !box.empty())
            engine().Instantiate(box.name, SpawnPoint(engine().random().RangeInclusive(0, 10)));
        if (firstRun()) co_return;
    }
}

Routine Spawner::SpawnGold() {
    for (;;) {
        GameManager* gm = gameManager.get();
        float goldRate = gm ? gm->multipleIncreaseGoldDropRate : 0.0f;
        float timer = 0;
        // Each point of goldRate multiplies the mean gap by 0.53. With coinDropTime 2 the mean is
        // 2 at rate 0, 1.06 at rate 1 and about 0.56 at rate 2.
        float factor = engine().random().Range(0.1f, 1.9f) * std::pow(0.53f, goldRate);
        while (timer < factor * coinDropTime) {
            timer += GameManager::playerMoveSpeed * 0.05f;
            co_await WaitGame{0.05};
        }
        ObjectPooler* pool = ObjectPooler::current;
        GameObject* c = pool ? pool->GetPooledCoin() : nullptr;
        // With no pooler or no free coin this drop is skipped and a new gap begins.
        if (!c) continue;
        // Fetched again because the manager may have gone during the waits above.
        gm = gameManager.get();
        if (gm && gm->consumableItemActivate.size() > 1 && gm->consumableItemActivate[1])
            c->transform.localScale = {1.5f, 1.5f, 1.5f};
        // A reused coin still has the position and rotation of its last use, so both are set
        // before it becomes active. There is no wait between taking and activating it, so no other
        // routine can be handed the same coin.
        c->transform.SetPosition(SpawnPoint(engine().random().RangeInclusive(0, 10)));
        c->transform.localEulerAngles = {};
        c->SetActive(true);
    }
}

}  // namespace qv
