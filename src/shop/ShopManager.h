#pragma once
// The lobby shop: three tabs (upgrades, equipment, supply depot), the upgrade rows with their
// prices and purchases, the hats and hat sets, and the run values they all give.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

class GameManager;
class CardManager;

class ShopManager : public Component {
    QV_COMPONENT(ShopManager)
public:
    struct UpgradeProperty {
        std::string korName, engName, romName, chsName;
        float increaseStatsAmount = 0;
        double basicPrice = 0;
        double increasePrice = 0;
        float increasePriceRatio = 1;
        double currentPrice = 0;
        int maxLevel = 0;
        float currentHatSetBonusAmount = 0;
        static void Describe(RecordBuilder<UpgradeProperty>& r) {
            r.field("korName", &UpgradeProperty::korName)
                .field("engName", &UpgradeProperty::engName)
                .field("romName", &UpgradeProperty::romName)
                .field("chsName", &UpgradeProperty::chsName)
                .field("increaseStatsAmount", &UpgradeProperty::increaseStatsAmount)
                .field("basicPrice", &UpgradeProperty::basicPrice)
                .field("increasePrice", &UpgradeProperty::increasePrice)
                .field("increasePriceRatio", &UpgradeProperty::increasePriceRatio)
                .field("currentPrice", &UpgradeProperty::currentPrice)
                .field("maxLevel", &UpgradeProperty::maxLevel)
                .field("currentHatSetBonusAmount", &UpgradeProperty::currentHatSetBonusAmount);
        }
    };
    // The widgets of one upgrade row. levelText ("Lv 3/20") is optional.
    struct UpgradeList {
        CompRef<Text> titleText, explanationText, currentPriceText, levelText;
        ObjRef unlockImage;
        static void Describe(RecordBuilder<UpgradeList>& r) {
            r.field("titleText", &UpgradeList::titleText)
                .field("explanationText", &UpgradeList::explanationText)
                .field("currentPriceText", &UpgradeList::currentPriceText)
                .field("levelText", &UpgradeList::levelText)
                .field("unlockImage", &UpgradeList::unlockImage);
        }
    };
    // The texts of one supply-depot offer row.
    struct IapProperty {
        std::string korName, engName, romName, chsName;
        std::string korExplanation, engExplanation, romExplanation, chsExplanation;
        std::string korPrice, engPrice, romPrice, chsPrice;
        static void Describe(RecordBuilder<IapProperty>& r) {
            r.field("korName", &IapProperty::korName)
                .field("engName", &IapProperty::engName)
                .field("romName", &IapProperty::romName)
                .field("chsName", &IapProperty::chsName)
                .field("korExplanation", &IapProperty::korExplanation)
                .field("engExplanation", &IapProperty::engExplanation)
                .field("romExplanation", &IapProperty::romExplanation)
                .field("chsExplanation", &IapProperty::chsExplanation)
                .field("korPrice", &IapProperty::korPrice)
                .field("engPrice", &IapProperty::engPrice)
                .field("romPrice", &IapProperty::romPrice)
                .field("chsPrice", &IapProperty::chsPrice);
        }
    };
    struct IapList {
        CompRef<Text> titleText, explanationText, currentPriceText;
        static void Describe(RecordBuilder<IapList>& r) {
            r.field("titleText", &IapList::titleText)
                .field("explanationText", &IapList::explanationText)
                .field("currentPriceText", &IapList::currentPriceText);
        }
    };
    struct HatProperty {
        std::string korName, engName, romName, chsName;
        SpriteRef hatSprite;
        std::vector<int> cardAbilityNum;
        float hpEfficient = 0;
        static void Describe(RecordBuilder<HatProperty>& r) {
            r.field("korName", &HatProperty::korName)
                .field("engName", &HatProperty::engName)
                .field("romName", &HatProperty::romName)
                .field("chsName", &HatProperty::chsName)
                .field("hatSprite", &HatProperty::hatSprite)
                .field("cardAbilityNum", &HatProperty::cardAbilityNum)
                .field("hpEfficient", &HatProperty::hpEfficient);
        }
    };
    struct HatSetInfo {
        std::array<int, 3> hatNum{};
        bool hatSetCollected = false;
        int hatSetBonusNum = 0;
        float hatSetBonusAmount = 0;
        static void Describe(RecordBuilder<HatSetInfo>& r) {
            r.field("hatNum", &HatSetInfo::hatNum)
                .field("hatSetCollected", &HatSetInfo::hatSetCollected)
                .field("hatSetBonusNum", &HatSetInfo::hatSetBonusNum)
                .field("hatSetBonusAmount", &HatSetInfo::hatSetBonusAmount);
        }
    };
    // The widgets of one hat set, one entry per slot in each array.
    struct HatSetList {
        std::array<CompRef<Image>, 3> hatImage{};
        std::array<CompRef<Text>, 3> titleText{}, explanationText{}, equippedText{};
        std::array<CompRef<Button>, 3> equippedButton{};
        CompRef<Text> setBonusLeftText, setBonusRightText;
        std::array<ObjRef, 3> unlockImage{};
        static void Describe(RecordBuilder<HatSetList>& r) {
            r.field("hatImage", &HatSetList::hatImage)
                .field("titleText", &HatSetList::titleText)
                .field("explanationText", &HatSetList::explanationText)
                .field("equippedText", &HatSetList::equippedText)
                .field("equippedButton", &HatSetList::equippedButton)
                .field("setBonusLeftText", &HatSetList::setBonusLeftText)
                .field("setBonusRightText", &HatSetList::setBonusRightText)
                .field("unlockImage", &HatSetList::unlockImage);
        }
    };

