// Atlas pages decoded on first use (or ahead by helper threads) give the same pictures as pages
// decoded at load; a page that cannot be decoded leaves its sprites as placeholders and says so;
// pages kept in the page cache come back the same, and a damaged cache file is decoded again.
#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "support/TempFolder.h"

namespace qv {
namespace {

// Three 32x16 pages, each one colour: red, green, blue; sprite "s<i>" covers page i.
std::filesystem::path MakePages(const std::filesystem::path& dir) {
    // Each colour is one channel at full strength, so a single pixel tells which page was decoded.
    // In ARGB8888 page 1 reads 0xFF00FF00, and swapped red and blue would show on pages 0 and 2.
    const Uint8 colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(page, nullptr,
                     SDL_MapRGBA(page->format, colours[i][0], colours[i][1], colours[i][2], 255));
        IMG_SavePNG(page, (dir / ("atlas_" + std::to_string(i) + ".png")).string().c_str());
        SDL_FreeSurface(page);
    }
    // The stream is a temporary, closed at the end of this statement, so the JSON is complete on
    // disk before the folder is handed to Load. Sprite s1 is set in from the page corner, at (4,
    // 2) and 8 pixels square, so a rect left at zero would be noticed.
    std::ofstream(dir / "atlas.json") << R"({"atlases": ["atlas_0.png", "atlas_1.png", "atlas_2.png"],
        "sprites": {"s0": {"atlas": 0, "rect": [0, 0, 32, 16]}, "s1": {"atlas": 1, "rect": [4, 2, 8, 8]},
                    "s2": {"atlas": 2, "rect": [0, 0, 16, 16]}}})";
    return dir;
}

// The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels: with a
// pitch of 128, pixel (5, 3) is 384 bytes down and then 5 pixels along. It needs a surface of 4
// bytes a pixel and coordinates inside it; neither is checked.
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
    // PixelAt takes page coordinates, not sprite ones: (5, 3) lies inside s1's rect, which spans x
    // 4 to 11 and y 2 to 9.
    EXPECT_EQ(PixelAt(s1->page, 5, 3), 0xFF00FF00u);
    // A second lookup must return the same entry and leave the count of ready pages at one.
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
    // The order differs from that of the pages in the JSON. Each name is looked up in both
    // atlases, so all three pages are ready at the end however far the helpers had got.
    for (const char* name : {"s2", "s0", "s1"}) {
        SCOPED_TRACE(name);
        const AtlasSprite* a = alone.Find(name);
        const AtlasSprite* b = helped.Find(name);
        ASSERT_TRUE(a && b && a->page && b->page);
        // Equal byte counts are a precondition of the memcmp below, which takes its length from
        // the first page alone and would otherwise read past a smaller second one.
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
        // Opening for both reading and writing keeps the existing bytes; an output-only stream
        // would empty the file and lose the header too.
        std::fstream f(dir / "atlas_1.png", std::ios::in | std::ios::out | std::ios::binary);
        // A PNG's signature takes 8 bytes and its IHDR chunk 25, so the size is held within the
        // first 33 bytes and writing from byte 40 leaves it whole.
        f.seekp(40);
        const std::string junk(64, 'x');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // With no helpers the page is first decoded by Find; with three a helper may meet the damage
    // first. Both must end in one note and a null sprite.
    for (int helpers : {0, 3}) {
        SCOPED_TRACE(helpers);
        SpriteAtlas atlas;
        std::vector<std::string> notes;
        // Set before Load, so that a failure met by a helper as soon as loading starts is heard as
        // well.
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
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert to it.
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
        // A new folder for each case keeps the damage from adding up, so the error can only name
        // the page spoiled in this round.
        test::TempFolder temp;
        const auto dir = MakePages(temp.path());
        c.spoil(dir);
        SpriteAtlas atlas;
        std::string error;
        EXPECT_FALSE(atlas.Load(nullptr, dir, &error, true));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        // In the missing and empty cases page 0 itself is intact, yet s0 is not found: a refused
        // load offers no sprites at all.
        EXPECT_EQ(atlas.Find("s0"), nullptr);
    }
}

// MakePages writes into its folder without creating it, so the folder is made here and returned
// for use in the same call. One that already exists is no error.
std::filesystem::path NewFolder(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    return dir;
}

// The files of the page cache for one page.
std::vector<std::filesystem::path> CacheFilesOf(const std::filesystem::path& cache, const std::string& page) {
    std::vector<std::filesystem::path> files;
    // With the error code a cache folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    // Searching backwards from position 0 can match only at the start of the name, which makes
    // this a prefix test.
    for (const auto& e : std::filesystem::directory_iterator(cache, ec))
        if (e.path().filename().string().rfind(page + "-", 0) == 0) files.push_back(e.path());
    return files;
}

