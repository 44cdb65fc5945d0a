// The SDL back end without a display: frames drawn offscreen with the software renderer, written
// as PNG, read back and checked at known places; input events mapped through the letterbox.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/draw/Camera.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/draw/WorldText.h"
#include "platform/sdl/DemoScene.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SoftFrame.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

// Channels are int rather than bytes, so differences can go negative in Near and -1 can mark a
// point that isn't checked.
struct Rgb {
    int r, g, b;
};

// The pixels of a PNG, read back as a person would see them.
class Picture {
  public:
    // A PNG that can't be read or converted leaves surface_ null, so a test asks ok() before it
    // calls width(), height() or At(). The conversion to ARGB8888 gives every picture one 32-bit
    // layout, which At() relies on for its shifts.
    explicit Picture(const std::filesystem::path& png) {
        SDL_Surface* raw = IMG_Load(png.string().c_str());
        if (raw) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // The source is left with null, so its destructor frees nothing and the surface is freed once.
    // Copying is deleted, so returning a Picture and growing a vector of them depend on this move.
    Picture(Picture&& o) noexcept : surface_(std::exchange(o.surface_, nullptr)) {}
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Counts x and y from the top left and drops alpha. There is no range check, so callers must
    // stay inside width() and height().
    Rgb At(int x, int y) const {
        // The pitch is in bytes and may include padding, so the row offset is added to a byte
        // pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                          y * surface_->pitch);
        const Uint32 p = row[x];
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                static_cast<int>(p & 0xFF)};
    }
    // Looks at every third pixel of every third row, 427 x 267 samples for a 1280x800 shot, so the
    // result is a lower bound on the colours present. It serves to tell a real scene from a blank
    // one.
    int DistinctColours() const {
        std::set<Uint32> seen;
        for (int y = 0; y < height(); y += 3)
            for (int x = 0; x < width(); x += 3) {
                const Rgb c = At(x, y);
                seen.insert(static_cast<Uint32>((c.r << 16) | (c.g << 8) | c.b));
            }
        return static_cast<int>(seen.size());
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 12) {
    // Each channel must be within the tolerance by itself. With the default of 12, red passes from
    // (243, 0, 0) to (255, 12, 12).
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The failure carries both colours, so EXPECT_TRUE(Near(...)) prints what was found and not
    // just "false".
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kCyan{0, 255, 255}, kBlue{0, 0, 255},
    kYellow{255, 255, 0};

// Shared by the drawing tests. The helpers come in pairs: one works on the fixture's own engine,
// the static one on an engine passed in, for a test that builds a new scene per case. A back end
// held in a test body goes out of scope before the fixture's engine does.
class Render : public ::testing::Test {
  protected:
    std::unique_ptr<SdlBackend> Open(int w, int h, std::filesystem::path assetDir = {}) {
        return Open(engine, w, h, std::move(assetDir));
    }
    // Returns null when Create fails. An ASSERT can't be used in a function that returns a value,
    // so the failure is only recorded here, and each caller must stop on ASSERT_TRUE(b) itself.
    static std::unique_ptr<SdlBackend> Open(Engine& engine, int w, int h, std::filesystem::path assetDir) {
        BackendOptions o;
        o.width = w;
        o.height = h;
        // Offscreen and silent, so these tests need neither a display nor a sound device.
        o.offscreen = true;
        o.audio = false;
        o.dataDir = QV_SOURCE_DATA_DIR;
        o.assetDir = std::move(assetDir);
        std::string error;
        auto b = SdlBackend::Create(o, &error);
        EXPECT_TRUE(b) << error;
        // Attaching puts services such as Screen on the engine; Detach takes them off again.
        if (b) b->Attach(engine);
        return b;
    }
    Camera* AddCamera() { return AddCamera(engine); }
    static Camera* AddCamera(Engine& engine) {
        auto* cam = engine.CreateObject("Camera")->AddComponent<Camera>();
        // A half-strength blue, about (0, 0, 128), which Near tells apart from the black bars as
        // well as from kBlue.
        cam->backgroundColor = {0, 0, 0.5f, 1};
        return cam;
    }
    SpriteRenderer* AddSprite(const std::string& sprite, Vec2 at, int order, Color tint = {1, 1, 1, 1}) {
        return AddSprite(engine, sprite, at, order, tint);
    }
    static SpriteRenderer* AddSprite(Engine& engine, const std::string& sprite, Vec2 at, int order,
                                     Color tint) {
        GameObject* go = engine.CreateObject(sprite);
        go->transform.localPosition = at;
        auto* r = go->AddComponent<SpriteRenderer>();
        // The object and its sprite share one name; the sprite is looked up by it among the
        // engine's assets and in the atlas.
        r->sprite.name = sprite;
        r->sortingOrder = order;
        r->color = tint;
        return r;
    }
    // A one-page atlas with a 64x32 picture, blue on its left half and yellow on its right.
    std::filesystem::path MakeAtlas() {
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
        // Both halves are filled fully opaque, so the checks see the pure colours with no
        // background mixed in.
        SDL_FillRect(page, &left, SDL_MapRGBA(page->format, 0, 0, 255, 255));
        SDL_FillRect(page, &right, SDL_MapRGBA(page->format, 255, 255, 0, 255));
        IMG_SavePNG(page, (temp.path() / "atlas_0.png").string().c_str());
        SDL_FreeSurface(page);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a back end is opened on the folder.
        std::ofstream(temp.path() / "atlas.json")
            << R"({"atlases": ["atlas_0.png"], "sprites": {"two_tone": {"atlas": 0, "rect": [0, 0, 64, 32]}}})";
        return temp.path();
    }
    Picture Shoot(SdlBackend& b) { return Shoot(engine, b); }
    // Draws the scene as it stands, with no engine step, so two shots in a row differ only by what
    // the test changed between them. Each shot overwrites the same PNG; earlier Pictures stay
    // valid because they hold their pixels in memory.
    Picture Shoot(Engine& e, SdlBackend& b) {
        const auto png = temp.path() / "shot.png";
        EXPECT_TRUE(b.SaveScreenshot(e, png));
        return Picture(png);
    }

    Engine engine;
    test::TempFolder temp;
};

TEST(Letterbox, FitsTheSixteenByNinePictureAndMapsBothWays) {
    struct Case {
        int w, h;
        Rect viewport;
    };
    // The picture keeps 16:9 and is centred in whole pixels. For 1000x720 the height is 1000 * 9 /
    // 16 = 562.5, rounded to 563, and the bar above is (720 - 563) / 2 = 78.5, cut to 78. For
    // 1920x720 the width is 1280, leaving 320 on each side.
    const Case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},    // exact
        {1280, 800, {0, 40, 1280, 720}},   // bars above and below
        {1000, 720, {0, 78, 1000, 563}},   // narrow: bars above and below, whole pixels
        {1920, 720, {320, 0, 1280, 720}},  // wide: bars left and right
    };
    for (const Case& c : cases) {
        const Letterbox lb(c.w, c.h);
        EXPECT_EQ(lb.viewport(), c.viewport) << c.w << "x" << c.h;
        // The picture's corners are the canvas's corners, bottom-left first.
        const Rect v = lb.viewport();
        // Output y grows downwards and canvas y upwards, so the viewport's lower edge, v.y + v.h,
        // is canvas y 0 and its upper edge, v.y, is canvas y 1080.
        EXPECT_NEAR(lb.OutputToCanvas({v.x, v.y + v.h}).x, 0, 1e-3);
        EXPECT_NEAR(lb.OutputToCanvas({v.x, v.y + v.h}).y, 0, 1e-3);
        EXPECT_NEAR(lb.OutputToCanvas({v.x + v.w, v.y}).x, 1920, 1e-3);
        EXPECT_NEAR(lb.OutputToCanvas({v.x + v.w, v.y}).y, 1080, 1e-3);
        // The point need not lie in the picture: at 1920x720, x = 123 is in the left bar and maps
        // to (123 - 320) * 1.5 = -295.5 on the canvas. The way back only works if neither
        // direction clamps.
        const Vec2 back = lb.CanvasToOutput(lb.OutputToCanvas({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

// Output pixels of the demo scene's markers at 1280x800 (picture 1280x720 from y = 40, 72 px a unit,
// 2/3 px a canvas pixel).
TEST_F(Render, DemoScreenshotShowsTheMarkersInsideTheBars) {
    auto b = Open(1280, 800);
    ASSERT_TRUE(b);
    engine.assets().Load(QV_SOURCE_DATA_DIR);
    DemoScene::Build(engine, "eng", QV_SOURCE_DATA_DIR);
    Picture pic = Shoot(*b);
    ASSERT_TRUE(pic.ok());
    ASSERT_EQ(pic.width(), 1280);
    ASSERT_EQ(pic.height(), 800);
    EXPECT_GT(pic.DistinctColours(), 8) << "the picture is nearly blank";

    // The bars take rows 0 to 39 and 760 to 799, so y = 10 and y = 790 are well inside them,
    // tested near both ends and in the middle.
    for (int x : {5, 640, 1275}) {
        EXPECT_TRUE(Near(pic.At(x, 10), kBlack)) << "top bar at x " << x;
        EXPECT_TRUE(Near(pic.At(x, 790), kBlack)) << "bottom bar at x " << x;
    }
    // 640 + 6 * 72 = 1072 across, and 400 + 2 * 72 = 544 down, since world y grows upwards from
    // the picture's centre at y = 400.
    EXPECT_TRUE(Near(pic.At(1072, 544), kRed)) << "marker sprite at world (6, -2)";
    // The image's middle is canvas (200, 150): 200 * 2/3 = 133 across, and 760 - 150 * 2/3 = 660,
    // counted up from the picture's lower edge.
    EXPECT_TRUE(Near(pic.At(133, 660), kGreen)) << "green image at canvas (100..300, 100..200)";
    EXPECT_TRUE(Near(pic.At(300, 673), kRed)) << "bar filled on its left half";
    // For a colour that must be absent, the wider tolerance of 60 makes the check stricter: even a
    // faint or blended red would fail it.
    EXPECT_FALSE(Near(pic.At(500, 673), kRed, 60)) << "bar empty on its right half";
    // The point is in the dial's upper right quarter, the first one a clockwise sweep from the top
    // covers. The next two points lie in the lower quarters, which a quarter fill must leave
    // alone.
    EXPECT_TRUE(Near(pic.At(700, 620), kCyan)) << "dial filled a quarter clockwise from the top";
    EXPECT_FALSE(Near(pic.At(633, 687), kCyan, 60)) << "dial empty at its lower left";
    EXPECT_FALSE(Near(pic.At(700, 687), kCyan, 60)) << "dial empty at its lower right";
}

TEST_F(Render, SpritesFollowFlipRotationTintPivotAndOrder) {
    struct Case {
        const char* what;
        bool flipX;
        float degrees;
        Color tint;
        Rgb left, right, above, below;  // 30 px from the centre of a 144x72 px picture
    };
    // Real channels are 0 to 255, so a negative red marks a point this case doesn't check.
    const Rgb none{-1, -1, -1};
    // A quarter turn counter-clockwise carries the yellow right half to the top and the blue left
    // half to the bottom. Tints multiply: red turns yellow (255, 255, 0) into (255, 0, 0) and blue
    // (0, 0, 255) into black.
    const Case cases[] = {
        {"plain", false, 0, {1, 1, 1, 1}, kBlue, kYellow, none, none},
        {"flipped", true, 0, {1, 1, 1, 1}, kYellow, kBlue, none, none},
        {"turned a quarter counter-clockwise", false, 90, {1, 1, 1, 1}, none, none, kYellow, kBlue},
        {"tinted red", false, 0, {1, 0, 0, 1}, kBlack, kRed, none, none},
    };
    const auto atlas = MakeAtlas();  // the sprite is 2 x 1 units: 144 x 72 px
    for (const Case& c : cases) {
        // Each case gets its own engine and back end, so no sprite or cached picture carries over
        // from the case before. The back end is declared after the scene and so is destroyed
        // before it.
        Engine scene;
        scene.assets().AddSprite({"two_tone", "", {64, 32}, 32, {0.5f, 0.5f}, false});
        auto b = Open(scene, 1280, 720, atlas);
        ASSERT_TRUE(b);
        AddCamera(scene);
        SpriteRenderer* s = AddSprite(scene, "two_tone", {0, 0}, 0, c.tint);
        s->flipX = c.flipX;
        s->transform().localEulerAngles = {0, 0, c.degrees};
        Picture pic = Shoot(scene, *b);
        ASSERT_TRUE(pic.ok());
        // The probes sit 30 px from the centre at (640, 360): within the half-length of 72 px and
        // also within the half-height of 36 px, so the same four points work for the upright and
        // the turned picture.
        if (c.left.r >= 0) {
            EXPECT_TRUE(Near(pic.At(610, 360), c.left)) << c.what << ": left";
        }
        if (c.right.r >= 0) {
            EXPECT_TRUE(Near(pic.At(670, 360), c.right)) << c.what << ": right";
        }
        if (c.above.r >= 0) {
            EXPECT_TRUE(Near(pic.At(640, 330), c.above)) << c.what << ": above";
        }
        if (c.below.r >= 0) {
            EXPECT_TRUE(Near(pic.At(640, 390), c.below)) << c.what << ": below";
        }
        // The software renderer makes each picture once at its drawn size, not every frame.
        const uint64_t made = b->pictures().made();
        b->Render(scene);
        EXPECT_EQ(b->pictures().made(), made) << c.what;
        b->Detach();
    }
}

// A picture with every kind of pixel: clear, translucent ramps of several colours, and opaque.
std::filesystem::path MakeTranslucentAtlas(const std::filesystem::path& dir) {
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    // A plain software surface without RLE needs no locking, so its pixels can be written
    // directly.
    auto* px = static_cast<Uint32*>(page->pixels);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Alpha is 0 in the first 8 columns and 255 from column 48 on. Between them it climbs
            // by 6 a column: 6 at x = 9, 234 at x = 47.
            const int a = x < 8 ? 0 : x >= 48 ? 255 : (x - 8) * 6;
            // The clear columns have colour too, so a blend that failed to weight colour by alpha
            // would show there. At this size no mask cuts anything: the largest values are r =
            // 252, g = 235 and (x + y) * 2 = 220.
            const int r = (x * 4) & 0xFF, g = (y * 5) & 0xFF, b = 255 - ((x + y) * 2 & 0xFF);
            // The pitch counts bytes and px counts 32-bit pixels, hence the division by 4.
            px[y * page->pitch / 4 + x] = (static_cast<Uint32>(a) << 24) | (static_cast<Uint32>(r) << 16) |
                                          (static_cast<Uint32>(g) << 8) | static_cast<Uint32>(b);
        }
    IMG_SavePNG(page, (dir / "atlas_0.png").string().c_str());
    SDL_FreeSurface(page);
    std::ofstream(dir / "atlas.json")
        << R"({"atlases": ["atlas_0.png"], "sprites": {"ramp": {"atlas": 0, "rect": [0, 0, 64, 48]}}})";
    return dir;
}

// The largest channel difference between two pictures of one size, and how many pixels exceed
// `tolerance`; with `reach` 1 a pixel may match any of its eight neighbours instead.
std::pair<int, int> Compare(const Picture& a, const Picture& b, int tolerance, int reach = 0) {
    int worst = 0, over = 0;
    auto diff = [](Rgb p, Rgb q) {
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    };
    // A border of `reach` pixels is left out so that b.At(x + i, y + j) stays inside the picture.
    // Both pictures must have the same size, as the loop takes its bounds from a alone.
    for (int y = reach; y < a.height() - reach; ++y)
        for (int x = reach; x < a.width() - reach; ++x) {
            // Higher than any real difference, which is at most 255, so the first pixel compared
            // replaces it.
            int d = 1000;
            // Keeps the best match among the pixels around the same place in b: one candidate for
            // reach 0, nine for reach 1. The search goes one way, from a's pixels into b.
            for (int j = -reach; j <= reach; ++j)
                for (int i = -reach; i <= reach; ++i) d = std::min(d, diff(a.At(x, y), b.At(x + i, y + j)));
            worst = std::max(worst, d);
            // A difference equal to the tolerance still passes; only a larger one is counted.
            over += d > tolerance ? 1 : 0;
        }
    return {worst, over};
}

// The software frame's own blitter against SDL's path on the same scene: overlapping translucent
// pictures, tints with alpha, flips, placeholder fills at fractional places, clipping at the bars,
// interface images (plain, part-filled, sliced, flat) and texts, plain and tinted.
TEST_F(Render, BlitterMatchesSdlsOwnDrawing) {
    const auto atlas = MakeTranslucentAtlas(temp.path());
    engine.assets().AddSprite({"ramp", "", {64, 48}, 32, {0.3f, 0.6f}, false});
    // The name isn't in the atlas, so the sprite is drawn as a flat fill in its tint: 50/40 by
    // 30/40 units, or 90 x 54 px.
    engine.assets().AddSprite({"block", "", {50, 30}, 40, {0.5f, 0.5f}, false});  // no picture
    auto b = Open(1280, 800, atlas);
    ASSERT_TRUE(b);
    // If the blitter were off from the start, both shots below would take SDL's path and the
    // comparison would prove nothing.
    ASSERT_TRUE(b->blitter());
    AddCamera();
    struct Place {
        Vec2 at;
        bool flipX, flipY;
        Color tint;
        float scale;
    };
    // Pairs of overlapping pictures: SDL's blends and ours round differently (up to 2 apart a layer,
    // both below the exact value), so deeper stacks of translucency may drift further apart.
    const Place places[] = {
        {{0, 0}, false, false, {1, 1, 1, 1}, 1},
        {{0.37f, 0.21f}, true, false, {1, 1, 1, 1}, 1},
        {{-4, -2}, false, true, {1, 0.5f, 0.2f, 1}, 1.5f},
        {{-3.1f, -1.5f}, true, true, {0.3f, 1, 1, 0.6f}, 1},
        {{4, -2}, false, false, {1, 1, 1, 0.35f}, 2.2f},
        {{8.3f, 4.6f}, false, false, {1, 1, 1, 1}, 1.3f},
        {{-8.6f, -4.7f}, true, false, {0.8f, 0.8f, 1, 0.9f}, 1},
    };
    // Each picture gets the next order, 0 to 6, which fixes the stacking; translucent layers blend
    // to another colour in another order.
    int order = 0;
    for (const Place& p : places) {
        SpriteRenderer* s = AddSprite("ramp", p.at, order++, p.tint);
        s->flipX = p.flipX;
        s->flipY = p.flipY;
        s->transform().localScale = {p.scale, p.scale, 1};
    }
    // Order 5 lays this half-transparent fill over the picture at (4, -2), which has order 4. The
    // opaque block at order 9 comes after all seven pictures.
    AddSprite("block", {4.23f, -1.89f}, 5, {0.2f, 1, 0.4f, 0.5f});
    AddSprite("block", {-1.17f, 0.64f}, 9, {1, 0.2f, 0.4f, 1});

    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto image = [&](float x, float y, float w, float h, const char* sprite, Color color) {
        GameObject* go = engine.CreateObject(std::string("Image") + sprite, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        // With the anchors and the pivot all at the lower left, x and y place the image's lower
        // left corner measured from the canvas's, in canvas pixels.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        auto* img = go->AddComponent<Image>();
        img->sprite.name = sprite;
        img->color = color;
        return img;
    };
    // Most of these places are fractional in output pixels: y = 80.3 becomes 53.5 px at 2/3 px a
    // canvas pixel. Both paths must therefore agree on rounding as well as on blending.
    image(100.5f, 80.3f, 300, 200, "ramp", {1, 1, 1, 1});
    Image* bar = image(350.2f, 150.7f, 400, 120, "ramp", {1, 0.9f, 0.5f, 0.8f});
    bar->fillMethod = FillMethod::Horizontal;
    // The fill ends at canvas x 350.2 + 0.55 * 400 = 570.2, or 380.1 px, so its cut edge doesn't
    // fall on a whole pixel either.
    bar->fillAmount = 0.55f;
    Image* panel = image(900, 300, 500, 260, "ramp", {1, 1, 1, 1});
    panel->type = ImageType::Sliced;
    panel->sliceBorder = 12;
    image(1000.4f, 380.6f, 250, 90, "", {0.1f, 0.2f, 0.9f, 0.45f});
    // One opaque white label and one tinted with alpha. Alpha also picks the place: the two
    // anchored heights are 350.9 apart and each box is 200 high, so the labels don't overlap.
    for (const Color& colour : {Color{1, 1, 1, 1}, Color{1, 0.8f, 0.1f, 0.7f}}) {
        GameObject* go = engine.CreateObject("Label", canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = {colour.a < 1 ? 120.3f : -80.6f, colour.a < 1 ? -200.2f : 150.7f};
        rt->sizeDelta = {900, 200};
        auto* label = go->AddComponent<Text>();
        label->text = "Ștefan 새로운 选择 1,024 m";
        label->fontSize = 70;
        label->color = colour;
    }

    // The same scene is drawn twice by the same back end, and only the blitter switch changes
    // between the shots.
    Picture fast = Shoot(*b);
    b->SetBlitter(false);
    Picture sdl = Shoot(*b);
    ASSERT_TRUE(fast.ok() && sdl.ok());
    // Two blank pictures would match perfectly, so the scene is first shown to have content.
    EXPECT_GT(sdl.DistinctColours(), 50) << "the scene is nearly blank";
    const auto [worst, over] = Compare(fast, sdl, 2);
    EXPECT_EQ(over, 0) << "pixels more than 2 apart in a channel; worst " << worst;
}

// Turned pictures are sampled by our blitter rather than SDL's triangle filler, both nearest pixel:
// where the two place a pixel centre differently on the picture, they pick its neighbour.
TEST_F(Render, BlitterTurnsPicturesAsSdlDoes) {
    const auto atlas = MakeTranslucentAtlas(temp.path());
    engine.assets().AddSprite({"ramp", "", {64, 48}, 32, {0.3f, 0.6f}, false});
    auto b = Open(1280, 720, atlas);
    ASSERT_TRUE(b);
    AddCamera();
    // An exact quarter turn, one just past three quarters (271), and angles in every quadrant.
    const float angles[] = {17, 90, 133, 200, 271, 330};
    for (int i = 0; i < 6; ++i) {
        // Neighbours stand 2.4 units apart, 173 px, while each picture is 1.4 * 144 = 202 px long,
        // so turned pictures can overlap and blend with each other.
        SpriteRenderer* s =
            AddSprite("ramp", {-6.0f + 2.4f * static_cast<float>(i), 0.3f * static_cast<float>(i)}, i,
                      i % 2 ? Color{1, 1, 1, 1} : Color{1, 0.6f, 0.6f, 0.8f});
        // Pictures 1 and 4 are flipped. Picture 1 is untinted and 4 is tinted, so a flip is tested
        // with a turn both ways.
        s->flipX = i % 3 == 1;
        s->transform().localEulerAngles = {0, 0, angles[i]};
        s->transform().localScale = {1.4f, 1.4f, 1};
    }
    Picture fast = Shoot(*b);
    b->SetBlitter(false);
    Picture sdl = Shoot(*b);
    ASSERT_TRUE(fast.ok() && sdl.ok());
    // Reach 1 accepts the neighbour that the other sampler may have picked; the tolerance of 2
    // still allows only for blend rounding.
    const auto [worst, over] = Compare(fast, sdl, 2, 1);
    EXPECT_LE(worst, 8) << "a pixel with no neighbour like it in the other picture";
    // Six pictures of about 28,000 pixels: a few hundred translucent edge pixels blend a neighbour's colour.
    EXPECT_LT(over, 1000) << "pixels with no neighbour within 2 in the other picture";
}

// Radial fills are copied 1:1 by our blitter over the rows the sweep covers, rather than drawn as
// SDL's triangle fan: the two differ only where a pixel centre lies on the sweep's edge. Tinted
// dials keep their tint on both (SDL's fan once dropped it).
TEST_F(Render, BlitterSweepsRadialFillsAsSdlDoes) {
    const auto atlas = MakeTranslucentAtlas(temp.path());
    auto b = Open(1280, 720, atlas);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->blitter());
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    struct Dial {
        int origin;
        bool clockwise;
        float amount;
        Color tint;
    };
    // Covers all four origins, both directions, and amounts from a thin slice to nearly full. At
    // 0.5 the sweep's two edges form one straight line; 0.97 leaves a gap of only 10.8 degrees.
    const Dial dials[] = {{0, true, 0.3f, {1, 1, 1, 1}},           {1, false, 0.55f, {1, 1, 1, 1}},
                          {2, true, 0.83f, {1, 0.5f, 0.3f, 0.7f}}, {3, false, 0.12f, {1, 1, 1, 1}},
                          {2, false, 0.5f, {0.4f, 1, 1, 1}},       {0, false, 0.97f, {1, 1, 1, 1}}};
    for (int i = 0; i < 6; ++i) {
        GameObject* go = engine.CreateObject("Dial", canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        // Four dials in the first row and two in the second. The steps of 300 and 330 exceed the
        // widest dial (250) and the tallest (280), so no dial touches another.
        rt->anchoredPosition = {40.3f + 300.0f * static_cast<float>(i % 4),
                                60.7f + 330.0f * static_cast<float>(i / 4)};
        rt->sizeDelta = {250.0f - 20.0f * static_cast<float>(i), 230.0f + 10.0f * static_cast<float>(i)};
        auto* img = go->AddComponent<Image>();
        img->sprite.name = "ramp";
        img->color = dials[i].tint;
        img->fillMethod = FillMethod::Radial360;
        img->fillOrigin = dials[i].origin;
        img->fillClockwise = dials[i].clockwise;
        img->fillAmount = dials[i].amount;
    }
    Picture fast = Shoot(*b);
    b->SetBlitter(false);
    Picture sdl = Shoot(*b);
    ASSERT_TRUE(fast.ok() && sdl.ok());
    EXPECT_GT(sdl.DistinctColours(), 50) << "the scene is nearly blank";
    const auto [worst, over] = Compare(fast, sdl, 2, 1);
    EXPECT_LE(worst, 8) << "a pixel with no neighbour like it in the other picture";
    // Six sweeps of about 250 edge pixels each: where a centre lies on an edge, one of the two
    // leaves the pixel out.
    EXPECT_LT(over, 500) << "pixels with no neighbour within 2 in the other picture";
}

// The blends taken one, four or eight pixels at a time give the same frame to the last bit: stacked
// translucent pictures plain and tinted, turned ones, flat fills of translucent colours over them,
// at odd widths and places so every run has a ragged end.
TEST_F(Render, EveryPixelPathDrawsTheSameFrame) {
    const auto atlas = MakeTranslucentAtlas(temp.path());
    engine.assets().AddSprite({"ramp", "", {64, 48}, 32, {0.3f, 0.6f}, false});
    engine.assets().AddSprite({"block", "", {50, 30}, 40, {0.5f, 0.5f}, false});  // no picture: a fill
    // A full row of 1277 pixels leaves 1 over when taken in fours and 5 over in eights, so the
    // code for leftover pixels has to run too.
    auto b = Open(1277, 719, atlas);
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->blitter());
    AddCamera();
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i);
        // The three tints are none, translucent and opaque, as each may take a different blend.
        const Color tint = i % 3 == 0   ? Color{1, 1, 1, 1}
                           : i % 3 == 1 ? Color{0.9f, 0.4f, 0.7f, 0.55f}
                                        : Color{0.2f, 1, 0.6f, 1};
        SpriteRenderer* s = AddSprite("ramp", {-8.3f + 1.37f * f, -3.9f + 0.71f * f}, i, tint);
        s->flipX = i % 2 == 1;
        s->transform().localScale = {1.1f + 0.23f * f, 1.1f + 0.19f * f, 1};
        // Turns pictures 3, 7 and 11 by 69, 161 and 253 degrees. They fall on three different
        // tints, so each kind of blend is also run on a turned picture.
        if (i % 4 == 3) s->transform().localEulerAngles = {0, 0, 23.0f * f};
    }
    AddSprite("block", {1.13f, 0.37f}, 20, {0.3f, 0.8f, 0.1f, 0.45f});
    AddSprite("block", {-2.71f, -1.09f}, 21, {1, 0.5f, 0.2f, 0.8f});
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    const Color panels[] = {{0, 0, 0, 0.6f}, {1, 1, 1, 0.13f}, {0.4f, 0.1f, 0.9f, 0.97f}};
    for (int i = 0; i < 3; ++i) {
        GameObject* go = engine.CreateObject("Panel", canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {3.3f + 411.7f * static_cast<float>(i), 7.9f + 97.1f * static_cast<float>(i)};
        rt->sizeDelta = {1101.3f - 300 * static_cast<float>(i), 603.7f};
        go->AddComponent<Image>()->color = panels[i];
    }

    const SoftFrame::PixelPath best = SoftFrame::bestPixelPath();
    std::vector<Picture> shots;
    // Plain comes first because its shot is the reference the others are compared with.
    for (auto path : {SoftFrame::PixelPath::Plain, SoftFrame::PixelPath::Sse2, SoftFrame::PixelPath::Avx2}) {
        // Stops above what this machine supports. The comparison relies on the enum values rising
        // from Plain through Sse2 to Avx2.
        if (static_cast<int>(path) > static_cast<int>(best)) break;
        SoftFrame::SetPixelPath(path);
        shots.push_back(Shoot(*b));
    }
    // The pixel path is a static setting that outlives this test, so the best one is put back for
    // later tests. It comes before the ASSERTs, which could leave the test early.
    SoftFrame::SetPixelPath(best);
    ASSERT_TRUE(shots.front().ok());
    EXPECT_GT(shots.front().DistinctColours(), 200) << "the scene is nearly blank";
    // On a machine where only the plain path is available there is a single shot, and this loop
    // compares nothing.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        ASSERT_TRUE(shots[i].ok());
        // Tolerance 0 and no reach: every pixel must be equal in every channel.
        const auto [worst, over] = Compare(shots[i], shots.front(), 0);
        EXPECT_EQ(over, 0) << "path " << i << " differs from one pixel at a time; worst " << worst;
    }
}

TEST_F(Render, HigherSortingOrderDrawsOnTopAndPivotPlacesThePicture) {
    auto b = Open(1280, 720);
    ASSERT_TRUE(b);
    AddCamera();
    // 100 pixels at 100 per unit make a square of one unit, 72 px a side.
    engine.assets().AddSprite({"square", "", {100, 100}, 100, {0.5f, 0.5f}, false});
    engine.assets().AddSprite({"corner", "", {100, 100}, 100, {0, 0}, false});
    AddSprite("square", {0, 0}, 5, {1, 0, 0, 1});  // made first, drawn last
    AddSprite("square", {0, 0}, 1, {0, 1, 0, 1});
    AddSprite("corner", {-4, 0}, 0,
              {0, 1, 1, 1});  // pivot bottom-left: the square lies up and right of x = -4
    Picture pic = Shoot(*b);
    ASSERT_TRUE(pic.ok());
    EXPECT_TRUE(Near(pic.At(640, 360), kRed));
    // World x = -4 is pixel 640 - 288 = 352, so the square covers 352 to 424 across and 288 to 360
    // down. This probe is its centre, (388, 324).
    EXPECT_TRUE(Near(pic.At(640 - 4 * 72 + 36, 360 - 36), kCyan));
    // The same distance down and left of the pivot must show background.
    EXPECT_FALSE(Near(pic.At(640 - 4 * 72 - 36, 360 + 36), kCyan, 60));
    // A sprite with no picture is still drawn as a flat square, and the log names it.
    EXPECT_TRUE(engine.log().Contains("sdl: sprite square has no picture"));
}

TEST_F(Render, TextsAreRasterisedOnceAndTintedWhenDrawn) {
    auto b = Open(1280, 720);
    ASSERT_TRUE(b);
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = engine.CreateObject("Label", canvas);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = {1200, 300};
    auto* text = go->AddComponent<Text>();
    text->text = "Ștefan 새로운 选择";
    text->fontSize = 120;
    // With no outline, the pixels counted below come from the glyphs' own fill.
    text->outline = false;

    Picture first = Shoot(*b);
    ASSERT_TRUE(first.ok());
    int white = 0;
    // Samples every second pixel of the picture's middle row, 400 in all; the label is centred
    // there.
    for (int x = 240; x < 1040; x += 2) white += Near(first.At(x, 360), {255, 255, 255}, 30) ? 1 : 0;
    EXPECT_GT(white, 20) << "no glyph pixels across the text's middle line";
    EXPECT_EQ(b->textCache().rasterised(), 1u);

    text->color = {1, 0, 0, 1};
    Picture red = Shoot(*b);
    EXPECT_EQ(b->textCache().rasterised(), 1u) << "a colour change must not rasterise again";
    int reds = 0;
    for (int x = 240; x < 1040; x += 2) reds += Near(red.At(x, 360), kRed, 30) ? 1 : 0;
    // A fully covered pixel goes from (255, 255, 255) to (255, 0, 0). If the glyph image is the
    // same and only its tint changed, exactly as many samples pass.
    EXPECT_EQ(reds, white);

    text->text = "other";
    // Drawing a frame is enough to fill the text cache; no screenshot is needed.
    b->Render(engine);
    EXPECT_EQ(b->textCache().rasterised(), 2u);
}

// The box around the pixels near `colour` and how many there are.
struct Found {
    // The box starts inside out, with its low edges above any coordinate and its high edges at -1,
    // so the first hit sets all four. With count 0 the box means nothing, so check count before
    // using it.
    int count = 0, x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    float cx() const { return 0.5f * static_cast<float>(x0 + x1); }
    float cy() const { return 0.5f * static_cast<float>(y0 + y1); }
    // Both edges are inside the box, hence the + 1: x0 = 10 and x1 = 12 are 3 pixels wide.
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};
// Puts every matching pixel into a single box, however far apart the pixels are, so the colour
// must appear in one place only. The tolerance of 40 lets in strongly covered edge pixels of the
// glyphs.
Found FindColour(const Picture& pic, Rgb colour) {
    Found f;
    auto near = [&colour](Rgb p) {
        return std::abs(p.r - colour.r) <= 40 && std::abs(p.g - colour.g) <= 40 &&
               std::abs(p.b - colour.b) <= 40;
    };
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (near(pic.At(x, y))) {
                ++f.count;
                f.x0 = std::min(f.x0, x);
                f.x1 = std::max(f.x1, x);
                f.y0 = std::min(f.y0, y);
                f.y1 = std::max(f.y1, y);
            }
    return f;
}

// A world text sits centred on its object, as high as its size in world units at the camera's
// scale, stretched by its object's scale, and among the sprites by its sorting order.
TEST_F(Render, WorldTextsAreCentredOnTheirObjectAtTheirSizeAndInOrder) {
    auto b = Open(1280, 720);
    ASSERT_TRUE(b);
    Camera* cam = AddCamera();  // 72 px per world unit
    GameObject* go = engine.CreateObject("Sign");
    go->transform.localPosition = {-3, 1, 0};
    auto* text = go->AddComponent<WorldText>();
    text->text = "HHH";
    text->fontSize = 1;
    text->color = {1, 0, 0, 1};
    text->sortingOrder = 2;

    const Found plain = FindColour(Shoot(*b), kRed);
    // Stops here if the text wasn't drawn, since the box checks and ratios below would then use
    // meaningless numbers.
    ASSERT_GT(plain.count, 200);
    // Centred across; the capitals stand a little above the middle of the line (room for descenders).
    EXPECT_NEAR(plain.cx(), 640 - 3 * 72, 4);
    // World y = 1 is row 360 - 72 = 288. The capitals' middle must be above that row, but by no
    // more than 0.3 * 72 = 21.6 px.
    EXPECT_LT(plain.cy(), 360 - 72);
    EXPECT_GT(plain.cy(), 360 - 72 - 0.3f * 72);
    // Capitals are about three quarters of the font size high.
    EXPECT_NEAR(plain.h(), 0.73f * 72, 8);

    go->transform.localScale = {2, 2, 1};
    const Found doubled = FindColour(Shoot(*b), kRed);
    // Compares widths as a ratio, which doesn't depend on the font's own letter widths. The next
    // check shows that the text grows about its centre.
    EXPECT_NEAR(static_cast<float>(doubled.w()) / static_cast<float>(plain.w()), 2, 0.1);
    EXPECT_NEAR(doubled.cx(), plain.cx(), 4);
    go->transform.localScale = {1, 1, 1};

    cam->orthographicSize = 10;  // half the pixels per unit: half the size, half as far from the centre
    const Found far = FindColour(Shoot(*b), kRed);
    EXPECT_NEAR(static_cast<float>(far.w()) / static_cast<float>(plain.w()), 0.5, 0.08);
    // At size 10 the picture is 20 units high, so a unit is 36 px and x = -3 falls at 640 - 108 =
    // 532.
    EXPECT_NEAR(far.cx(), 640 - 1.5f * 72, 4);
    cam->orthographicSize = 5;

    // A sprite of a higher order covers the text; of a lower order it lies under it.
    engine.assets().AddSprite({"square", "", {400, 200}, 100, {0.5f, 0.5f}, false});
    // 4 x 2 units centred on the text: 288 x 144 px over rows 216 to 360, enough to hide all of
    // it.
    SpriteRenderer* over = AddSprite("square", {-3, 1}, 3, {0, 1, 0, 1});
    EXPECT_EQ(FindColour(Shoot(*b), kRed).count, 0);
    over->sortingOrder = 1;
    const Picture under = Shoot(*b);
    // The counts can be equal although the background changed. An edge pixel of coverage a matches
    // red while 255 * (1 - a) is at most 40, whether it loses red over the dark blue or takes on
    // green over the sprite.
    EXPECT_EQ(FindColour(under, kRed).count, plain.count);
    // Row 348 is 60 px below the text's centre line: under the letters, but still above the
    // sprite's lower edge at 360.
    EXPECT_TRUE(Near(under.At(640 - 3 * 72, 360 - 72 + 60), kGreen)) << "the sprite shows below the text";

    // The component is switched off while its object stays, and that alone must stop the drawing.
    text->SetEnabled(false);
    EXPECT_EQ(FindColour(Shoot(*b), kRed).count, 0);
}

TEST_F(Render, ScreenFollowsThePictureNotTheWindow) {
    auto b = Open(1280, 800);
    ASSERT_TRUE(b);
    // The reference must be to the very object registered as the service, not a stand-alone
    // default.
    EXPECT_EQ(&Screen::Of(engine), engine.service<Screen>());
    // Of the 800 output rows, 80 are bars, so the screen that game code sees is 720 high.
    EXPECT_EQ(Screen::Of(engine).width, 1280);
    EXPECT_EQ(Screen::Of(engine).height, 720);
    b->Detach();
    // After Detach the engine must hold no pointer to the back end's services, since it may
    // outlive the back end.
    EXPECT_EQ(engine.service<Screen>(), nullptr);
    EXPECT_EQ(engine.service<AudioSystem>(), nullptr);
}

TEST(SdlBackendCreate, WithoutADisplayAWindowIsRefusedWithTheReason) {
    // The program then plays headless; an invisible window would leave the player nothing to see.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(v);
    BackendOptions o;
    o.audio = false;
    std::string error;
    EXPECT_EQ(SdlBackend::Create(o, &error), nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
}

// Keeps each pause call's argument in order, so a test can check both how many calls came and
// which came first.
class PauseProbe : public Component {
    QV_COMPONENT(PauseProbe)
  public:
    std::vector<bool> calls;
    static void Describe(TypeBuilder<PauseProbe>&) {}
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};
QV_DEFINE_FIELDS(PauseProbe);

TEST_F(Render, EventsBecomePointerInputThroughTheLetterbox) {
    auto b = Open(1280, 800);
    ASSERT_TRUE(b);
    auto* probe = engine.CreateObject("Probe")->AddComponent<PauseProbe>();
    // Takes the event by value; SDL_PushEvent copies it into the queue, so the caller can reuse
    // its own variable at once.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 640;
    e.button.y = 400;  // the picture's centre
    e.button.windowID = SDL_GetWindowID(b->window());
    push(e);
    // PumpEvents must come before Step: it takes the events off SDL's queue, and the step then
    // makes them the input of that frame.
    b->PumpEvents(engine);
    engine.Step(1.0f / 60);
    ASSERT_EQ(engine.input().pointerEvents.size(), 1u);
    EXPECT_TRUE(engine.input().pointerEvents[0].down);
    // Output (640, 400) becomes 640 * 1.5 = 960 across and (760 - 400) * 1.5 = 540 up.
    EXPECT_NEAR(engine.input().pointerEvents[0].screen.x, 960, 1);
    EXPECT_NEAR(engine.input().pointerEvents[0].screen.y, 540, 1);
    EXPECT_TRUE(engine.input().pointerHeld);

    // The mouse lets go but the space bar still holds; a press in the bottom bar falls below 0.
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    // Marks a fresh press and not the keyboard's auto-repeat.
    e.key.repeat = 0;
    push(e);
    // SDL_Event is a union, so it is cleared before use as another kind of event; otherwise bytes
    // of the key press could be read as button fields.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 0;
    e.button.y = 790;
    push(e);
    b->PumpEvents(engine);
    engine.Step(1.0f / 60);
    // Only the release is listed: the press of the earlier frame is gone, and the space bar adds
    // no event of its own while the pointer is already held.
    ASSERT_EQ(engine.input().pointerEvents.size(), 1u);
    EXPECT_FALSE(engine.input().pointerEvents[0].down);
    // Row 790 is 30 px below the picture's edge at 760, which gives (760 - 790) * 1.5 = -45.
    // Positions in the bars are passed on, not clamped or dropped.
    EXPECT_LT(engine.input().pointerEvents[0].screen.y, 0);
    EXPECT_TRUE(engine.input().pointerHeld);

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    b->PumpEvents(engine);
    engine.Step(1.0f / 60);
    EXPECT_TRUE(engine.input().escapeDown);

    // Losing focus pauses once and lets go of what was held; coming back resumes.
    for (Uint8 w : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w;
        e.window.windowID = SDL_GetWindowID(b->window());
        push(e);
    }
    b->PumpEvents(engine);
    // Checked before the step, so the pause calls must be made while the events are pumped.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
    engine.Step(1.0f / 60);
    // No key-up was ever sent for the space bar; only the loss of focus can have let go of it.
    EXPECT_FALSE(engine.input().pointerHeld);

    EXPECT_FALSE(b->quitRequested());
    e = {};
    e.type = SDL_QUIT;
    push(e);
    b->PumpEvents(engine);
    EXPECT_TRUE(b->quitRequested());
}

TEST_F(Render, KeysAndGamepadEventsBecomeNamedKeys) {
    auto b = Open(1280, 800);
    ASSERT_TRUE(b);
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    // One pump and one step make one frame, the span for which KeyDown stays true after a press.
    auto frame = [&] {
        b->PumpEvents(engine);
        engine.Step(1.0f / 60);
    };
    auto key = [&](SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        push(e);
    };
    auto button = [&](Uint8 which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = which;
        push(e);
    };
    auto axis = [&](Uint8 which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = value;
        push(e);
    };
    // A reference to the engine's live state, so each check after frame() reads that frame's
    // values.
    const InputState& in = engine.input();

    struct KeyCase {
        SDL_Keycode sym;
        InputKey key;
    };
    // Several physical keys may share one name: both Enter keys give Enter, and the right Shift
    // key gives Shift.
    for (KeyCase c : {KeyCase{SDLK_UP, InputKey::Up}, KeyCase{SDLK_RIGHT, InputKey::Right},
                      KeyCase{SDLK_RETURN, InputKey::Enter}, KeyCase{SDLK_KP_ENTER, InputKey::Enter},
                      KeyCase{SDLK_p, InputKey::P}, KeyCase{SDLK_RSHIFT, InputKey::Shift}}) {
        key(c.sym, true);
        frame();
        EXPECT_TRUE(in.KeyDown(c.key) && in.KeyHeld(c.key)) << InputKeyName(c.key);
        // Each case releases its key again, so nothing is still held when the next one starts,
        // even where two share a name.
        key(c.sym, false);
        frame();
        EXPECT_FALSE(in.KeyHeld(c.key)) << InputKeyName(c.key);
    }

    struct PadCase {
        Uint8 button;
        InputKey key;
    };
    for (PadCase c :
         {PadCase{SDL_CONTROLLER_BUTTON_A, InputKey::PadA}, PadCase{SDL_CONTROLLER_BUTTON_B, InputKey::PadB},
          PadCase{SDL_CONTROLLER_BUTTON_X, InputKey::PadX},
          PadCase{SDL_CONTROLLER_BUTTON_START, InputKey::PadStart},
          PadCase{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, InputKey::PadLeftShoulder},
          PadCase{SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputKey::PadDown}}) {
        button(c.button, true);
        frame();
        EXPECT_TRUE(in.KeyDown(c.key)) << InputKeyName(c.key);
        button(c.button, false);
        frame();
        EXPECT_FALSE(in.KeyHeld(c.key)) << InputKeyName(c.key);
    }
    button(SDL_CONTROLLER_BUTTON_START, true);
    frame();
    EXPECT_TRUE(in.escapeDown) << "Start is the back key";
    // Only queued here; the next frame() handles it together with the stick's move.
    button(SDL_CONTROLLER_BUTTON_START, false);

    // The stick and the D-pad share a direction: it is held while either holds it.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // up
    frame();
    EXPECT_TRUE(in.KeyDown(InputKey::PadUp));
    // The D-pad joins while the stick already holds the direction, so the press must not count as
    // a new one.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    axis(SDL_CONTROLLER_AXIS_LEFTY, -15000);  // under the press mark, over the release mark
    frame();
    EXPECT_TRUE(in.KeyHeld(InputKey::PadUp));
    EXPECT_FALSE(in.KeyDown(InputKey::PadUp)) << "no second press";
    // The stick is back at rest, but the direction has a second holder. It ends only when the
    // D-pad lets go as well.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    frame();
    EXPECT_TRUE(in.KeyHeld(InputKey::PadUp)) << "the D-pad still holds it";
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    frame();
    EXPECT_FALSE(in.KeyHeld(InputKey::PadUp));

    // A trigger reports an axis value, not a button, so it has to pass a press mark before it
    // counts.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000);
    frame();
    EXPECT_TRUE(in.ActionDown(InputAction::Puff)) << "a trigger puffs";

    // Losing the window's focus lets go of every key and button held.
    button(SDL_CONTROLLER_BUTTON_A, true);
    key(SDLK_LEFT, true);
    frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = SDL_GetWindowID(b->window());
    push(e);
    frame();
    // No release was sent for A, Left or the trigger, so the focus event alone must have cleared
    // them.
    EXPECT_TRUE(in.keysHeld.none());
}

TEST(SdlAudioDevice, SourcesPlayAndStopThroughTheMixer) {
    // SDL's dummy driver takes sound without a device. The hint has to be set before SdlAudio
    // opens the audio.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlAudio audio(std::filesystem::path(QV_SOURCE_DATA_DIR) / "sounds.json", true);
    ASSERT_TRUE(audio.deviceOpen());
    ASSERT_NE(audio.bank(), nullptr);
    EXPECT_GT(audio.durations().Of("mainBGM"), 1.0f);
    Engine engine;
    engine.SetService<AudioSystem>(&audio);
    auto* src = engine.CreateObject("Music")->AddComponent<AudioSource>();
    src->clip.name = "mainBGM";
    src->loop = true;
    src->Play();
    EXPECT_EQ(audio.playingCount(), 1);
    // A one-shot gets a channel of its own beside the looping clip, so the count rises to 2.
    src->PlayOneShot(SoundRef{"clickClip"}, 0.5f);
    EXPECT_EQ(audio.playingCount(), 2);
    // Ends the source's own clip and leaves its one-shots playing.
    src->Stop();
    EXPECT_EQ(audio.playingCount(), 1) << "the one-shot plays to its end";
    src->PlayOneShot(SoundRef{"noSuchClip"});
    // The three records are mainBGM, clickClip and the unknown name, though only two of them were
    // ever heard.
    EXPECT_EQ(audio.records().size(), 3u) << "every play is recorded, heard or not";
    engine.SetService<AudioSystem>(nullptr);
}

// "clip:v" sounds variant v, the plain name variant 0: the chunk playing holds that variant's samples.
TEST(SdlAudioDevice, NamedVariantsPlayTheirOwnSamples) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlAudio audio(std::filesystem::path(QV_SOURCE_DATA_DIR) / "sounds.json", true);
    ASSERT_TRUE(audio.deviceOpen());
    SoundBank& bank = *audio.bank();
    ASSERT_EQ(bank.VariantCount("startClip"), 3);
    Engine engine;
    engine.SetService<AudioSystem>(&audio);
    auto* src = engine.CreateObject("Sfx")->AddComponent<AudioSource>();
    // Mix_AllocateChannels(-1) changes nothing and returns the number of channels. If several are
    // playing, the last one wins, so callers silence the rest first.
    auto playingChunk = [] {
        Mix_Chunk* found = nullptr;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) found = Mix_GetChunk(ch);
        return found;
    };
    const std::pair<std::string, int> cases[] = {{"startClip", 0}, {"startClip:1", 1}, {"startClip:2", 2}};
    for (const auto& [name, variant] : cases) {
        SCOPED_TRACE(name);
        // Stops the previous case's sound, so that the one chunk found below belongs to this case.
        Mix_HaltChannel(-1);
        src->PlayOneShot(SoundRef{name});
        Mix_Chunk* chunk = playingChunk();
        ASSERT_NE(chunk, nullptr);
        const std::vector<float>& mono = bank.Samples("startClip", variant);
        // The bank's samples are mono floats and the chunk is 16-bit stereo: 2 channels of 2
        // bytes, so 1,000 samples make 4,000 bytes.
        ASSERT_EQ(chunk->alen, mono.size() * 2 * sizeof(Sint16));
        const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
        // Every 997th sample is enough to tell the variants apart without a check for each one.
        // Index 2 * i is the left channel of the interleaved pairs. A value of 0.5 gives 16383.5,
        // which lround takes to 16384.
        for (std::size_t i = 0; i < mono.size(); i += 997)
            ASSERT_EQ(pcm[2 * i],
                      static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f)))
                << "sample " << i;
    }
    // Nothing may still be playing a chunk when the audio object goes away at the end of the test.
    Mix_HaltChannel(-1);
    engine.SetService<AudioSystem>(nullptr);
}

