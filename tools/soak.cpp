// Soak run: the bot plays the real game headless for a stretch of game time and one JSON line is
// written per minute of game time with what could leak: live objects, routines, pool sizes and the
// process's resident memory.
//   soak [--minutes M] [--report FILE] [--long] [--start-distance D] [--seed N] [--save-dir DIR]
//        [--all-cards]
// Without --long the bot plays run after run through the restart buttons. With --long it plays one
// run kept alive (huge health, topped up every frame; invincibility untouched), optionally started
// at distance D, to see the far bands. With --all-cards every levelled card is taken to its
// maximum level as each run starts (revive and puff refill once), the rain of flesh is called
// every 30 s and the mother maggot every 90 s: every companion, ally and chaser at work.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Bot.h"
#include "app/Session.h"
#include "platform/core/Engine.h"
#include "player/CardManager.h"
#include "run/GameManager.h"
#include "world/ObjectPooler.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Args {
    double minutes = 30;
    std::string report;
    bool longRun = false;
    bool allCards = false;
    float startDistance = 0;
    uint64_t seed = 1;
    std::string saveDir;
};

bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (k == "--long") {
            a.longRun = true;
        } else if (k == "--all-cards") {
            a.allCards = true;
        } else if ((k == "--minutes" || k == "--report" || k == "--start-distance" || k == "--seed" ||
                    k == "--save-dir") &&
                   (v = value())) {
            if (k == "--minutes") a.minutes = std::atof(v);
            if (k == "--report") a.report = v;
            if (k == "--start-distance") a.startDistance = static_cast<float>(std::atof(v));
            if (k == "--seed") a.seed = std::strtoull(v, nullptr, 10);
            if (k == "--save-dir") a.saveDir = v;
        } else {
            std::fprintf(stderr, "soak: bad argument %s\n", k.c_str());
            return false;
        }
    }
    return a.minutes > 0;
}

qv::GameManager* RunManager(qv::Engine& e) {
    qv::GameObject* go = e.Find("GameManager");
    return go ? go->GetComponent<qv::GameManager>() : nullptr;
}

qv::CardManager* Cards(qv::Engine& e) {
    qv::GameObject* go = e.Find("CardManager");
    return go ? go->GetComponent<qv::CardManager>() : nullptr;
}

