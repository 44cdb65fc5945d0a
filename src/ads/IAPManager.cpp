/*
 * Runs the supply offers, the timed one around supplyAdsLeftTime in the profile, the seconds until
 * its box can be had again. Start takes off the time away, a coroutine then lowers the value each
 * second, and a grant adds the wait. ChangeSupplyAdsText turns it into the label and the button's
 * state, so it has to follow any change that should show at once. The box and gold videos leave
 * callbacks with ADManager, while the timed box goes through AdsManager's reward 1. Flags in the
 * profile keep the app and social page rewards to one each.
 */
#include "ads/IAPManager.h"

#include <cmath>
#include <cstdio>

#include "ads/ADManager.h"
#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/services/HostActivity.h"
#include "platform/ui/Text.h"
#include "presentation/LanguageText.h"
#include "presentation/ScreenHelpers.h"
#include "presentation/SoundManager.h"
#include "run/GameManager.h"
#include "shop/BoxcardManager.h"
#include "shop/ShopManager.h"

namespace qv {

bool IAPManager::timeAwayTaken = false;

QV_DEFINE_FIELDS(IAPManager);

namespace {

void Success() {
    if (SoundManager* s = SoundManager::Instance()) s->SuccessSound();
}

BoxcardManager* BoxesByName(Engine& e) {
    GameObject* go = e.Find("BoxcardManager");
    return go ? go->GetComponent<BoxcardManager>() : nullptr;
}

}  // namespace

void IAPManager::Start() {
    // The time no depot counted (closed, in the background, in the start scene) is taken off here,
    // and the stamp moves on so it is not taken twice.
    if (!timeAwayTaken) {
        InitReduceTimerForSupply();
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->SaveTimeData();
    }
    ChangeSupplyAdsText();
    StartCoroutine(Countdown());
    ChangeButtonState();
}

void IAPManager::OnDestroy() {
    // Leaving the scene stops the countdown: the time until a depot counts again is taken off then.
    if (!timeAwayTaken) return;
    timeAwayTaken = false;
    if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->SaveTimeData();
}

void IAPManager::InitReduceTimerForSupply() {
    // Set even when the profile or the saver is absent, so Start does not try again until
    // OnDestroy clears it.
    timeAwayTaken = true;
    DataManager* p = DataManager::Instance();
    SaveAndLoad* sl = SaveAndLoad::Instance();
    if (!p || !sl) return;
    p->supplyAdsLeftTime -= sl->CalculateDifferenceTime();
    // With 1800 left, a difference of 600 leaves 1200, and one of 2400 gives -600, which becomes
    // 0. The negated test sends NaN to 0 as well.
    if (!(p->supplyAdsLeftTime > 0)) p->supplyAdsLeftTime = 0;
}

Routine IAPManager::Countdown() {
    ChangeSupplyAdsText();
    for (;;) {
        // Real time, not game time, so the timer does not depend on how fast the game runs.
        co_await WaitReal{1};
        if (DataManager* p = DataManager::Instance()) {
            p->supplyAdsLeftTime -= 1;
            if (!(p->supplyAdsLeftTime > 0)) p->supplyAdsLeftTime = 0;
        }
        // While gameStart is set the timer still falls, but the label and the button wait for the
        // first tick after it.
        if (!GameManager::gameStart) ChangeSupplyAdsText();
    }
}

void IAPManager::SetHoursAndMinutes(int totalSeconds) {
    // 5025 seconds give 1 hour, 23 minutes and 45 seconds.
    hours = totalSeconds / 3600;
    minutes = (totalSeconds % 3600) / 60;
    seconds = totalSeconds % 60;
}

std::string IAPManager::SupplyTimerText(float leftSeconds, int languageNum) const {
    if (!(leftSeconds > 0))
        return getTexts[languageNum >= 1 && languageNum <= 3 ? static_cast<std::size_t>(languageNum) : 0];
    // 2147483520 is the largest float below 2^31; converting a larger one to int is undefined, so
    // from there on the int maximum is used. Fractions are cut: 59.9 shows 0:59, and 0.5 shows
    // 0:00 although the button is still locked.
    const int s = leftSeconds >= 2147483520.0f ? 2147483647 : static_cast<int>(leftSeconds);
    const int h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
    char buffer[32];
    if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%d:%02d", m, sec);
    else
        std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", h, m, sec);
    return buffer;
}

void IAPManager::ChangeSupplyAdsText() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    const int lang = SaveAndLoad::languageNum;
    const float left = p->supplyAdsLeftTime;
    Text* text = nullptr;
    // The timer is written into the price text of the shop's first iapList entry.
    if (ShopManager* shop = shopManager.get(); shop && !shop->iapList.empty())
        text = shop->iapList[0].currentPriceText.get();
    if (!(left > 0)) {
        SetLangText(text, SupplyTimerText(left, lang), lang);
        if (Button* b = supplyAdsButton.get()) b->interactable = true;
        return;
    }
    // Same limit as in SupplyTimerText. The zero branch above returns earlier, so hours, minutes
    // and seconds keep their last running values.
    SetHoursAndMinutes(left >= 2147483520.0f ? 2147483647 : static_cast<int>(left));
    SetUiText(text, SupplyTimerText(left, lang));
    if (Button* b = supplyAdsButton.get()) b->interactable = false;
}

