#pragma once
// The outside identifiers the ads and the supply depot use, from data/ads.json: the interstitial's
// ad unit, the game's store page, the four sibling apps with their store pages, the social page
// and the customer-service mail domain. Read once per data folder through the field tables, so a
// bad file is refused with the message scene data gets (the file, the field, what was expected);
// a missing or refused file leaves them empty with that log line (then nothing is opened and no
// ad unit is asked for).
#include <array>
#include <filesystem>
#include <string>

#include "platform/core/Reflection.h"

namespace qv {

class Engine;

struct AdsConfig {
    QV_RECORD(AdsConfig)
    struct SiblingApp {
        QV_RECORD(SiblingApp)
        std::string packageId;
        QV_FIELD(packageId);
        std::string storePage;
        QV_FIELD(storePage);
    };
    std::string note;  // what the file is for, for whoever edits it
    QV_FIELD(note);
    std::string adUnitId;
    QV_FIELD(adUnitId);
    std::string storePage;
    QV_FIELD(storePage);
    std::array<SiblingApp, 4> siblingApps;
    QV_FIELD(siblingApps);
    std::string socialPage;
    QV_FIELD(socialPage);
    std::string mailDomain;
    QV_FIELD(mailDomain);

    static const AdsConfig& Of(Engine& engine);
    // Reads one file; throws DataError naming the field at fault.
    static AdsConfig Read(const std::filesystem::path& file);
};

}  // namespace qv
