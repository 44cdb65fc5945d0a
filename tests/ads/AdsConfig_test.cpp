// data/ads.json read through the field tables: a bad value or an unknown key refuses the file with
// a log line naming the field, as scene data is refused; the shipped file reads in full.
#include "ads/AdsConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Engine.h"
#include "support/TempFolder.h"

namespace qv::testing {
namespace {

TEST(AdsConfigFile, TheShippedFileReadsEveryIdentifier) {
    const AdsConfig c = AdsConfig::Read(std::filesystem::path(QV_SOURCE_DATA_DIR) / "ads.json");
    EXPECT_FALSE(c.adUnitId.empty());
    EXPECT_EQ(c.storePage.rfind("https://", 0), 0u);
    EXPECT_EQ(c.socialPage.rfind("https://", 0), 0u);
    EXPECT_FALSE(c.mailDomain.empty());
    for (const AdsConfig::SiblingApp& app : c.siblingApps) {
        EXPECT_FALSE(app.packageId.empty());
        EXPECT_EQ(app.storePage.rfind("https://", 0), 0u) << app.packageId;
    }
}

TEST(AdsConfigFile, ABadValueIsRefusedNamingTheFieldAndLeavesEverythingEmpty) {
    struct Case {
        const char* file;
        const char* message;  // part of the log line
    };
    const Case cases[] = {
        {R"({"adUnitId": 5, "storePage": "https://a.example/s"})", "adUnitId: expected text"},
        {R"({"adUnitID": "x"})", "unknown field \"adUnitID\""},
        {R"({"siblingApps": [{"packageId": "a", "storePage": 7}]})", "siblingApps: storePage: expected text"},
        {R"({"siblingApps": [{}, {}, {}, {}, {}]})", "siblingApps: expected array of at most 4"},
        {R"({"mailDomain": ["a"]})", "mailDomain: expected text"},
        {R"([1, 2])", "expected object"},
    };
    for (const Case& c : cases) {
        qv::test::TempFolder data;
        std::ofstream(data.path() / "ads.json") << c.file;
        Engine engine;
        engine.SetDataDir(data.path());
        const AdsConfig& config = AdsConfig::Of(engine);
        EXPECT_TRUE(config.adUnitId.empty() && config.storePage.empty() && config.mailDomain.empty())
            << c.file;
        ASSERT_FALSE(engine.log().Lines().empty()) << c.file;
        const std::string& line = engine.log().Lines().back();
        EXPECT_NE(line.find("ads configuration " + (data.path() / "ads.json").string() + ": "),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << c.file << "\n" << line;
    }
}

}  // namespace
}  // namespace qv::testing
