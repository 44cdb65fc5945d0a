// Atlas pages decoded on first use (or ahead by helper threads) give the same pictures as pages
// decoded at load; a page that cannot be decoded leaves its sprites as placeholders and says so.
#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "support/TempFolder.h"

namespace qv {
namespace {

// Three 32x16 pages, each one colour: red, green, blue; sprite "s<i>" covers page i.
std::filesystem::path MakePages(const std::filesystem::path& dir) {
    const Uint8 colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(page, nullptr,
                     SDL_MapRGBA(page->format, colours[i][0], colours[i][1], colours[i][2], 255));
        IMG_SavePNG(page, (dir / ("atlas_" + std::to_string(i) + ".png")).string().c_str());
        SDL_FreeSurface(page);
    }
    std::ofstream(dir / "atlas.json") << R"({"atlases": ["atlas_0.png", "atlas_1.png", "atlas_2.png"],
        "sprites": {"s0": {"atlas": 0, "rect": [0, 0, 32, 16]}, "s1": {"atlas": 1, "rect": [4, 2, 8, 8]},
                    "s2": {"atlas": 2, "rect": [0, 0, 16, 16]}}})";
    return dir;
}

Uint32 PixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

TEST(SpriteAtlas, DecodesAPageOnlyWhenOneOfItsSpritesIsFirstAskedFor) {
    test::TempFolder temp;
    SpriteAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Load(nullptr, MakePages(temp.path()), &error, true, 0)) << error;
    EXPECT_EQ(atlas.pageCount(), 3u);
    EXPECT_EQ(atlas.readyPageCount(), 0u);
    EXPECT_TRUE(atlas.Has("s2"));  // known without decoding
    EXPECT_EQ(atlas.readyPageCount(), 0u);

    const AtlasSprite* s1 = atlas.Find("s1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(atlas.readyPageCount(), 1u);
    ASSERT_NE(s1->page, nullptr);
    EXPECT_EQ(s1->pageWidth, 32);  // from the header, the same as the decoded page
    EXPECT_EQ(s1->pageHeight, 16);
    EXPECT_EQ(s1->page->w, 32);
    EXPECT_EQ(s1->rect.x, 4);
    EXPECT_EQ(PixelAt(s1->page, 5, 3), 0xFF00FF00u);
    EXPECT_EQ(atlas.Find("s1"), s1);
    EXPECT_EQ(atlas.readyPageCount(), 1u);
    EXPECT_EQ(atlas.Find("nothing"), nullptr);
}

TEST(SpriteAtlas, HelperThreadsGiveThePagesDecodedOnFirstUse) {
    test::TempFolder temp;
    const auto dir = MakePages(temp.path());
    SpriteAtlas alone, helped;
    std::string error;
    ASSERT_TRUE(alone.Load(nullptr, dir, &error, true, 0)) << error;
    ASSERT_TRUE(helped.Load(nullptr, dir, &error, true, 3)) << error;
    for (const char* name : {"s2", "s0", "s1"}) {
        SCOPED_TRACE(name);
        const AtlasSprite* a = alone.Find(name);
        const AtlasSprite* b = helped.Find(name);
        ASSERT_TRUE(a && b && a->page && b->page);
        ASSERT_EQ(a->page->h * a->page->pitch, b->page->h * b->page->pitch);
        EXPECT_EQ(std::memcmp(a->page->pixels, b->page->pixels,
                              static_cast<std::size_t>(a->page->h * a->page->pitch)),
                  0);
    }
    EXPECT_EQ(helped.readyPageCount(), 3u);
    // Cleared while helpers may still be decoding: they stop, nothing is left behind.
    SpriteAtlas cleared;
    ASSERT_TRUE(cleared.Load(nullptr, dir, &error, true, 3)) << error;
    cleared.Clear();
    EXPECT_EQ(cleared.pageCount(), 0u);
}

TEST(SpriteAtlas, ABrokenPageLeavesOnlyItsSpritesWithoutAPicture) {
    test::TempFolder temp;
    const auto dir = MakePages(temp.path());
    {  // keep the header (so the size is known at load), spoil what follows
        std::fstream f(dir / "atlas_1.png", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        const std::string junk(64, 'x');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        SpriteAtlas atlas;
        std::vector<std::string> notes;
        atlas.SetNoteHandler([&](const std::string& n) { notes.push_back(n); });
        std::string error;
        ASSERT_TRUE(atlas.Load(nullptr, dir, &error, true, helpers)) << error;
        EXPECT_EQ(atlas.Find("s1"), nullptr);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("atlas_1.png"), std::string::npos) << notes[0];
        EXPECT_EQ(atlas.Find("s1"), nullptr);
        EXPECT_EQ(notes.size(), 1u);  // told once
        const AtlasSprite* s2 = atlas.Find("s2");
        ASSERT_NE(s2, nullptr);
        EXPECT_EQ(PixelAt(s2->page, 0, 0), 0xFF0000FFu);
    }
}

TEST(SpriteAtlas, RefusesAtLoadAPageThatIsMissingOrNoPng) {
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path&);
        const char* said;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path& d) { std::filesystem::remove(d / "atlas_2.png"); },
         "atlas_2.png: cannot open it"},
        {"no png",
         [](const std::filesystem::path& d) { std::ofstream(d / "atlas_0.png") << "GIF89a, not a png"; },
         "atlas_0.png: not a PNG file"},
        {"empty", [](const std::filesystem::path& d) { std::ofstream(d / "atlas_1.png").flush(); },
         "atlas_1.png: not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        const auto dir = MakePages(temp.path());
        c.spoil(dir);
        SpriteAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.Load(nullptr, dir, &error, true));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(atlas.Find("s0"), nullptr);
    }
}

}  // namespace
}  // namespace qv