// Music made ahead on a helper thread: a play asked for before it is ready starts when it is, with
// the samples the bank renders itself; a stop before then cancels the play.
TEST(SdlAudioDevice, MusicMadeAheadStartsWhenReadyWithTheSameSamples) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SdlAudio audio(std::filesystem::path(QV_SOURCE_DATA_DIR) / "sounds.json", true);
    ASSERT_TRUE(audio.deviceOpen());
    Engine engine;
    engine.SetService<AudioSystem>(&audio);
    auto* src = engine.CreateObject("Music")->AddComponent<AudioSource>();
    src->clip.name = "mainBGM";
    src->loop = true;
    // Waits at most 2000 * 5 ms = 10 seconds, so a render that never ends fails the test instead
    // of hanging it. The last Poll gives a play still waiting its chance to start, which the check
    // for 0 needs.
    auto pollUntilRendered = [&] {
        for (int i = 0; i < 2000 && audio.rendering(); ++i) {
            SDL_Delay(5);
            audio.Poll();
        }
        audio.Poll();
    };

    audio.PrepareAhead("mainBGM");
    src->Play();
    // The stop comes right after the play, normally while the samples are still being made. If
    // they are ready already, it ends the sound itself, and the count is 0 either way.
    src->Stop();
    pollUntilRendered();
    EXPECT_FALSE(audio.rendering());
    EXPECT_EQ(audio.playingCount(), 0) << "stopped before its samples were ready";

    Mix_HaltChannel(-1);
    // A new SdlAudio has to make the music again; the first one already has it and would have
    // nothing to wait for.
    SdlAudio later(std::filesystem::path(QV_SOURCE_DATA_DIR) / "sounds.json", true);
    engine.SetService<AudioSystem>(&later);
    auto* music = engine.CreateObject("Music2")->AddComponent<AudioSource>();
    music->clip.name = "mainBGM";
    music->loop = true;
    later.PrepareAhead("mainBGM");
    music->Play();
    // The helper thread may already be done, so silence is required only while it is still at
    // work.
    if (later.rendering()) {
        EXPECT_EQ(later.playingCount(), 0) << "the play waits for its samples";
    }
    // Poll starts the waiting play once the samples are there, so this waits for a playing channel
    // and not just for the end of the render. It gives up after about 10 seconds.
    for (int i = 0; i < 2000 && later.playingCount() == 0; ++i) {
        SDL_Delay(5);
        later.Poll();
    }
    ASSERT_EQ(later.playingCount(), 1);
    Mix_Chunk* chunk = nullptr;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) chunk = Mix_GetChunk(ch);
    ASSERT_NE(chunk, nullptr);
    // A separate bank makes the reference samples on this thread. Its rate of 44100 must match the
    // one the chunk was made at, or the lengths checked below would differ.
    SoundBank bank(std::filesystem::path(QV_SOURCE_DATA_DIR) / "sounds.json", 44100);
    const std::vector<float>& mono = bank.Samples("mainBGM");
    ASSERT_EQ(chunk->alen, mono.size() * 2 * sizeof(Sint16));
    const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
    for (std::size_t i = 0; i < mono.size(); i += 997)
        ASSERT_EQ(pcm[2 * i], static_cast<Sint16>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f)))
            << "sample " << i;
    Mix_HaltChannel(-1);
    // The second audio object was declared after the engine and is destroyed before it, so the
    // engine must let go of the pointer here.
    engine.SetService<AudioSystem>(nullptr);
}

}  // namespace
}  // namespace qv
