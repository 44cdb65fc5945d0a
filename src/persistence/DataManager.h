#pragma once
// The player profile: the one record of lasting progress, alive for the whole application.
#include <array>

#include "platform/core/Engine.h"

namespace qv {

class DataManager : public Component {
    QV_COMPONENT(DataManager)
  public:
    static DataManager* Instance() { return instance_.get(); }
    // Adds `gain` to a run's gold (kept exact, for the multipliers) and credits the profile with
    // the whole coins it adds to the run's shown total, so that the coin counter moves by exactly
    // what the result screen shows.
    void AddRunGold(double& runGold, double gain);

    double currentGold = 0;
    QV_FIELD(currentGold);
    int wearHatNumber = -1;
    QV_FIELD(wearHatNumber);
    float farthestDistance = 0;
    QV_FIELD(farthestDistance);
    int gateLevel = 0;
    QV_FIELD(gateLevel);
    bool bgmOff = false;
    QV_FIELD(bgmOff);
    bool sfxOff = false;
    QV_FIELD(sfxOff);
    bool reviewPanelOpen = false;
    QV_FIELD(reviewPanelOpen);
    float supplyAdsLeftTime = 0;
    QV_FIELD(supplyAdsLeftTime);
    bool facebookReward = false;
    QV_FIELD(facebookReward);
    // Seconds; GPGSManager adds 1 after each real second waited.
    float sumOfPlayTime = 0;
    QV_FIELD(sumOfPlayTime);
    int playNumber = 0;
    QV_FIELD(playNumber);
    bool doubleGoldClaimed = false;
    QV_FIELD(doubleGoldClaimed);
    // A new length here shifts the save-string positions of the lists that follow.
    std::array<int, 15> upgradeLevel{};
    QV_FIELD(upgradeLevel);
    std::array<bool, 75> getNormalHat{};
    QV_FIELD(getNormalHat);
    std::array<int, 5> consumableItem{};
    QV_FIELD(consumableItem);
    std::array<bool, 4> inhouseInstalled{};
    QV_FIELD(inhouseInstalled);
    std::array<bool, 2> tutorial{};
    QV_FIELD(tutorial);

    void Awake() override;
    void OnDestroy() override;

  private:
    static CompRef<DataManager> instance_;
};

}  // namespace qv
