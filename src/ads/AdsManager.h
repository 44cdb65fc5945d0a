#pragma once
// The interstitial shown after every second run.
#include "platform/core/Engine.h"

namespace qv {

class AdsManager : public Component {
    QV_COMPONENT(AdsManager)
public:
    static AdsManager* Instance() { return instance_.get(); }
    int rewardNum = 0;
    QV_FIELD(rewardNum);
    bool failToShowMovieAds = false;
    QV_FIELD(failToShowMovieAds);
    int interstitialsShown = 0;
    QV_STATE(interstitialsShown);

    void Awake() override;
    void OnDestroy() override;
    void ShowAdmobFullBanner();
    QV_METHOD(ShowAdmobFullBanner);

private:
    static CompRef<AdsManager> instance_;
};

}  // namespace qv
