// The phone layout of an interface tree: chosen by the picture's height in points, applied to
// every object a path names, taken back when the screen grows, and bad entries refused at load.
#include "platform/ui/ScreenLayout.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITypes.h"
#include "support/Frames.h"

namespace {

using qv::test::kFrame;

// A panel with a list of three rows, each with a label; the phone layout makes the rows taller,
// every label bigger and the last one bigger still.
const char* kLayoutPanel =
    R"({"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [800, 600]},
  {"type": "ScreenLayout", "phone": [
    {"path": "", "field": "RectTransform.sizeDelta", "value": [1000, 900]},
    {"path": "List", "field": "ScrollList.itemHeight", "value": 200},
    {"path": "List/*/Label", "field": "Text.fontSize", "value": 40},
    {"path": "List/Row2/Label", "field": "Text.fontSize", "value": 44}]}],
  "children": [{"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [700, 500]},
                                                {"type": "ScrollList", "itemHeight": 100}],
    "children": [
      {"name": "Row0", "components": [{"type": "RectTransform"}], "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fontSize": 20}]}]},
      {"name": "Row1", "components": [{"type": "RectTransform"}], "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fontSize": 20}]}]},
      {"name": "Row2", "components": [{"type": "RectTransform"}], "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fontSize": 22}]}]}]}]})";

class ScreenLayoutTest : public ::testing::Test {
  protected:
    ScreenLayoutTest() { qv::RegisterUITypes(); }
    qv::Engine e;
    qv::Screen screen;
    std::vector<int> FontSizes(qv::GameObject& panel) {
        std::vector<int> sizes;
        for (qv::GameObject* row : panel.transform.Find("List")->transform.children())
            sizes.push_back(row->transform.Find("Label")->GetComponent<qv::Text>()->fontSize);
        return sizes;
    }
};

TEST_F(ScreenLayoutTest, ThePictureHeightInPointsChoosesTheLayout) {
    struct Case {
        int width, height;
        float pixelsPerPoint;
        bool phone;
    } cases[] = {
        {1920, 1080, 1, false},    // a desktop monitor
        {1280, 720, 1, false},     // the desktop's default window
        {960, 540, 1, false},      // a small desktop window
        {693, 390, 1, true},       // a phone held sideways, 844 x 390 CSS pixels, letterboxed
        {1386, 780, 2, true},      // the same phone drawn at two device pixels a point
        {1386, 780, 1, false},     // as many pixels on a desktop: a big window
        {1628, 915, 2.25f, true},  // 915 x 412 points, drawn at 2.25
    };
    for (const Case& c : cases) {
        qv::Engine engine;
        qv::Screen s;
        s.width = c.width;
        s.height = c.height;
        s.pixelsPerPoint = c.pixelsPerPoint;
        engine.SetService<qv::Screen>(&s);
        qv::GameObject* panel = engine.InstantiateJson(qv::Json::parse(kLayoutPanel), "panel");
        engine.Step(kFrame);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.pixelsPerPoint));
        EXPECT_EQ(panel->GetComponent<qv::ScreenLayout>()->phoneApplied(), c.phone);
        EXPECT_EQ(panel->GetComponent<qv::RectTransform>()->sizeDelta.y, c.phone ? 900 : 600);
    }
}

TEST_F(ScreenLayoutTest, EveryNamedObjectChangesAndGetsItsOwnValueBack) {
    screen.width = 693;
    screen.height = 390;
    e.SetService<qv::Screen>(&screen);
    qv::GameObject* panel = e.InstantiateJson(qv::Json::parse(kLayoutPanel), "panel");
    e.Step(kFrame);
    auto* list = panel->transform.Find("List")->GetComponent<qv::ScrollList>();
    EXPECT_EQ(list->itemHeight, 200);
    EXPECT_EQ(FontSizes(*panel), (std::vector<int>{40, 40, 44}));
    // The window grows (a phone's browser window made bigger, a desktop window resized).
    screen.width = 1920;
    screen.height = 1080;
    e.Step(kFrame);
    EXPECT_FALSE(panel->GetComponent<qv::ScreenLayout>()->phoneApplied());
    EXPECT_EQ(list->itemHeight, 100);
    EXPECT_EQ(FontSizes(*panel), (std::vector<int>{20, 20, 22}));
    EXPECT_EQ(panel->GetComponent<qv::RectTransform>()->sizeDelta.x, 800);
    // And small again.
    screen.width = 693;
    screen.height = 390;
    e.Step(kFrame);
    EXPECT_EQ(FontSizes(*panel), (std::vector<int>{40, 40, 44}));
}

TEST_F(ScreenLayoutTest, ABadEntryFailsAtLoadNamingItsPathAndField) {
    struct Case {
        const char* entry;
        const char* says;
    } cases[] = {
        {R"({"path": "Missing", "field": "Text.fontSize", "value": 30})", "no object at that path"},
        {R"({"path": "List/*", "field": "Text.fontSize", "value": 30})", "\"Row0\" has no Text"},
        {R"({"path": "List", "field": "ScrollList.height", "value": 30})",
         "ScrollList has no field \"height\""},
        {R"({"path": "List", "field": "itemHeight", "value": 30})", "must read Component.field"},
        {R"({"path": "List", "field": "ScrollList.itemHeight", "value": -5})", "itemHeight"},
        {R"({"path": "List", "field": "ScrollList.itemHeight", "value": "tall"})",
         "(\"List\", \"ScrollList.itemHeight\")"},
    };
    for (const Case& c : cases) {
        qv::Json panel = qv::Json::parse(kLayoutPanel);
        panel["components"][1]["phone"] = qv::Json::array({qv::Json::parse(c.entry)});
        SCOPED_TRACE(c.entry);
        try {
            e.InstantiateJson(panel, "panel");
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& ex) {
            EXPECT_NE(std::string(ex.what()).find(c.says), std::string::npos) << ex.what();
            EXPECT_NE(std::string(ex.what()).find("ScreenLayout on \"Panel\""), std::string::npos)
                << ex.what();
        }
    }
}

}  // namespace
