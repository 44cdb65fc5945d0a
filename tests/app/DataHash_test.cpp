// The data's fingerprint, which a server compares before it replays a run: every file that shapes
// the game counts, where the installation keeps its fonts does not.
#include "app/DataHash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/TempFolder.h"

namespace qv {
namespace {

// Parent folders are made first because opening a stream does not create them. An existing file is
// replaced whole, which is how a case changes cards.json.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct HashCase {
    // Printed when a check fails, to tell which case it was.
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
    // True when the hash must survive the change, false when the change must alter it.
    bool same;
};

TEST(DataFolderHash, CountsWhatShapesTheGameAndNotWhereTheFontsAre) {
    const std::vector<HashCase> cases = {
        {"the fonts moved (the browser's cut copies)",
         [](const auto& d) { Write(d / "fonts.json", R"({"faces": ["/fonts/cut.ttf"]})"); }, true},
        {"a table changed", [](const auto& d) { Write(d / "cards.json", R"({"cards": [2]})"); }, false},
        {"a file renamed",
         [](const auto& d) { std::filesystem::rename(d / "cards.json", d / "cards2.json"); }, false},
        {"a file added below", [](const auto& d) { Write(d / "scenes" / "extra.json", "{}"); }, false},
        {"a fonts.json below the top is data",
         [](const auto& d) { Write(d / "scenes" / "fonts.json", "{}"); }, false},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so a rename or an added file cannot reach the next case.
        test::TempFolder folder;
        const auto data = folder.path() / "data";
        Write(data / "cards.json", R"({"cards": [1]})");
        Write(data / "fonts.json", R"({"faces": ["/usr/share/fonts/a.ttf"]})");
        Write(data / "scenes" / "game.json", "{}");
        const std::string before = DataFolderHash(data);
        // Without this, a hash that came back empty both times would pass the case that expects no
        // change.
        ASSERT_EQ(before.size(), 64u) << c.what;
        c.change(data);
        // Comparing the equality with `same` lets one line check both kinds of case.
        EXPECT_EQ(DataFolderHash(data) == before, c.same) << c.what;
    }
}

}  // namespace
}  // namespace qv
