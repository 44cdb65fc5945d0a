#pragma once
// Sends the world's objects towards the player: nine kinds, each on its own schedule split into
// distance bands, plus coins all through the run and, in some runs, a found box.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class GameManager;

class Spawner : public Component {
    QV_COMPONENT(Spawner)
  public:
    // Per kind: templates, mean scroll distance between spawns per band, band boundaries.
    std::vector<TemplateRef> normalEnemy;
    QV_FIELD(normalEnemy);
    std::vector<float> normalEnemySpawnRate;
    QV_FIELD(normalEnemySpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> normalEnemySpawnDistance;
    QV_FIELD(normalEnemySpawnDistance);
    std::vector<TemplateRef> fatEnemy;
    QV_FIELD(fatEnemy);
    std::vector<float> fatEnemySpawnRate;
    QV_FIELD(fatEnemySpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> fatEnemySpawnDistance;
    QV_FIELD(fatEnemySpawnDistance);
    std::vector<TemplateRef> dogEnemy;
    QV_FIELD(dogEnemy);
    std::vector<float> dogEnemySpawnRate;
    QV_FIELD(dogEnemySpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> dogEnemySpawnDistance;
    QV_FIELD(dogEnemySpawnDistance);
    std::vector<TemplateRef> giantEnemy;
    QV_FIELD(giantEnemy);
    std::vector<float> giantEnemySpawnRate;
    QV_FIELD(giantEnemySpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> giantEnemySpawnDistance;
    QV_FIELD(giantEnemySpawnDistance);
    std::vector<TemplateRef> rocket;
    QV_FIELD(rocket);
    std::vector<float> rocketSpawnRate;
    QV_FIELD(rocketSpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> rocketSpawnDistance;
    QV_FIELD(rocketSpawnDistance);
    std::vector<TemplateRef> tank;
    QV_FIELD(tank);
    std::vector<float> tankSpawnRate;
    QV_FIELD(tankSpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> tankSpawnDistance;
    QV_FIELD(tankSpawnDistance);
    std::vector<TemplateRef> airSupport;
    QV_FIELD(airSupport);
    std::vector<float> airSupportSpawnRate;
    QV_FIELD(airSupportSpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> airSupportSpawnDistance;
    QV_FIELD(airSupportSpawnDistance);
    std::vector<TemplateRef> wire;
    QV_FIELD(wire);
    std::vector<float> wireSpawnRate;
    QV_FIELD(wireSpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> wireSpawnDistance;
    QV_FIELD(wireSpawnDistance);
    std::vector<TemplateRef> spikeball;
    QV_FIELD(spikeball);
    std::vector<float> spikeballSpawnRate;
    QV_FIELD(spikeballSpawnRate, qv::InRange(0.1, 100000));  // above 0: the spawner waits for it
    std::vector<float> spikeballSpawnDistance;
    QV_FIELD(spikeballSpawnDistance);

    std::vector<ObjRef> spawnRight;  // 13 entry points on the right; 12 is the aircraft's
    QV_FIELD(spawnRight);
    TemplateRef box;
    QV_FIELD(box);
    float boxSpawnProbability = 0.1f;
    QV_FIELD(boxSpawnProbability, qv::InRange(0, 1));
    float boxSpawnWaitTime = 10;
    QV_FIELD(boxSpawnWaitTime, qv::InRange(0.1, 100000));
    float coinDropTime = 2;
    QV_FIELD(coinDropTime, qv::InRange(0.01, 100000));

    // The nine kinds in start order.
    enum Kind {
        Normal,
        Fat,
        Dog,
        Giant,
        RocketKind,
        TankKind,
        AirSupportKind,
        WireKind,
        SpikeballKind,
        KindCount
    };
    // What the design fixes per kind: band count, template index range per band (inclusive) and
    // the spawn point range (end excluded; equal ends mean that one point).
    struct KindRule {
        const char* functionName;
        int bands;
        std::array<std::array<int, 2>, 8> templates;
        int spawnStartNum;
        int spawnEndNum;
    };
    static const std::array<KindRule, KindCount>& Rules();

    void Awake() override;
    void Start() override;
    void StartSpawnObject();
    QV_METHOD(StartSpawnObject);

    // Slot b of a kind's band routine list has been started (it runs at most once).
    bool BandStarted(Kind kind, int band) const;

  private:
    struct KindData {
        std::vector<TemplateRef>* templates;
        std::vector<float>* rate;
        std::vector<float>* distance;
        std::vector<Routine>* cor;
    };
    KindData Data(Kind kind);
    const std::vector<float>& Boundaries(Kind kind) const;
    void BuildBandRoutines();
    void StartBand(Kind kind);

    void normalEnemySpawnSetting();
    QV_METHOD(normalEnemySpawnSetting);
    void fatEnemySpawnSetting();
    QV_METHOD(fatEnemySpawnSetting);
    void dogEnemySpawnSetting();
    QV_METHOD(dogEnemySpawnSetting);
    void giantEnemySpawnSetting();
    QV_METHOD(giantEnemySpawnSetting);
    void rocketSpawnSetting();
    QV_METHOD(rocketSpawnSetting);
    void tankSpawnSetting();
    QV_METHOD(tankSpawnSetting);
    void airSupportSpawnSetting();
    QV_METHOD(airSupportSpawnSetting);
    void wireSpawnSetting();
    QV_METHOD(wireSpawnSetting);
    void spikeballSpawnSetting();
    QV_METHOD(spikeballSpawnSetting);

    Routine InitSpawnRoutine(float startDistance, std::string functionName);
    Routine ObjSpawn(std::vector<TemplateRef> spawnObj, int ObjStartNum, int ObjEndNum, int spawnStartNum,
                     int spawnEndNum, float spawnRate, float spawnStartDistance, float spawnEndDistance,
                     std::string functionName);
    Routine SpawnBox(float boxProbability);
    Routine SpawnGold();
    float RunDistance() const;
    Vec3 SpawnPoint(int index) const;

    CompRef<GameManager> gameManager;
    std::vector<Routine> normalEnemyCor, fatEnemyCor, dogEnemyCor, giantEnemyCor, rocketCor, tankCor,
        airSupportCor, wireCor, spikeballCor;
    std::array<std::vector<bool>, KindCount> bandStarted_;
    bool built_ = false;
};

}  // namespace qv
