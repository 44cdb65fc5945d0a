#include "ads/AdsManager.h"

namespace qv {

CompRef<AdsManager> AdsManager::instance_;

QV_DEFINE_FIELDS(AdsManager);

void AdsManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    instance_ = CompRef<AdsManager>(this);
    engine().DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<AdsManager>();
}

void AdsManager::ShowAdmobFullBanner() {
    ++interstitialsShown;
    engine().log().Write("interstitial shown");
}

}  // namespace qv