    CompRef<GameManager> gameManager;
    CompRef<CardManager> cardManager;
    std::vector<ObjRef> shopPanel;
    // The tab buttons' pictures: the open tab shows tabOnSprite, the others tabOffSprite.
    std::vector<CompRef<Image>> tabImage;
    SpriteRef tabOnSprite, tabOffSprite;
    std::vector<UpgradeProperty> upgradePro = std::vector<UpgradeProperty>(15);
    std::vector<UpgradeList> upgradeList = std::vector<UpgradeList>(15);
    std::vector<IapProperty> iapPro = std::vector<IapProperty>(6);
    std::vector<IapList> iapList = std::vector<IapList>(6);
    std::vector<HatProperty> normalHatPro = std::vector<HatProperty>(75);
    std::vector<HatSetList> normalHatList = std::vector<HatSetList>(25);
    std::vector<HatSetInfo> normalHatSetInfo = std::vector<HatSetInfo>(25);
    std::vector<SpriteRef> wearButtonStateSprite;
    std::vector<SpriteRef> hatSprite;
    CompRef<Image> playerHatUIImage;
    CompRef<SpriteRenderer> playerHatSpriteRenderer;
    // The hat on the sleeping creature in the lobby's cell.
    CompRef<SpriteRenderer> lobbyHatSpriteRenderer;
    Color hatSetDisabledColor{0.55f, 0.58f, 0.66f, 1};
    Color hatSetActiveColor{1, 0.8f, 0.2f, 1};
    CompRef<Text> shopTitleText;
    FontRef arialFont;
    int row = -1;
    int column = -1;
    bool notStartShopTap = false;
    bool notPlaySFXFirst = false;

    void Start() override;

    // Tabs and upgrades
    // From the tab buttons: passes the shop's ad point, then switches.
    void ClickShopTap(int slotNum);
    // Switches without the ad point (scene start); the second argument is not used.
    void ClickShopTap(int slotNum, bool noshoAd);
    void PurchaseUpgrade(int num);
    void CalculateCurrentUpgradePrice();
    void InitShopText();
    void SetUpgradeExplanationText();
    void UpgradeAbilityApply();
    // The price of the next level of a row at a level (the shop's rounding rule).
    double PriceAt(int num, int level) const;
    std::string PriceText(int num) const;
    int openTab() const { return openTab_; }

    // Hats and sets
    void InitSetHatInfo();
    void SetHatPossess();
    void IncreaseUpgradeAbilityByHatSetBonus();
    void HatEquippedButtonClicked(int hatNumber);
    std::string SetHatExplanationString(int i, int j) const;
    void CheckCurrentRowColumn(int hatNumber);

    static void Describe(TypeBuilder<ShopManager>& t);

private:
    void CalculatePrice(int num);
    void SetPriceText(int num);
    void SetWearButton(int set, int slot, bool worn);
    std::string UpgradeName(int num, int lang) const;
    int openTab_ = -1;
};

}  // namespace qv
