// A busy frame of the real game: the game scene loaded headless, a run started through its start
// button, moved on to about 2,000 m and played until the world is full (at least 150 live world
// objects, enemy bullets in flight). Each iteration is one whole frame of game logic at 1/60 s,
// no drawing. Goal: under 100 us. The creature is kept alive by topping up its health.
// BM_FrameAt3000mEveryCard is the same frame at 3,000 m with every levelled card at its maximum
// level (spines, scarabs, bolts, tongue, horn, magnet, stench, overseer, infestor, teratomas and
// orbiting spines all at work) and the rain of flesh kept falling; BM_FrameAt3000mMotherMaggot adds
// the mother-maggot boost, summoned again whenever it ends. Goal for both: under 50 us.
// BM_BusyFrameAt2000mDailyGhost is the busy frame in a daily run with a ghost flying beside the
// creature (its track, recording the run's own, grows every frame): the same goal as the busy frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "app/Session.h"
#include "player/CardManager.h"
#include "player/RainOfFlesh.h"
#include "run/DailyRun.h"
#include "run/GameManager.h"

namespace {

struct WorldCounts {
    int world = 0;    // active objects outside the interface, children included
    int bullets = 0;  // active enemy projectiles
};

bool UnderInterface(const qv::GameObject& go) {
    const qv::Transform* t = &go.transform;
    while (t->parent()) t = t->parent();
    return t->gameObject()->name == "Canvas";
}

WorldCounts Count(qv::Engine& e) {
    WorldCounts c;
    for (const auto& go : e.objects()) {
        if (!go->activeInHierarchy() || UnderInterface(*go)) continue;
        ++c.world;
        if (go->CompareTag("EnemyProjectile")) ++c.bullets;
    }
    return c;
}

qv::GameManager* RunManager(qv::Engine& e) {
    qv::GameObject* go = e.Find("GameManager");
    return go ? go->GetComponent<qv::GameManager>() : nullptr;
}

// The game at 2,000 m with a full world; built once, the frames then go on from where it is.
enum class Companions { None, EveryCard, EveryCardAndMaggot, DailyGhost };

class BusyRun {
  public:
    // One game at a time (the game's statics are shared): a run for other settings replaces it.
    static BusyRun& For(float distance, Companions companions) {
        static std::unique_ptr<BusyRun> run;
        if (!run || run->distance_ != distance || run->companions_ != companions) {
            run.reset();
            run.reset(new BusyRun(distance, companions));
        }
        return *run;
    }
    static BusyRun& Get() { return For(2000, Companions::None); }
    static BusyRun& EveryCard() { return For(3000, Companions::EveryCard); }
    static BusyRun& EveryCardAndMaggot() { return For(3000, Companions::EveryCardAndMaggot); }
    static BusyRun& DailyGhost() { return For(2000, Companions::DailyGhost); }
    qv::Session& session() { return *session_; }
    bool ready() const { return ready_; }
    const std::string& why() const { return why_; }

    // Health topped up; evolution points held at 0, so no level-up opens the card panel (which
    // would stop game time in the middle of the measurement).
    void KeepAlive() {
        if (qv::GameManager* gm = RunManager(session_->engine())) {
            gm->currentHealth = gm->maxHealth = 1e9f;
            gm->currentExp = 0;
        }
    }
    // Back to the distance, and more soldiers of the band on the right when the world has thinned
    // out; the rain and the mother maggot are called again once they are over.
    void Refill() {
        qv::Engine& e = session_->engine();
        qv::GameManager* gm = RunManager(e);
        if (gm) gm->distance = distance_;
        if (companions_ != Companions::None && companions_ != Companions::DailyGhost)
            if (qv::GameObject* cards = e.Find("CardManager"))
                if (auto* cm = cards->GetComponent<qv::CardManager>()) {
                    qv::GameObject* rain = e.Find("RainOfFlesh");
                    if (rain && rain->GetComponent<qv::RainOfFlesh>()->showersRunning() == 0)
                        cm->ApplyCardAbility(18);
                    if (companions_ == Companions::EveryCardAndMaggot && gm && !gm->motherMaggotSummonState &&
                        !gm->puffState && !gm->boostState)
                        cm->ApplyCardAbility(17);
                }
        for (int i = 0; Count(e).world < 180 && i < 40; ++i) {
            const std::string name = "NormalEnemy" + std::to_string(14 + e.random().Range(0, 6));
            e.Instantiate(name, {e.random().Range(2.0f, 9.0f), e.random().Range(-2.8f, 1.0f), 0});
        }
    }

