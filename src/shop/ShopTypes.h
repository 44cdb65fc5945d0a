#pragma once

namespace qv {

// Registers the component types of shop/: the shop, the box cards and the locks. Called from the program's
// one list (app/Registration.cpp); safe to call more than once.
void RegisterShopTypes();

}  // namespace qv
