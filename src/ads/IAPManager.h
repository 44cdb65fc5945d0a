#pragma once
// The supply depot, the shop's third tab: the timed supply box with its count-down (which goes
// on while the game is closed), boxes and gold for watched videos, a box for each sibling app
// installed and one for visiting the social page.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace qv {

class ShopManager;
class BoxcardManager;

class IAPManager : public Component {
    QV_COMPONENT(IAPManager)
  public:
    CompRef<ShopManager> shopManager;
    QV_FIELD(shopManager);
    CompRef<BoxcardManager> boxcardManager;
    QV_FIELD(boxcardManager);
    // The timed supply box's button: pressable only while the timer is 0.
    CompRef<Button> supplyAdsButton;
    QV_FIELD(supplyAdsButton);
    float supplyAdsWaitTime = 1800;
    QV_FIELD(supplyAdsWaitTime, qv::InRange(1, 86400));
    // Boxes per box offer; entry 1 is what the box video grants.
    std::vector<int> inappSupplyItemNumber{1, 3};
    QV_FIELD(inappSupplyItemNumber, qv::InRange(0, 20));
    // Gold the gold video grants.
    double supplyGoldReward = 15000;
    QV_FIELD(supplyGoldReward, qv::InRange(0, 1e7));
    // Buttons 0 to 3: the sibling apps; 4: the social page.
    std::array<ObjRef, 5> inhouseInstallButtonGB{};
    QV_FIELD(inhouseInstallButtonGB);
    // "Get!" in English, Korean, Romanian and Chinese.
    std::array<std::string, 4> getTexts{"Get!", "획득!", "obține!", "得到!"};
    QV_FIELD(getTexts);
    int hours = 0;
    QV_STATE(hours);
    int minutes = 0;
    QV_STATE(minutes);
    int seconds = 0;
    QV_STATE(seconds);
    // A depot is counting: the time since the last time stamp has been taken off the timer. Cleared
    // when the depot leaves its scene, so the next one takes off the time no depot counted.
    static bool timeAwayTaken;
    QV_STATIC(timeAwayTaken);

    void Start() override;
    void OnDestroy() override;

    void SeeSupplyAds();
    QV_METHOD(SeeSupplyAds);
    void BuyBox5();
    QV_METHOD(BuyBox5);
    void GetMoney();
    QV_METHOD(GetMoney);
    void ClickInhouseButton(int num);
    QV_METHOD(ClickInhouseButton);
    void InitReduceTimerForSupply();
    QV_METHOD(InitReduceTimerForSupply);
    void ChangeSupplyAdsText();
    QV_METHOD(ChangeSupplyAdsText);
    bool IsAppInstalled(std::string bundleID);
    QV_METHOD(IsAppInstalled);
    void ChangeButtonState();
    QV_METHOD(ChangeButtonState);

    // The timer's text for `leftSeconds`: "Get!" (in the language) at 0 or less, else m:ss below
    // an hour and h:mm:ss from an hour on.
    std::string SupplyTimerText(float leftSeconds, int languageNum) const;

  private:
    void SetHoursAndMinutes(int totalSeconds);
    void GrantSupplyBox();
    void OpenAddress(const std::string& address);
    Routine Countdown();
    Routine SocialPageReward();
};

}  // namespace qv