void IAPManager::SeeSupplyAds() {
    Click();
    DataManager* p = DataManager::Instance();
    if (!p) return;
    // With doubleGoldClaimed set the box is granted at once; otherwise AdsManager's reward 1 adds
    // the same wait and shows the same box after the video.
    if (!p->doubleGoldClaimed) {
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardAds(1);
        return;
    }
    GrantSupplyBox();
}

void IAPManager::GrantSupplyBox() {
    if (DataManager* p = DataManager::Instance()) p->supplyAdsLeftTime += supplyAdsWaitTime;
    ChangeSupplyAdsText();
    if (BoxcardManager* b = boxcardManager.get()) b->ShowBox(1, false);
}

void IAPManager::BuyBox5() {
    Click();
    // Entry 1 of the default list {1, 3} gives 3 boxes; a list with fewer than two entries gives
    // 1.
    const int count = inappSupplyItemNumber.size() > 1 ? inappSupplyItemNumber[1] : 1;
    Engine* e = &engine();
    // The callback holds the engine and the count, not this, because the host may report after the
    // depot's scene is gone; the box manager is looked up then.
    ADManager::ShowAD(ADManager::ADName::ShowVideo_GetBox, [e, count] {
        Success();
        if (BoxcardManager* b = BoxesByName(*e)) b->ShowBox(count, false);
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->SaveData();
    });
}

void IAPManager::GetMoney() {
    Click();
    Engine* e = &engine();
    // Copied now for the same reason: the callback must not read a field of this component.
    const double gold = supplyGoldReward;
    ADManager::ShowAD(ADManager::ADName::ShowVideo_GetMoney, [e, gold] {
        Success();
        if (DataManager* p = DataManager::Instance()) p->currentGold += gold;
        if (SaveAndLoad* sl = SaveAndLoad::Instance()) sl->SaveData();
        if (GameObject* g = e->Find("GameManager"))
            if (GameManager* gm = g->GetComponent<GameManager>()) gm->SetGoldText();
    });
}

void IAPManager::ClickInhouseButton(int num) {
    DataManager* p = DataManager::Instance();
    const AdsConfig& config = AdsConfig::Of(engine());
    if (p && num >= 0 && num <= 3) {
        const auto k = static_cast<std::size_t>(num);
        const AdsConfig::SiblingApp& app = config.siblingApps[k];
        const bool installed = IsAppInstalled(app.packageId);
        // The box comes on a click that finds the app installed, not on the one that opens the
        // store page. Once the flag is set neither branch applies, so each app pays once.
        if (installed && !p->inhouseInstalled[k]) {
            Success();
            p->inhouseInstalled[k] = true;
            if (BoxcardManager* b = boxcardManager.get()) b->ShowBox(1, false);
        } else if (!installed && !p->inhouseInstalled[k]) {
            OpenAddress(app.storePage);
        }
    } else if (p && num == 4 && !p->facebookReward) {
        OpenAddress(config.socialPage);
        Click();
        // Set before the one-second wait, so a second click in that time cannot start another
        // reward.
        p->facebookReward = true;
        StartCoroutine(SocialPageReward());
    }
    ChangeButtonState();
}

Routine IAPManager::SocialPageReward() {
    co_await WaitGame{1};
    if (BoxcardManager* b = boxcardManager.get()) b->ShowBox(1, false);
}

void IAPManager::ChangeButtonState() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    for (std::size_t k = 0; k < 4; ++k)
        if (GameObject* b = inhouseInstallButtonGB[k].get()) b->SetActive(!p->inhouseInstalled[k]);
    if (GameObject* b = inhouseInstallButtonGB[4].get()) b->SetActive(!p->facebookReward);
}

bool IAPManager::IsAppInstalled(std::string bundleID) {
    engine().log().Write(" ********LaunchOtherApp ");
    HostActivity* host = engine().service<HostActivity>();
    try {
        if (!host) throw HostError("no host activity");
        return host->HasLaunchIntent(bundleID);
    } catch (const std::exception& e) {
        // A failed query counts as not installed, so ClickInhouseButton opens the store page for
        // an unclaimed app and grants no box.
        engine().log().Write(std::string("exception") + e.what());
        return false;
    }
}

void IAPManager::OpenAddress(const std::string& address) {
    HostActivity* host = engine().service<HostActivity>();
    // The tests run left to right, so an empty address is logged and never reaches the host.
    if (!host || address.empty() || !host->OpenAddress(address))
        engine().log().Write("address not opened: " + address);
}

}  // namespace qv
