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

// Forward declarations are enough for the references held below; a source file that calls into
// either manager has to include its full header.
class GameManager;
class CardManager;

class ShopManager : public Component {
    QV_COMPONENT(ShopManager)
  public:
    struct UpgradeProperty {
        QV_RECORD(UpgradeProperty)
        std::string korName, engName, romName, chsName;
        QV_FIELD(korName);
        QV_FIELD(engName);
        QV_FIELD(romName);
        QV_FIELD(chsName);
        float increaseStatsAmount = 0;
        QV_FIELD(increaseStatsAmount);
        // Prices are double while the stat amounts are float: a float holds whole numbers exactly
        // only up to 16,777,216, a double up to about 9 quadrillion.
        double basicPrice = 0;
        QV_FIELD(basicPrice);
        double increasePrice = 0;
        QV_FIELD(increasePrice);
        // The one number in this record that does not default to 0: as a factor, 1 leaves a value
        // unchanged, where 0 would wipe it out.
        float increasePriceRatio = 1;
        QV_FIELD(increasePriceRatio);
        double currentPrice = 0;
        QV_FIELD(currentPrice);
        int maxLevel = 0;
        QV_FIELD(maxLevel);
        float currentHatSetBonusAmount = 0;
        QV_FIELD(currentHatSetBonusAmount);
    };
    // The widgets of one upgrade row. levelText ("Lv 3/20") is optional.
    struct UpgradeList {
        QV_RECORD(UpgradeList)
        CompRef<Text> titleText, explanationText, currentPriceText, levelText;
        QV_FIELD(titleText);
        QV_FIELD(explanationText);
        QV_FIELD(currentPriceText);
        QV_FIELD(levelText);
        ObjRef unlockImage;
        QV_FIELD(unlockImage);
        // The coin beside the price; hidden at the highest level, where the row reads "MAX".
        ObjRef coinIcon;
        QV_FIELD(coinIcon);
    };
    // The texts of one supply-depot offer row.
    struct IapProperty {
        QV_RECORD(IapProperty)
        std::string korName, engName, romName, chsName;
        QV_FIELD(korName);
        QV_FIELD(engName);
        QV_FIELD(romName);
        QV_FIELD(chsName);
        std::string korExplanation, engExplanation, romExplanation, chsExplanation;
        QV_FIELD(korExplanation);
        QV_FIELD(engExplanation);
        QV_FIELD(romExplanation);
        QV_FIELD(chsExplanation);
        // Offer prices are ready-made text for each language, unlike the numeric upgrade prices,
        // so they can be shown but not calculated with.
        std::string korPrice, engPrice, romPrice, chsPrice;
        QV_FIELD(korPrice);
        QV_FIELD(engPrice);
        QV_FIELD(romPrice);
        QV_FIELD(chsPrice);
    };
    struct IapList {
        QV_RECORD(IapList)
        CompRef<Text> titleText, explanationText, currentPriceText;
        QV_FIELD(titleText);
        QV_FIELD(explanationText);
        QV_FIELD(currentPriceText);
    };
    struct HatProperty {
        QV_RECORD(HatProperty)
        std::string korName, engName, romName, chsName;
        QV_FIELD(korName);
        QV_FIELD(engName);
        QV_FIELD(romName);
        QV_FIELD(chsName);
        SpriteRef hatSprite;
        QV_FIELD(hatSprite);
        // A list rather than a single number, so a hat can carry several entries or none; check
        // for empty before reading the first.
        std::vector<int> cardAbilityNum;
        QV_FIELD(cardAbilityNum);
        float hpEfficient = 0;
        QV_FIELD(hpEfficient);
    };
    // Links one set to its three hats by number and holds the set's bonus. The braces on hatNum
    // matter: they start the three numbers at 0, where a plain array member would hold
    // indeterminate values.
    struct HatSetInfo {
        QV_RECORD(HatSetInfo)
        std::array<int, 3> hatNum{};
        QV_FIELD(hatNum);
        bool hatSetCollected = false;
        QV_FIELD(hatSetCollected);
        int hatSetBonusNum = 0;
        QV_FIELD(hatSetBonusNum);
        float hatSetBonusAmount = 0;
        QV_FIELD(hatSetBonusAmount);
    };
    // The widgets of one hat set, one entry per slot in each array.
    struct HatSetList {
        QV_RECORD(HatSetList)
        std::array<CompRef<Image>, 3> hatImage{};
        QV_FIELD(hatImage);
        std::array<CompRef<Text>, 3> titleText{}, explanationText{}, equippedText{};
        QV_FIELD(titleText);
        QV_FIELD(explanationText);
        QV_FIELD(equippedText);
        std::array<CompRef<Button>, 3> equippedButton{};
        QV_FIELD(equippedButton);
        CompRef<Text> setBonusLeftText, setBonusRightText;
        QV_FIELD(setBonusLeftText);
        QV_FIELD(setBonusRightText);
        std::array<ObjRef, 3> unlockImage{};
        QV_FIELD(unlockImage);
    };

