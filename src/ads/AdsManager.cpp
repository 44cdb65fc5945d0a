/*
 * Holds the application's interstitial and pays out the rewards of watched videos. Awake keeps the
 * first instance across scenes and destroys later copies; Start creates the ad and loads it, and
 * each close loads the next. ShowRewardAds leaves a callback that sets rewardNum again and calls
 * SendReward, which acts on that field. SendReward looks the scene's objects up by name at that
 * moment, because this component outlives the scenes they belong to.
 */
#include "ads/AdsManager.h"

#include "ads/AdsConfig.h"
#include "ads/IAPManager.h"
#include "persistence/DataManager.h"
#include "player/Player.h"
#include "presentation/LanguageText.h"
#include "presentation/NumberFormat.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "shop/BoxcardManager.h"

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

void AdsManager::Start() {
    // Only the surviving instance gets an ad, and a repeated call keeps the one it has.
    if (instance_.get() != this || interstitial_) return;
    AdService* ads = engine().service<AdService>();
    if (!ads) return;
    interstitial_ = ads->CreateInterstitial(AdsConfig::Of(engine()).adUnitId);
    // The callback tests a handle instead of holding this, since the close may be reported after
    // the component is gone.
    CompRef<AdsManager> self(this);
    interstitial_->OnAdClosed([self] {
        if (AdsManager* me = self.get()) me->EventAdClose();
    });
    RequestInterstitial();
}

void AdsManager::OnDestroy() {
    // A copy that Awake destroyed must not clear the handle to the survivor.
    if (instance_.get() == this) instance_ = CompRef<AdsManager>();
    interstitial_.reset();
}

void AdsManager::RequestInterstitial() {
    if (!interstitial_) return;
    ++interstitialLoads;
    interstitial_->LoadAd(AdRequest{});
}

void AdsManager::ShowAdmobFullBanner() {
    ++interstitialsShown;
    engine().log().Write("interstitial asked for");
    if (interstitial_) interstitial_->Show();
}

void AdsManager::EventAdClose() {
    // The flag is cleared with the grant, so the next close does not pay the same reward again.
    if (failToShowMovieAds) {
        SendReward();
        failToShowMovieAds = false;
    }
    RequestInterstitial();
}

void AdsManager::ShowRewardAds(int adsNum) {
    rewardNum = adsNum;
    AdService* ads = engine().service<AdService>();
    if (!ads) return;
    static const char* rewards[] = {"foundBoxes", "supplyBox", "doubleGold"};
    // Number 2 asks for "doubleGold"; one outside 0 to 2, say 5, asks for "reward", and SendReward
    // has no grant for it.
    const char* reward = adsNum >= 0 && adsNum <= 2 ? rewards[adsNum] : "reward";
    CompRef<AdsManager> self(this);
    // Each completed view grants the reward recorded now, whatever was asked for in between.
    ads->ShowRewardedVideo(reward, [self, adsNum] {
        if (AdsManager* me = self.get()) {
            me->rewardNum = adsNum;
            me->SendReward();
        }
    });
}

void AdsManager::SendReward() {
    if (SoundManager* s = SoundManager::Instance()) s->SuccessSound();
    DataManager* p = DataManager::Instance();
    GameObject* gmObject = engine().Find("GameManager");
    GameManager* gm = gmObject ? gmObject->GetComponent<GameManager>() : nullptr;
    GameObject* boxObject = engine().Find("BoxcardManager");
    BoxcardManager* boxes = boxObject ? boxObject->GetComponent<BoxcardManager>() : nullptr;
    switch (rewardNum) {
        case 2: {
            if (!gm) return;
            if (GameObject* l = gm->x2goldLine.get()) l->SetActive(true);
            if (GameObject* b = gm->x2goldButton.get()) b->SetActive(false);
            // The creature of the run ("Player"), as the run manager knows it.
            GameObject* playerObject = gm->player.get() ? gm->player.get() : engine().Find("Player");
            Player* player = playerObject ? playerObject->GetComponent<Player>() : nullptr;
            if (player && p) {
                p->AddRunGold(player->sumOfGoldThisRound, player->sumOfGoldThisRound);
                gm->SetGoldText();
                // Read from the player again after AddRunGold, so a change that call makes to the
                // sum is shown.
                if (gm->result_GoldText) SetUiText(gm->result_GoldText, Format0(player->sumOfGoldThisRound));
            }
            gm->alreadyShowAds = true;
            break;
        }
        case 1: {
            GameObject* iapObject = engine().Find("IAPManager");
            IAPManager* iap = iapObject ? iapObject->GetComponent<IAPManager>() : nullptr;
            // Added to what is left, not set: 600 seconds left and a wait of 1800 give 2400. The
            // label is refreshed only afterwards, as it reads this value.
            if (p && iap) p->supplyAdsLeftTime += iap->supplyAdsWaitTime;
            if (iap) iap->ChangeSupplyAdsText();
            if (boxes) boxes->ShowBox(1, false);
            break;
        }
        case 0:
            if (!gm) return;
            if (boxes) boxes->ShowBox(gm->getBoxNumber, true);
            if (GameObject* f = gm->foundBoxPanel.get()) f->SetActive(false);
            gm->alreadyShowAds = true;
            break;
        default:
            break;
    }
}

}  // namespace qv
