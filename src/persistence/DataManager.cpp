#include "persistence/DataManager.h"

#include "platform/draw/Screen.h"

namespace qv {

CompRef<DataManager> DataManager::instance_;

void DataManager::Describe(TypeBuilder<DataManager>& t) {
    t.field("currentGold", &DataManager::currentGold)
        .field("wearHatNumber", &DataManager::wearHatNumber)
        .field("farthestDistance", &DataManager::farthestDistance)
        .field("gateLevel", &DataManager::gateLevel)
        .field("bgmOff", &DataManager::bgmOff)
        .field("sfxOff", &DataManager::sfxOff)
        .field("reviewPanelOpen", &DataManager::reviewPanelOpen)
        .field("supplyAdsLeftTime", &DataManager::supplyAdsLeftTime)
        .field("facebookReward", &DataManager::facebookReward)
        .field("sumOfPlayTime", &DataManager::sumOfPlayTime)
        .field("playNumber", &DataManager::playNumber)
        .field("doubleGoldClaimed", &DataManager::doubleGoldClaimed)
        .field("upgradeLevel", &DataManager::upgradeLevel)
        .field("getNormalHat", &DataManager::getNormalHat)
        .field("consumableItem", &DataManager::consumableItem)
        .field("inhouseInstalled", &DataManager::inhouseInstalled)
        .field("tutorial", &DataManager::tutorial);
}

void DataManager::Awake() {
    // Every copy, a duplicate included, asks for a full-screen 16:9 resolution of the screen's width.
    const int w = Screen::Of(engine()).width;
    if (Screen* screen = engine().service<Screen>()) screen->SetResolution(w, (w / 16) * 9, true);
    if (instance_ && instance_.get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    instance_ = CompRef<DataManager>(this);
    engine().DontDestroyOnLoad(gameObject());
}

void DataManager::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<DataManager>();
}

}  // namespace qv