    CompRef<GameManager> gameManager;
    QV_FIELD(gameManager);
    CompRef<CardManager> cardManager;
    QV_FIELD(cardManager);
    // Starts empty, unlike the tables with preset lengths below, so its length must be checked or
    // the list filled before a tab number is used as an index.
    std::vector<ObjRef> shopPanel;
    QV_FIELD(shopPanel);
    // The tab buttons' pictures: the open tab shows tabOnSprite, the others tabOffSprite.
    std::vector<CompRef<Image>> tabImage;
    QV_FIELD(tabImage);
    SpriteRef tabOnSprite, tabOffSprite;
    QV_FIELD(tabOnSprite);
    QV_FIELD(tabOffSprite);
    // Creates 15 default rows, valid indexes 0 to 14. upgradeList has the same length, so a change
    // to one count needs the same change to the other.
    std::vector<UpgradeProperty> upgradePro = std::vector<UpgradeProperty>(15);
    QV_FIELD(upgradePro);
    std::vector<UpgradeList> upgradeList = std::vector<UpgradeList>(15);
    QV_FIELD(upgradeList);
    std::vector<IapProperty> iapPro = std::vector<IapProperty>(6);
    QV_FIELD(iapPro);
    std::vector<IapList> iapList = std::vector<IapList>(6);
    QV_FIELD(iapList);
    // 75 is 25 sets times 3 slots, so adding a set means three more hats here and one more entry
    // in both normalHatList and normalHatSetInfo. The tutorial also reads entry 0 for the name on
    // its first box card, so moving another hat to the front changes that text.
    std::vector<HatProperty> normalHatPro = std::vector<HatProperty>(75);
    QV_FIELD(normalHatPro);
    std::vector<HatSetList> normalHatList = std::vector<HatSetList>(25);
    QV_FIELD(normalHatList);
    std::vector<HatSetInfo> normalHatSetInfo = std::vector<HatSetInfo>(25);
    QV_FIELD(normalHatSetInfo);
    std::vector<SpriteRef> wearButtonStateSprite;
    QV_FIELD(wearButtonStateSprite);
    // Not the same member as the hatSprite inside HatProperty: that one is a single picture per
    // hat, this is a list held by the shop.
    std::vector<SpriteRef> hatSprite;
    QV_FIELD(hatSprite);
    CompRef<Image> playerHatUIImage;
    QV_FIELD(playerHatUIImage);
    CompRef<SpriteRenderer> playerHatSpriteRenderer;
    QV_FIELD(playerHatSpriteRenderer);
    // The hat on the sleeping creature in the lobby's cell.
    CompRef<SpriteRenderer> lobbyHatSpriteRenderer;
    QV_FIELD(lobbyHatSpriteRenderer);
    Color hatSetDisabledColor{0.55f, 0.58f, 0.66f, 1};
    QV_FIELD(hatSetDisabledColor);
    Color hatSetActiveColor{1, 0.8f, 0.2f, 1};
    QV_FIELD(hatSetActiveColor);
    CompRef<Text> shopTitleText;
    QV_FIELD(shopTitleText);
    // Also read by the tutorial when the language is Chinese; if it is empty, the tutorial falls
    // back to kChineseFont.
    FontRef arialFont;
    QV_FIELD(arialFont);
    // Starts at -1 like column, which is no valid index, so both need a real value before they are
    // used to reach a set or slot.
    int row = -1;
    QV_STATE(row);
    int column = -1;
    QV_STATE(column);
    bool notStartShopTap = false;
    QV_STATE(notStartShopTap);
    bool notPlaySFXFirst = false;
    QV_STATE(notPlaySFXFirst);

    void Start() override;

    // Tabs and upgrades
    // From the tab buttons: passes the shop's ad point, then switches.
    void ClickShopTap(int slotNum);
    // The name is overloaded, so it alone would be ambiguous; spelling out the signature picks the
    // version with one argument.
    QV_METHOD_SIGNATURE(ClickShopTap, void(int));
    // Switches without the ad point (scene start); the second argument is not used.
    void ClickShopTap(int slotNum, bool noshoAd);
    void PurchaseUpgrade(int num);
    QV_METHOD(PurchaseUpgrade);
    void CalculateCurrentUpgradePrice();
    QV_METHOD(CalculateCurrentUpgradePrice);
    void InitShopText();
    QV_METHOD(InitShopText);
    void SetUpgradeExplanationText();
    QV_METHOD(SetUpgradeExplanationText);
    void UpgradeAbilityApply();
    QV_METHOD(UpgradeAbilityApply);
    // The price of the next level of a row at a level (the shop's rounding rule).
    double PriceAt(int num, int level) const;
    // Const like PriceAt, so asking for a price or its text leaves the row's stored currentPrice
    // as it was.
    std::string PriceText(int num) const;
    int openTab() const { return openTab_; }

    // Hats and sets
    void InitSetHatInfo();
    QV_METHOD(InitSetHatInfo);
    void SetHatPossess();
    QV_METHOD(SetHatPossess);
    void IncreaseUpgradeAbilityByHatSetBonus();
    QV_METHOD(IncreaseUpgradeAbilityByHatSetBonus);
    void HatEquippedButtonClicked(int hatNumber);
    QV_METHOD(HatEquippedButtonClicked);
    std::string SetHatExplanationString(int i, int j) const;
    QV_METHOD(SetHatExplanationString);
    void CheckCurrentRowColumn(int hatNumber);
    QV_METHOD(CheckCurrentRowColumn);
    // The name of upgrade row `num` in language `lang` (empty for a row the table lacks).
    std::string UpgradeName(int num, int lang) const;

  private:
    void CalculatePrice(int num);
    void SetPriceText(int num);
    void SetWearButton(int set, int slot, bool worn);
    // The interface text `key` of texts.json in language `lang`.
    const std::string& Say(std::string_view key, int lang) const;
    int openTab_ = -1;
    QV_STATE(openTab_);
};

}  // namespace qv