  private:
    BusyRun(float distance, Companions companions) : distance_(distance), companions_(companions) {
        saveDir_ = std::filesystem::temp_directory_path() / ("qv-world-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(saveDir_);
        qv::SessionSettings s;
        s.game.dataDir = qv::DefaultDataDir();
        s.game.saveDir = saveDir_;
        session_ = std::make_unique<qv::Session>(s);
        // The day headless sessions start on, so the run counts and records its track.
        qv::DailyRun::forcedDate = companions_ == Companions::DailyGhost ? "2026-01-01" : "";
        if (!session_->Start(&why_)) return;
        qv::BotConfig config;
        if (!qv::BotConfig::Load(s.game.dataDir, config, &why_)) return;
        // Start a run as a player does: press the first shown start button until it runs.
        for (int f = 0; f < 60 * 60 && !qv::GameManager::gameStart; ++f) {
            if (f % 30 == 0)
                for (const auto& path : config.startButtons)
                    if (session_->Click(path, nullptr)) break;
            session_->Step();
        }
        qv::GameManager* gm = RunManager(session_->engine());
        if (!qv::GameManager::gameStart || !gm) {
            why_ = "no run started";
            return;
        }
        gm->distance = distance_ - 20;
        if (companions_ == Companions::DailyGhost)
            if (qv::GameObject* d = session_->engine().Find("DailyRun"))
                if (auto* daily = d->GetComponent<qv::DailyRun>()) {
                    daily->ghostTrack_.resize(216000);
                    for (std::size_t i = 0; i < daily->ghostTrack_.size(); ++i)
                        daily->ghostTrack_[i] = 2.0f * std::sin(static_cast<float>(i) * 0.01f) - 1.0f;
                }
        if (companions_ != Companions::None && companions_ != Companions::DailyGhost)
            if (qv::GameObject* cards = session_->engine().Find("CardManager"))
                if (auto* cm = cards->GetComponent<qv::CardManager>())
                    for (int n = 0; n < 17; ++n) {
                        const auto& card = cm->cardProperty[static_cast<std::size_t>(n)];
                        while (card.currentCardLevel < card.maxCardLevel) cm->ApplyCardAbility(n);
                    }
        // Let the bands of the distance start and the world fill up.
        for (int f = 0; f < 60 * 20; ++f) {
            KeepAlive();
            if (f % 60 == 0) Refill();
            session_->Step();
        }
        Refill();
        ready_ = true;
    }

  public:
    ~BusyRun() {
        session_.reset();
        qv::DailyRun::forcedDate.clear();
        std::filesystem::remove_all(saveDir_);
    }

  private:
    std::filesystem::path saveDir_;
    std::unique_ptr<qv::Session> session_;
    std::string why_;
    bool ready_ = false;
    float distance_;
    Companions companions_;
};

void MeasureFrames(benchmark::State& state, BusyRun& run) {
    if (!run.ready()) {
        state.SkipWithError(("busy run not ready: " + run.why()).c_str());
        return;
    }
    qv::Engine& e = run.session().engine();
    double world = 0, bullets = 0, samples = 0;
    int minWorld = 1 << 30;
    int64_t frame = 0;
    for (auto _ : state) {
        run.KeepAlive();
        run.session().Step();
        if (++frame % 30 == 0) {
            state.PauseTiming();
            const WorldCounts c = Count(e);
            world += c.world;
            bullets += c.bullets;
            minWorld = std::min(minWorld, c.world);
            samples += 1;
            run.Refill();
            state.ResumeTiming();
        }
    }
    if (samples > 0) {
        state.counters["worldObjects"] = world / samples;
        state.counters["minWorldObjects"] = minWorld;
        state.counters["bullets"] = bullets / samples;
    }
    state.counters["liveObjects"] = static_cast<double>(e.liveObjectCount());
    state.counters["routines"] = static_cast<double>(e.routineCount());
    if (qv::GameManager* gm = RunManager(e)) state.counters["distance"] = gm->distance;
}

void BM_BusyFrameAt2000m(benchmark::State& state) { MeasureFrames(state, BusyRun::Get()); }
BENCHMARK(BM_BusyFrameAt2000m)->Unit(benchmark::kMicrosecond)->Iterations(3600);

void BM_FrameAt3000mEveryCard(benchmark::State& state) { MeasureFrames(state, BusyRun::EveryCard()); }
BENCHMARK(BM_FrameAt3000mEveryCard)->Unit(benchmark::kMicrosecond)->Iterations(3600);

void BM_FrameAt3000mMotherMaggot(benchmark::State& state) {
    MeasureFrames(state, BusyRun::EveryCardAndMaggot());
}
BENCHMARK(BM_FrameAt3000mMotherMaggot)->Unit(benchmark::kMicrosecond)->Iterations(3600);

void BM_BusyFrameAt2000mDailyGhost(benchmark::State& state) {
    MeasureFrames(state, BusyRun::DailyGhost());
    if (qv::GameObject* d = BusyRun::DailyGhost().session().engine().Find("DailyRun"))
        if (auto* daily = d->GetComponent<qv::DailyRun>())
            state.counters["ghostShownFrames"] = daily->ghostShownFrames_;
}
BENCHMARK(BM_BusyFrameAt2000mDailyGhost)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
