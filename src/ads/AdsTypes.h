#pragma once

namespace qv {

// Registers the component types of ads/: the sponsor breaks, purchases and the publisher's panels. Called
// from the program's one list (app/Registration.cpp); safe to call more than once.
void RegisterAdsTypes();

}  // namespace qv
