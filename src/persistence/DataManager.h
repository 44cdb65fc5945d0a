#pragma once
// The player profile: the one record of lasting progress, alive for the whole application.
#include <array>

#include "platform/core/Engine.h"

namespace qv {

class DataManager : public Component {
    QV_COMPONENT(DataManager)
public:
    static DataManager* Instance() { return instance_.get(); }

    double currentGold = 0;
    int wearHatNumber = -1;
    float farthestDistance = 0;
    int gateLevel = 0;
    bool bgmOff = false;
    bool sfxOff = false;
    bool reviewPanelOpen = false;
    float supplyAdsLeftTime = 0;
    bool facebookReward = false;
    float sumOfPlayTime = 0;
    int playNumber = 0;
    bool doubleGoldClaimed = false;
    std::array<int, 15> upgradeLevel{};
    std::array<bool, 75> getNormalHat{};
    std::array<int, 5> consumableItem{};
    std::array<bool, 4> inhouseInstalled{};
    std::array<bool, 2> tutorial{};

    void Awake() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<DataManager>& t);

private:
    static CompRef<DataManager> instance_;
};

}  // namespace qv