// Every levelled card up to its maximum level, then one revive and a puff refill.
void TakeEveryCard(qv::CardManager& cm) {
    for (int n = 0; n < 17; ++n) {
        const auto& card = cm.cardProperty[static_cast<std::size_t>(n)];
        while (card.currentCardLevel < card.maxCardLevel) cm.ApplyCardAbility(n);
    }
    cm.ApplyCardAbility(19);
    cm.ApplyCardAbility(20);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!Parse(argc, argv, args)) return 2;
    if (args.saveDir.empty())
        args.saveDir =
            (std::filesystem::temp_directory_path() / ("qv-soak-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(args.saveDir);

    std::ofstream reportFile;
    if (!args.report.empty()) reportFile.open(args.report, std::ios::trunc);
    std::ostream& report = args.report.empty() ? std::cout : reportFile;

    const double limit = args.minutes * 60;
    const auto wallStart = std::chrono::steady_clock::now();
    double nextSample = 0;
    int runs = 0;
    qv::ObjRef lastManager;
    bool distanceSet = false;
    bool cardsTaken = false;
    double nextRain = 0, nextMaggot = 0;

    qv::SessionSettings settings;
    settings.game.dataDir = qv::DefaultDataDir();
    settings.game.saveDir = args.saveDir;
    settings.game.seed = args.seed;
    // A safety net only: game time ends the soak (time scale 0 on result screens stalls it).
    settings.frameBudget = static_cast<uint64_t>(limit * 60 * 3);

    auto sample = [&](qv::Engine& e) {
        const double t = e.time().time;
        qv::GameManager* gm = RunManager(e);
        qv::Json line{{"gameMinutes", t / 60},
                      {"frame", e.time().frameCount},
                      {"wallSeconds",
                       std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()},
                      {"runs", runs},
                      {"distance", gm ? gm->distance : 0.0f},
                      {"objects", e.liveObjectCount()},
                      {"routines", e.routineCount()},
                      {"logLines", e.log().Lines().size()},
                      {"rssKiB", ResidentKiB()}};
        if (qv::ObjectPooler* p = qv::ObjectPooler::current) {
            line["pools"] = {{"coin", p->coinPooledObjects.size()},
                             {"projectile0", p->projectile0PooledObjects.size()},
                             {"projectile1", p->projectile1PooledObjects.size()},
                             {"smallMeat", p->smallMeatPooledObjects.size()},
                             {"bigMeat", p->bigMeatPooledObjects.size()}};
        }
        // The most common object names, to point at what grows if anything does.
        std::map<std::string, int> names;
        int active = 0;
        for (const auto& go : e.objects()) {
            if (go->transform.parent()) continue;
            ++names[go->name];
            if (go->activeInHierarchy()) ++active;
        }
        std::vector<std::pair<int, std::string>> top;
        for (const auto& [n, c] : names) top.emplace_back(c, n);
        std::sort(top.rbegin(), top.rend());
        qv::Json tops = qv::Json::object();
        for (std::size_t i = 0; i < top.size() && i < 6; ++i) tops[top[i].second] = top[i].first;
        line["activeRoots"] = active;
        // Fired and released companions: none of them may pile up.
        qv::Json fired = qv::Json::object();
        for (const char* n : {"HedgehogProjectile", "ThirdEyeProjectile", "ScarabProjectile", "Parasite"})
            fired[n] = names.count(n) ? names[n] : 0;
        line["companions"] = fired;
        line["topRoots"] = tops;
        report << line.dump() << std::endl;
    };

    settings.game.onEngineCreated = [&](qv::Engine& e) {
        e.AddPhaseHook(qv::Phase::Input, [&] {
            qv::GameManager* gm = RunManager(e);
            if (gm && gm->gameObject() != lastManager.get()) {
                lastManager = qv::ObjRef(gm->gameObject());
                ++runs;
                distanceSet = false;
                cardsTaken = false;
            }
            if (args.allCards && gm && qv::GameManager::gameStart && !gm->gameOver)
                if (qv::CardManager* cm = Cards(e)) {
                    const double now = e.time().time;
                    if (!cardsTaken) {
                        TakeEveryCard(*cm);
                        cardsTaken = true;
                        nextRain = now + 5;
                        nextMaggot = now + 45;
                    }
                    if (now >= nextRain) {
                        cm->ApplyCardAbility(18);
                        nextRain = now + 30;
                    }
                    if (now >= nextMaggot && !gm->puffState && !gm->boostState &&
                        !gm->motherMaggotSummonState) {
                        cm->ApplyCardAbility(17);
                        nextMaggot = now + 90;
                    }
                }
            if (args.longRun && gm && qv::GameManager::gameStart && !gm->gameOver) {
                gm->maxHealth = 1e9f;
                gm->currentHealth = 1e9f;
                if (!distanceSet && args.startDistance > 0) gm->distance = args.startDistance;
                distanceSet = true;
            }
            if (e.time().time >= nextSample) {
                sample(e);
                nextSample += 60;
            }
            if (e.time().time >= limit + 1e-6) e.RequestQuit();
        });
    };

    qv::Session session(settings);
    std::string why;
    if (!session.Start(&why)) {
        std::fprintf(stderr, "soak: cannot start the game: %s\n", why.c_str());
        return 1;
    }
    // As the program's own players: the log stays in memory only as its last lines.
    session.engine().log().SetMemoryLimit(256);
    qv::BotConfig config;
    if (!qv::BotConfig::Load(settings.game.dataDir, config, &why)) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        return 1;
    }
    if (args.longRun) config.maxRunSeconds = limit * 10;
    qv::Bot bot(session, config);
    std::ostringstream runLines;
    auto results = bot.Play(args.longRun ? 1 : 1000000, &runLines, std::cerr);
    sample(session.engine());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double gameSeconds = session.engine().time().time;
    std::map<std::string, int> ended;
    double maxDistance = 0;
    for (const auto& r : results) {
        ++ended[qv::RunEndText(r.ended)];
        if (r.values.contains("distance") && r.values["distance"].is_number())
            maxDistance = std::max(maxDistance, r.values["distance"].get<double>());
    }
    report << qv::Json{{"summary",
                        {{"gameSeconds", gameSeconds},
                         {"wallSeconds", wall},
                         {"speed", gameSeconds / wall},
                         {"frames", session.frame()},
                         {"runs", results.size()},
                         {"ended", ended},
                         {"maxDistance", maxDistance}}}}
                  .dump()
           << std::endl;
    session.Shutdown();
    std::filesystem::remove_all(args.saveDir);
    return 0;
}
