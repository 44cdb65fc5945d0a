#pragma once
// The interstitial shown after every second run.
#include "platform/core/Engine.h"

namespace qv {

class AdsManager : public Component {
    QV_COMPONENT(AdsManager)
public:
    static AdsManager* Instance() { return instance_.get(); }
    int rewardNum = 0;
    bool failToShowMovieAds = false;
    int interstitialsShown = 0;

    void Awake() override;
    void OnDestroy() override;
    void ShowAdmobFullBanner();

    static void Describe(TypeBuilder<AdsManager>& t);

private:
    static CompRef<AdsManager> instance_;
};

}  // namespace qv
