/*
 * Keeps a single profile object across scenes and credits it with run gold in whole coins.
 */
#include "persistence/DataManager.h"

#include "platform/core/Screen.h"
#include "presentation/NumberFormat.h"

namespace qv {

QV_DEFINE_FIELDS(DataManager);

CompRef<DataManager> DataManager::instance_;

void DataManager::Awake() {
    // Every copy, a duplicate included, asks for a full-screen 16:9 resolution of the screen's width.
    const int w = Screen::Of(engine()).width;
    // The division comes first and drops the remainder: 1920 gives 1080, but 1366 gives 85 * 9 =
    // 765.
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

void DataManager::AddRunGold(double& runGold, double gain) {
    const double before = runGold;
    runGold += gain;
    // With runGold 1.4 and gain 0.3, the rounded total goes from 1 to 2, so one coin is credited.
    currentGold += RoundHalfAway(runGold) - RoundHalfAway(before);
}

}  // namespace qv
