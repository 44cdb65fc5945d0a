/*
 * Works out from the gate level which upgrade rows and hat slots are still closed and switches
 * their covers on. The hat ranges are the complement of what BoxcardManager draws at that level.
 */
#include "shop/LockManager.h"

#include "persistence/DataManager.h"
#include "shop/BoxcardManager.h"
#include "shop/ShopManager.h"

namespace qv {

QV_DEFINE_FIELDS(LockManager);

// Rows 3 to 9 are covered at level 0, rows 7 to 9 at level 1 and none later.
std::pair<int, int> LockManager::LockedRows(int G) {
    if (G <= 0) return {3, 10};
    if (G == 1) return {7, 10};
    return {0, 0};
}

std::vector<std::pair<int, int>> LockManager::LockedHatRanges(int G, const std::vector<int>& N, const std::vector<int>& D) {
    if (N.size() < 8 || D.size() < 8 || G >= 8) return {};
    const std::size_t g = static_cast<std::size_t>(G < 0 ? 0 : G);
    if (g == 0) return {{N[0], D[7]}};
    if (g == 7) return {{D[6], D[7]}};
    // Level 3 covers hats from N[3] up to N[7] and from D[2] up to D[7], the ends not included.
    return {{N[g], N[7]}, {D[g - 1], D[7]}};
}

void LockManager::InitLockItem() {
    const DataManager* p = DataManager::Instance();
    ShopManager* shop = shopManager.get();
    const BoxcardManager* box = boxcardManager.get();
    // Covers are only switched on here, never off.
    if (!p || !shop || !box) return;
    const int G = p->gateLevel;
    const auto [first, last] = LockedRows(G);
    for (int i = first; i < last && i < static_cast<int>(shop->upgradeList.size()); ++i)
        if (GameObject* cover = shop->upgradeList[static_cast<std::size_t>(i)].unlockImage.get()) cover->SetActive(true);
    const auto ranges = LockedHatRanges(G, box->hatValueBoundary, box->goldHatValueBoundary);
    for (std::size_t i = 0; i < shop->normalHatSetInfo.size() && i < shop->normalHatList.size(); ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const int h = shop->normalHatSetInfo[i].hatNum[j];
            bool covered = false;
            for (const auto& [a, b] : ranges) covered = covered || (h >= a && h < b);
            if (!covered) continue;
            if (GameObject* cover = shop->normalHatList[i].unlockImage[j].get()) cover->SetActive(true);
        }
}

}  // namespace qv
