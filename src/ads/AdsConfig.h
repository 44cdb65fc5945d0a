#pragma once
// The outside identifiers the ads and the supply depot use, from data/ads.json: the interstitial's
// ad unit, the game's store page, the four sibling apps with their store pages, the social page
// and the customer-service mail domain. Read once per data folder; a missing or bad file leaves
// them empty with a log line (then nothing is opened and no ad unit is asked for).
#include <array>
#include <string>

namespace qv {

class Engine;

struct AdsConfig {
    struct SiblingApp {
        std::string packageId;
        std::string storePage;
    };
    std::string adUnitId;
    std::string storePage;
    std::array<SiblingApp, 4> siblingApps;
    std::string socialPage;
    std::string mailDomain;

    static const AdsConfig& Of(Engine& engine);
};

}  // namespace qv
