#pragma once
// The lobby shop: upgrade rows, hats and hat sets, and the run values they give.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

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

    CompRef<GameManager> gameManager;
    CompRef<CardManager> cardManager;
    std::vector<UpgradeProperty> upgradePro = std::vector<UpgradeProperty>(15);
    std::vector<HatProperty> normalHatPro = std::vector<HatProperty>(75);
    std::vector<HatSetInfo> normalHatSetInfo = std::vector<HatSetInfo>(25);

    void SetHatPossess();
    void IncreaseUpgradeAbilityByHatSetBonus();
    void UpgradeAbilityApply();

    static void Describe(TypeBuilder<ShopManager>& t);
};

}  // namespace qv
