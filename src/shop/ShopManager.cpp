#include "shop/ShopManager.h"

#include "persistence/DataManager.h"
#include "player/CardManager.h"
#include "run/GameManager.h"

namespace qv {

void ShopManager::Describe(TypeBuilder<ShopManager>& t) {
    t.field("gameManager", &ShopManager::gameManager)
        .field("cardManager", &ShopManager::cardManager)
        .field("upgradePro", &ShopManager::upgradePro)
        .field("normalHatPro", &ShopManager::normalHatPro)
        .field("normalHatSetInfo", &ShopManager::normalHatSetInfo)
        .method("SetHatPossess", &ShopManager::SetHatPossess)
        .method("IncreaseUpgradeAbilityByHatSetBonus", &ShopManager::IncreaseUpgradeAbilityByHatSetBonus)
        .method("UpgradeAbilityApply", &ShopManager::UpgradeAbilityApply);
}

// The set table's widgets come with the equipment tab; this keeps what the run values need.
void ShopManager::SetHatPossess() {
    DataManager* p = DataManager::Instance();
    if (!p) return;
    for (auto& set : normalHatSetInfo) {
        int owned = 0;
        for (int h : set.hatNum)
            if (h >= 0 && h < static_cast<int>(p->getNormalHat.size()) && p->getNormalHat[static_cast<std::size_t>(h)]) ++owned;
        set.hatSetCollected = owned == 3;
    }
}

void ShopManager::IncreaseUpgradeAbilityByHatSetBonus() {
    for (auto& row : upgradePro) row.currentHatSetBonusAmount = 0;
    for (const auto& set : normalHatSetInfo)
        if (set.hatSetCollected && set.hatSetBonusNum >= 0 && set.hatSetBonusNum < static_cast<int>(upgradePro.size()))
            upgradePro[static_cast<std::size_t>(set.hatSetBonusNum)].currentHatSetBonusAmount += set.hatSetBonusAmount;
}

void ShopManager::UpgradeAbilityApply() {
    GameManager* gm = gameManager.get();
    DataManager* p = DataManager::Instance();
    if (!gm || !p) return;
    auto L = [&](int row) { return static_cast<float>(p->upgradeLevel[static_cast<std::size_t>(row)]); };
    // A table shorter than the profile's rows gives nothing for the missing rows.
    auto A = [&](int row) {
        return static_cast<std::size_t>(row) < upgradePro.size() ? upgradePro[static_cast<std::size_t>(row)].increaseStatsAmount : 0.0f;
    };
    auto B = [&](int row) {
        return static_cast<std::size_t>(row) < upgradePro.size() ? upgradePro[static_cast<std::size_t>(row)].currentHatSetBonusAmount
                                                                  : 0.0f;
    };
    // Whole counts from a damaged profile's huge levels stay far inside int, so sums of two cannot overflow.
    auto Count = [](float v) {
        if (!(v > -1e9f)) return v != v ? 0 : -1000000000;
        return v < 1e9f ? static_cast<int>(v) : 1000000000;
    };
    float health = (gm->basicMaxHealth + A(0) * L(0)) * (1 + B(0));
    const int hat = p->wearHatNumber;
    if (hat >= 0 && hat < static_cast<int>(normalHatPro.size())) health *= 1 + normalHatPro[static_cast<std::size_t>(hat)].hpEfficient;
    gm->maxHealth = health;
    gm->decreaseHpDownSpeed = (1 + B(1)) * A(1) * L(1);
    gm->defensePoint = (gm->basicDefensePoint + A(2) * L(2)) * (1 + B(2));
    gm->increaseAdditionalHp = (1 + B(3)) * A(3) * L(3);
    gm->increaseAdditionalExp = (1 + B(4)) * A(4) * L(4);
    gm->startFurtherDistance = (1 + B(5)) * A(5) * L(5);
    gm->increaseGetGoldAmount = (1 + B(6)) * A(6) * L(6);
    gm->increasePuffScale = (1 + B(7)) * A(7) * L(7);
    gm->increasePuffTime = (1 + B(8)) * A(8) * L(8);
    gm->maxPuffNumber = Count((1 + B(9)) * (A(9) * L(9) + 1));
    gm->consumableStartFurtherDistance = A(10) * L(10) + 150;
    gm->consumableIncreaseGetGoldAmount = A(11) * L(11) + 2;
    gm->consumableEternityIncreaseHp = A(12) * L(12) + 0.5f;
    gm->consumableMaxPuffIncrease = Count(A(13) * L(13) + 1);
    gm->consumableBonusLifeRecoverAmout = A(14) * L(14) + 0.3f;
    gm->SetHealthText();
}

}  // namespace qv