// Loads the atlas with the cache and reads sprite s1: whether its page came from the cache, and
// its pixel.
std::pair<bool, Uint32> ReadThroughCache(const std::filesystem::path& dir,
                                         const std::filesystem::path& cache) {
    // A new atlas on every call holds no decoded pages, so only the cache folder can carry pixels
    // from one call to the next.
    SpriteAtlas atlas;
    atlas.SetPageCache(cache);
    std::string error;
    EXPECT_TRUE(atlas.Load(nullptr, dir, &error, true, 0)) << error;
    const AtlasSprite* s1 = atlas.Find("s1");
    EXPECT_TRUE(s1 && s1->page);
    // EXPECT_TRUE records a failure but goes on, and ASSERT_TRUE cannot be used in a function that
    // returns a value, so the null case is left by hand before the page is read.
    if (!s1 || !s1->page) return {false, 0};
    // No helpers run and only s1 is asked for, so one page at most can have come from the cache.
    return {atlas.cachedPageCount() == 1, PixelAt(s1->page, 5, 3)};
}

TEST(SpriteAtlas, ADecodedPageIsReadBackFromThePageCacheAndADamagedOneIsDecodedAgain) {
    struct Case {
        const char* what;
        void (*spoil)(const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 100); }},
        {"a pixel changed",
         [](const std::filesystem::path& f) {
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             // The length stays the same, so a check of size alone would miss this. An opaque pure
             // green page holds only the bytes 00 and FF, so 7f differs from whichever stood
             // there.
             s.seekp(static_cast<std::streamoff>(std::filesystem::file_size(f) - 3));
             s.put('\x7f');
         }},
        {"longer", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::app) << "more"; }},
        {"another program's header",
         [](const std::filesystem::path& f) {
             // Without a seek the 8 bytes overwrite the start of the file, and the rest and the
             // length stay as they were.
             std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
             s.write("GARBAGE!", 8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder temp;
        const auto dir = MakePages(NewFolder(temp.path() / "assets"));
        const auto cache = temp.path() / "cache" / "pages";
        EXPECT_EQ(ReadThroughCache(dir, cache), std::make_pair(false, 0xFF00FF00u));  // decoded, then kept
        // Exactly one file is required before going on, since the spoiling step takes the first
        // entry of this list.
        ASSERT_EQ(CacheFilesOf(cache, "atlas_1.png").size(), 1u);
        EXPECT_EQ(ReadThroughCache(dir, cache), std::make_pair(true, 0xFF00FF00u));  // no PNG decoded

        c.spoil(CacheFilesOf(cache, "atlas_1.png")[0]);
        EXPECT_EQ(ReadThroughCache(dir, cache), std::make_pair(false, 0xFF00FF00u));
        EXPECT_EQ(ReadThroughCache(dir, cache), std::make_pair(true, 0xFF00FF00u));  // written again
    }
}

TEST(SpriteAtlas, ANewPictureOfAPageReplacesItsCachedPixels) {
    test::TempFolder temp;
    const auto dir = MakePages(NewFolder(temp.path() / "assets"));
    const auto cache = temp.path() / "cache";
    // This first read fills the cache with the green page; without it the later reads would have
    // no outdated pixels to refuse.
    EXPECT_EQ(ReadThroughCache(dir, cache).second, 0xFF00FF00u);
    // Page 1 drawn again in red: the cached green is not shown, and the old file goes.
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    IMG_SavePNG(red, (dir / "atlas_1.png").string().c_str());
    SDL_FreeSurface(red);
    EXPECT_EQ(ReadThroughCache(dir, cache), std::make_pair(false, 0xFFFF0000u));
    EXPECT_EQ(CacheFilesOf(cache, "atlas_1.png").size(), 1u);
    EXPECT_EQ(ReadThroughCache(dir, cache), std::make_pair(true, 0xFFFF0000u));
}

TEST(SpriteAtlas, APageCacheThatCannotBeWrittenIsToldOnceAndThePagesStillDraw) {
    test::TempFolder temp;
    const auto dir = MakePages(NewFolder(temp.path() / "assets"));
    // A regular file at this path makes it impossible to create the folder cache/pages beneath it,
    // whatever rights the user running the test has.
    std::ofstream(temp.path() / "cache") << "a file where the folder should be";
    SpriteAtlas atlas;
    atlas.SetPageCache(temp.path() / "cache" / "pages");
    std::vector<std::string> notes;
    atlas.SetNoteHandler([&](const std::string& n) { notes.push_back(n); });
    std::string error;
    ASSERT_TRUE(atlas.Load(nullptr, dir, &error, true, 0)) << error;
    const AtlasSprite* s1 = atlas.Find("s1");
    ASSERT_TRUE(s1 && s1->page);
    EXPECT_EQ(PixelAt(s1->page, 5, 3), 0xFF00FF00u);
    // Only one page is decoded, so one note is due; the count also shows that Load itself added
    // none.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("atlas_1.png not kept in the page cache"), std::string::npos) << notes[0];
}

}  // namespace
}  // namespace qv
