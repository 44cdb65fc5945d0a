/*
 * Passes the shop's three component types to RegisterType, one call for each.
 */
#include "shop/ShopTypes.h"

#include "shop/BoxcardManager.h"
#include "shop/LockManager.h"
#include "shop/ShopManager.h"

namespace qv {

void RegisterShopTypes() {
    RegisterType<ShopManager>();
    RegisterType<BoxcardManager>();
    RegisterType<LockManager>();
}

}  // namespace qv
