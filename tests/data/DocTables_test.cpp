// The guides in docs/ that restate a table of the data or the code: each row and figure they give is
// compared with the table itself, so a retuned table cannot leave its guide behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/core/Engine.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string Doc(const char* name) {
    std::ifstream in(fs::path(QV_SOURCE_DATA_DIR) / ".." / "docs" / name);
    EXPECT_TRUE(in) << "docs/" << name << " not found";
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The cells of the table rows of DOC whose first cell matches FIRST (a regular expression).
std::vector<std::vector<std::string>> Rows(const std::string& doc, const std::string& first) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(doc);
    const std::regex pattern(first);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        std::size_t at = 1;
        for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) {
            std::string cell = line.substr(at, bar - at);
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
        }
        if (!cells.empty() && std::regex_match(cells[0], pattern)) rows.push_back(cells);
    }
    return rows;
}

// A figure as the guides write it: "1,000" is 1000.
double Number(std::string cell) {
    std::string digits;
    for (char c : cell)
        if (c != ',') digits += c;
    return std::stod(digits);
}

Json Component(const char* templateFile) {
    return ParseJsonFile(fs::path(QV_SOURCE_DATA_DIR) / "templates" / templateFile)["components"][0];
}

TEST(DocTables, TheCardGuideGivesEachCardsNameMaximumAndAmount) {
    const std::string doc = Doc("cards.md");
    const Json cards = Component("CardManager.json")["cardProperty"];
    const auto rows = Rows(doc, "[0-9]+");
    ASSERT_EQ(rows.size(), cards.size()) << "one row per card of the card table";
    int levelUps = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const Json& card = cards[i];
        SCOPED_TRACE("card " + row[0]);
        ASSERT_GE(row.size(), 4u);
        EXPECT_EQ(row[0], std::to_string(i));
        EXPECT_EQ(row[1], card["engName"].get<std::string>());
        EXPECT_EQ(Number(row[2]), card["maxCardLevel"].get<int>());
        if (card.contains("increaseAmount"))
            EXPECT_NEAR(Number(row[3]), card["increaseAmount"].get<double>(), 1e-9);
        else
            EXPECT_EQ(row[3], "") << "a card without an amount has none in the guide";
        levelUps += card["maxCardLevel"].get<int>();
    }
    EXPECT_NE(doc.find("The maxima give " + std::to_string(levelUps) + " level-ups"), std::string::npos)
        << "the guide's count of level-ups is the sum of the maxima, " << levelUps;
}

TEST(DocTables, TheShopGuideGivesEachRowsPricesAndLevels) {
    const Json upgrades = Component("ShopManagerRig.json")["upgradePro"];
    const auto rows = Rows(Doc("shop.md"), "[0-9]+ .*");
    ASSERT_EQ(rows.size(), upgrades.size()) << "one row per upgrade row of the shop";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const Json& up = upgrades[i];
        SCOPED_TRACE(row[0]);
        ASSERT_GE(row.size(), 5u);
        // "10 Rocket Start (item)": the row's number and its English name.
        EXPECT_EQ(row[0].rfind(std::to_string(i) + " " + up["engName"].get<std::string>(), 0), 0u);
        EXPECT_EQ(Number(row[2]), up["basicPrice"].get<double>());
        EXPECT_EQ(Number(row[3]), up["increasePrice"].get<double>());
        EXPECT_EQ(Number(row[4]), up["maxLevel"].get<int>());
    }
}

TEST(DocTables, TheArchitectureGuideCountsTheDriversCommands) {
    const std::string count = std::to_string(Script::AllCommands().size());
    EXPECT_NE(Doc("architecture.md").find("driver's " + count + " commands are one table"), std::string::npos)
        << "the driver's command table has " << count << " commands";
}

// The guide's checks themselves: a table row is read cell by cell, a figure with its commas.
TEST(DocTables, RowsAreReadCellByCell) {
    const auto rows = Rows("text\n| No. | a |\n|---|---|\n| 3 | Gold Rush | 1,000 |  |\n", "[0-9]+");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"3", "Gold Rush", "1,000", ""}));
    EXPECT_EQ(Number(rows[0][2]), 1000);
}

}  // namespace
}  // namespace qv
