#pragma once
// The interstitial shown after every second run, and the rewards of a rewarded video.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/services/AdService.h"

namespace qv {

class AdsManager : public Component {
    QV_COMPONENT(AdsManager)
  public:
    static AdsManager* Instance() { return instance_.get(); }
    // Which reward SendReward grants: 0 the result screen's found boxes, 1 the supply depot's
    // timed box, 2 double gold.
    int rewardNum = 0;
    QV_FIELD(rewardNum);
    // Set when the interstitial closes: the pending reward is granted then.
    bool failToShowMovieAds = false;
    QV_FIELD(failToShowMovieAds);
    // Times the restart asked for the interstitial.
    int interstitialsShown = 0;
    QV_STATE(interstitialsShown);
    int interstitialLoads = 0;
    QV_STATE(interstitialLoads);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the interstitial if it has loaded; otherwise nothing happens.
    void ShowAdmobFullBanner();
    QV_METHOD(ShowAdmobFullBanner);
    // Records the reward and shows a rewarded video for it; each completed view grants it.
    void ShowRewardAds(int adsNum);
    QV_METHOD(ShowRewardAds);
    // The interstitial's closed event.
    void EventAdClose();
    QV_METHOD(EventAdClose);
    void SendReward();
    QV_METHOD(SendReward);
    bool InterstitialLoaded() const { return interstitial_ && interstitial_->IsLoaded(); }

  private:
    void RequestInterstitial();
    static CompRef<AdsManager> instance_;
    std::unique_ptr<InterstitialAd> interstitial_;
};

}  // namespace qv
