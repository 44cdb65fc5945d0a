// A text that may shrink (Text.minFontSize) is drawn at the largest size at which it fits its box:
// within its width and height, no word cut between its letters, never below the least size.
// SDL_ttf alone, no window.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/TextRenderer.h"

namespace qv {
namespace {

class TextFit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_.Load(std::filesystem::path(QV_SOURCE_DATA_DIR) / "fonts.json");
    }
    void TearDown() override {
        fonts_.CloseAll();
        TTF_Quit();
    }
    TextStyle Style(const std::string& text, int size, bool wraps) {
        TextStyle s;
        s.font = FontLibrary::kDefaultFont;
        s.text = text;
        s.pixelSize = size;
        s.wrapWidth = wraps ? 1 : 0;
        return s;
    }
    FontLibrary fonts_;
    TextRenderer renderer_{fonts_};
};

TEST_F(TextFit, TheLargestSizeThatFitsIsChosen) {
    const struct {
        const char* what;
        const char* text;
        bool wraps;
        int width, height;
    } cases[] = {
        {"one line, too wide", "Lv 30/30", false, 96, 36},
        {"two lines, too tall", "Question Mark Hat", true, 216, 30},
        {"a long word would be cut", "Wolfeschlegelsteinhausen", true, 200, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextStyle style = Style(c.text, 40, c.wraps);
        const int size = renderer_.FitPixelSize(style, c.width, c.height, 8);
        ASSERT_LT(size, 40);
        ASSERT_GT(size, 8);
        auto fits = [&](int px) {
            TextStyle at = style;
            at.pixelSize = px;
            if (c.wraps) at.wrapWidth = c.width;
            return renderer_.Layout(at).Fits(px, c.width, c.height);
        };
        EXPECT_TRUE(fits(size));
        EXPECT_FALSE(fits(size + 1)) << "the size chosen is the largest that fits";
    }
}

TEST_F(TextFit, AFittingTextKeepsItsSizeAndNoneGoesBelowTheLeast) {
    EXPECT_EQ(renderer_.FitPixelSize(Style("Lab", 32, true), 200, 60, 12), 32);
    EXPECT_EQ(renderer_.FitPixelSize(Style(std::string(60, 'W'), 32, false), 100, 40, 12), 12);
    // The same answer through the window's cache, asked twice.
    TextCache cache(nullptr, fonts_);
    const TextStyle style = Style("Lv 30/30", 21, false);
    const int first = cache.FitPixelSize(style, 96, 36, 15);
    EXPECT_EQ(first, renderer_.FitPixelSize(style, 96, 36, 15));
    EXPECT_EQ(cache.FitPixelSize(style, 96, 36, 15), first);
}

}  // namespace
}  // namespace qv
