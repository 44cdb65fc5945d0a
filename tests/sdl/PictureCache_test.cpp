// The software renderer's picture cache over a long sitting: screens that draw the same pictures
// frame after frame, a screen that replaces a cache full of an earlier one, sprites that pulse or
// zoom through new sizes. Whatever steady frames draw must stay made while it fits the budget.
#include "platform/sdl/PictureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

struct Shot {
    std::string sprite;
    int width, height;
    bool tinted = false;
};
using ShotList = std::vector<Shot>;

class PictureCacheSitting : public ::testing::Test {
  protected:
    PictureCacheSitting() : page_(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888)) {
        auto* px = static_cast<uint32_t*>(page_->pixels);
        for (int i = 0; i < 64 * 64; ++i) px[i] = (static_cast<uint32_t>(i % 256) << 24) | 0x336699u;
        sprite_.page = page_;
        sprite_.rect = {0, 0, 64, 64};
        sprite_.pageWidth = sprite_.pageHeight = 64;
        sprite_.pageIndex = 0;
    }
    ~PictureCacheSitting() override { SDL_FreeSurface(page_); }

    // Pictures of about 100 KB each (one form, 4 bytes a pixel) under a 4 MB budget.
    static ShotList MakeScreen(const std::string& prefix, int count) {
        ShotList s;
        for (int i = 0; i < count; ++i) s.push_back({prefix + std::to_string(i), 150 + i, 160});
        return s;
    }

    void Frame(const ShotList& screen, const std::vector<Shot>& extra = {}) {
        cache_.BeginFrame();
        for (const Shot& s : screen) Draw(s);
        for (const Shot& s : extra) Draw(s);
    }
    void Draw(const Shot& s) {
        PictureRequest r;
        r.width = s.width;
        r.height = s.height;
        ASSERT_NE(cache_.SpansFor(s.sprite, sprite_, r, s.tinted), nullptr) << s.sprite;
    }

    SDL_Surface* page_;
    AtlasSprite sprite_;
    PictureCache cache_{nullptr, 4u << 20};
};

TEST_F(PictureCacheSitting, SteadyFramesMakeNothingWhateverCameBefore) {
    const ShotList run = MakeScreen("run", 16), lobby = MakeScreen("lobby", 28);  // 1.6 and 2.8 MB
    for (int f = 0; f < 100; ++f) Frame(run);
    EXPECT_EQ(cache_.made(), run.size()) << "each picture of a steady screen is made once";

    // A screen that does not fit beside the first one: after its first frame it is all there, with
    // the first screen's pictures let go for it.
    Frame(lobby);
    const uint64_t afterFirst = cache_.made();
    for (int f = 0; f < 100; ++f) Frame(lobby);
    EXPECT_EQ(cache_.made(), afterFirst) << "a steady screen remade pictures every frame";
    EXPECT_LE(cache_.bytes(), 4u << 20);

    // A zoom: a new size every frame for a second. Only the zoom's own pictures are made.
    const uint64_t beforeZoom = cache_.made();
    for (int f = 0; f < 60; ++f) Frame(lobby, {{"zoom", 100 + 3 * f, 100 + 3 * f}});
    EXPECT_EQ(cache_.made(), beforeZoom + 60) << "the zoom pushed out pictures every frame draws";

    // A pulse through eight sizes, over and over: once each size has come round twice, it is kept too.
    const auto pulse = [](int f) { return Shot{"pulse", 90 + f % 8, 90 + f % 8}; };
    for (int f = 0; f < 16; ++f) Frame(lobby, {pulse(f)});
    const uint64_t beforePulse = cache_.made();
    for (int f = 16; f < 400; ++f) Frame(lobby, {pulse(f)});
    EXPECT_EQ(cache_.made(), beforePulse) << "a pulse that comes round again kept making its pictures";

    // Back to the first screen: made again once, then steady.
    Frame(run);
    const uint64_t back = cache_.made();
    for (int f = 0; f < 100; ++f) Frame(run);
    EXPECT_EQ(cache_.made(), back);
}

TEST_F(PictureCacheSitting, APictureKeepsOnlyTheFormsItIsDrawnWith) {
    Frame({}, {{"plain", 200, 100}});
    const std::size_t one = cache_.bytes();
    EXPECT_LT(one, 200u * 100u * 5u) << "a picture drawn plain keeps only its premultiplied pixels";
    // Drawn tinted too: the straight pixels are made once from the sprite, then both stay.
    Frame({}, {{"plain", 200, 100, true}});
    EXPECT_EQ(cache_.made(), 2u);
    EXPECT_GT(cache_.bytes(), one + 200u * 100u * 3u);
    for (int f = 0; f < 10; ++f) Frame({}, {{"plain", 200, 100, f % 2 == 0}});
    EXPECT_EQ(cache_.made(), 2u);
}

}  // namespace
}  // namespace qv
