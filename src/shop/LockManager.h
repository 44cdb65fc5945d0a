#pragma once
// Covers the shop's upgrade rows and hat slots that the gate level does not open yet. The covers
// only show: the cover over a row or slot is the whole lock.
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class BoxcardManager;
class ShopManager;

class LockManager : public Component {
    QV_COMPONENT(LockManager)
public:
    CompRef<BoxcardManager> boxcardManager;
    QV_FIELD(boxcardManager);
    CompRef<ShopManager> shopManager;
    QV_FIELD(shopManager);

    void Start() override { InitLockItem(); }
    void InitLockItem();
    QV_METHOD(InitLockItem);

    // The ranges [a, b) of hat numbers covered at gate level G, with the reveal's bounds.
    static std::vector<std::pair<int, int>> LockedHatRanges(int G, const std::vector<int>& N, const std::vector<int>& D);
    // The first and one-past-last upgrade rows covered at gate level G (equal when none).
    static std::pair<int, int> LockedRows(int G);
};

}  // namespace qv
