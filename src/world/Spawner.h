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
    std::vector<float> normalEnemySpawnRate;
    std::vector<float> normalEnemySpawnDistance;
    std::vector<TemplateRef> fatEnemy;
    std::vector<float> fatEnemySpawnRate;
    std::vector<float> fatEnemySpawnDistance;
    std::vector<TemplateRef> dogEnemy;
    std::vector<float> dogEnemySpawnRate;
    std::vector<float> dogEnemySpawnDistance;
    std::vector<TemplateRef> giantEnemy;
    std::vector<float> giantEnemySpawnRate;
    std::vector<float> giantEnemySpawnDistance;
    std::vector<TemplateRef> rocket;
    std::vector<float> rocketSpawnRate;
    std::vector<float> rocketSpawnDistance;
    std::vector<TemplateRef> tank;
    std::vector<float> tankSpawnRate;
    std::vector<float> tankSpawnDistance;
    std::vector<TemplateRef> airSupport;
    std::vector<float> airSupportSpawnRate;
    std::vector<float> airSupportSpawnDistance;
    std::vector<TemplateRef> wire;
    std::vector<float> wireSpawnRate;
    std::vector<float> wireSpawnDistance;
    std::vector<TemplateRef> spikeball;
    std::vector<float> spikeballSpawnRate;
    std::vector<float> spikeballSpawnDistance;

    std::vector<ObjRef> spawnRight;  // 13 entry points on the right; 12 is the aircraft's
    TemplateRef box;
    float boxSpawnProbability = 0.1f;
    float boxSpawnWaitTime = 10;
    float coinDropTime = 2;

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

    // Slot b of a kind's band routine list has been started (it runs at most once).
    bool BandStarted(Kind kind, int band) const;

    static void Describe(TypeBuilder<Spawner>& t);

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
    void fatEnemySpawnSetting();
    void dogEnemySpawnSetting();
    void giantEnemySpawnSetting();
    void rocketSpawnSetting();
    void tankSpawnSetting();
    void airSupportSpawnSetting();
    void wireSpawnSetting();
    void spikeballSpawnSetting();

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
