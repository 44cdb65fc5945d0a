// Where the back end draws things, without a window: the letterbox bars, window input through the
// letterbox, world quads through the camera, and the interface's images and texts.
#include "platform/sdl/DrawGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

::testing::AssertionResult Near(Vec2 got, Vec2 want, float tolerance = 1e-3f) {
    if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y << ")";
}

long long Area(PixelRect r) { return static_cast<long long>(r.w) * r.h; }
bool Overlap(PixelRect a, PixelRect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The picture and its bars cover every output pixel exactly once, with the bars on the sides the
// window's shape calls for and the picture 16:9 to within a pixel.
TEST(DrawGeometry, PictureAndBarsTileTheOutput) {
    struct Case {
        int w, h;
        bool barsAboveBelow, barsLeftRight;
    };
    for (const Case& c :
         {Case{1920, 1080, false, false}, Case{1280, 1024, true, false}, Case{2560, 1080, false, true},
          Case{1366, 768, false, false}, Case{333, 1001, true, false}, Case{1001, 333, false, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Letterbox box(c.w, c.h);
        const PixelRect picture = PictureRect(box);
        const auto bars = BarRects(picture, c.w, c.h);
        long long covered = Area(picture);
        for (const PixelRect& bar : bars) {
            EXPECT_GE(bar.w, 0);
            EXPECT_GE(bar.h, 0);
            EXPECT_FALSE(Overlap(bar, picture));
            covered += Area(bar);
        }
        for (std::size_t i = 0; i < bars.size(); ++i)
            for (std::size_t j = i + 1; j < bars.size(); ++j) EXPECT_FALSE(Overlap(bars[i], bars[j]));
        EXPECT_EQ(covered, static_cast<long long>(c.w) * c.h);
        EXPECT_EQ(Area(bars[0]) + Area(bars[1]) > 0, c.barsAboveBelow);
        EXPECT_EQ(Area(bars[2]) + Area(bars[3]) > 0, c.barsLeftRight);
        // The bars on opposite sides differ by at most one pixel: the picture is centred.
        EXPECT_LE(std::abs(bars[0].h - bars[1].h), 1);
        EXPECT_LE(std::abs(bars[2].w - bars[3].w), 1);
        EXPECT_NEAR(static_cast<float>(picture.w) / static_cast<float>(picture.h), 16.0f / 9.0f,
                    2.0f / static_cast<float>(picture.h));
    }
}

// On a high-density screen the output has more pixels than the window: a window point still lands on
// the same canvas point, and a point on a bar falls outside the canvas.
TEST(DrawGeometry, WindowPointsMapToTheCanvasThroughTheOutputScale) {
    const Letterbox dense(2560, 1440);  // a 1280x720 window at twice the pixels
    EXPECT_TRUE(Near(WindowToCanvas(dense, {0, 0}, 1280, 720), {0, 1080}));
    EXPECT_TRUE(Near(WindowToCanvas(dense, {1280, 720}, 1280, 720), {1920, 0}));
    EXPECT_TRUE(Near(WindowToCanvas(dense, {640, 360}, 1280, 720), {960, 540}));

    const Letterbox tall(800, 800);  // picture 800x450, bars of 175 above and below
    EXPECT_TRUE(Near(WindowToCanvas(tall, {400, 400}, 800, 800), {960, 540}));
    EXPECT_GT(WindowToCanvas(tall, {400, 100}, 800, 800).y, 1080);
    EXPECT_LT(WindowToCanvas(tall, {400, 700}, 800, 800).y, 0);
    // A window size of zero (minimised) divides by nothing.
    const Vec2 p = WindowToCanvas(tall, {400, 400}, 0, 0);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(DrawGeometry, TheCameraCentresItsEyeAndScalesByItsSize) {
    const WorldView view(Rect{100, 50, 1600, 900}, 4.5f, {10, 2});
    EXPECT_FLOAT_EQ(view.k, 100);  // 900 pixels over 9 world units
    EXPECT_TRUE(Near(view.ToScreen({10, 2}), {900, 500}));
    EXPECT_TRUE(Near(view.ToScreen({11, 3}), {1000, 400}));  // world y up, screen y down
    EXPECT_TRUE(Near(view.ToScreen({2, -2.5f}), {100, 950}));
    // Half the view is 8 x 4.5 units; things reaching into it by their radius are drawn.
    EXPECT_TRUE(view.Visible({18, 2}, 0));
    EXPECT_FALSE(view.Visible({18.5f, 2}, 0.4f));
    EXPECT_TRUE(view.Visible({18.5f, 2}, 0.6f));
    EXPECT_FALSE(view.Visible({10, -3}, 0.4f));
}

TEST(DrawGeometry, AQuadPutsItsPivotOnItsPointAndFlipsMirrorThePivot) {
    struct Case {
        Vec2 pivot;
        bool flipX, flipY;
        ScreenRect dst;
        Vec2 centre;
    };
    const Vec2 at{100, 200}, size{40, 20};
    for (const Case& c : {Case{{0.5f, 0.5f}, false, false, {80, 190, 40, 20}, {20, 10}},
                          Case{{0.5f, 0}, false, false, {80, 180, 40, 20}, {20, 20}},  // feet on the point
                          Case{{0.25f, 1}, false, false, {90, 200, 40, 20}, {10, 0}},
                          Case{{0.25f, 1}, true, false, {70, 200, 40, 20}, {30, 0}},
                          Case{{0.25f, 1}, false, true, {90, 180, 40, 20}, {10, 20}},
                          Case{{0.25f, 0.2f}, true, true, {70, 196, 40, 20}, {30, 4}}}) {
        const QuadPlacement q = PlaceQuad(at, size, c.pivot, c.flipX, c.flipY);
        EXPECT_TRUE(Near({q.dst.x, q.dst.y}, {c.dst.x, c.dst.y}));
        EXPECT_TRUE(Near({q.dst.w, q.dst.h}, {c.dst.w, c.dst.h}));
        EXPECT_TRUE(Near(q.centre, c.centre));
        // The pivot lands on the point whatever the flips.
        EXPECT_TRUE(Near({q.dst.x + q.centre.x, q.dst.y + q.centre.y}, at));
    }
    EXPECT_EQ(RoundedQuad({10.4f, 10.6f, 5, 5}, 7, 8), (PixelRect{10, 11, 7, 8}));
}

TEST(DrawGeometry, TurnedQuadsTurnClockwiseAboutTheirPivot) {
    const Vec2 at{100, 100}, size{40, 20}, centre{20, 10};
    const auto still = TurnedCorners(at, size, centre, 0);
    EXPECT_TRUE(Near(still[0], {80, 90}));
    EXPECT_TRUE(Near(still[1], {120, 90}));
    EXPECT_TRUE(Near(still[2], {120, 110}));
    EXPECT_TRUE(Near(still[3], {80, 110}));
    // A quarter turn clockwise on screen: the top-left corner goes to the top-right of the pivot.
    const auto turned = TurnedCorners(at, size, centre, 90);
    EXPECT_TRUE(Near(turned[0], {110, 80}));
    EXPECT_TRUE(Near(turned[1], {110, 120}));
    EXPECT_TRUE(Near(turned[2], {90, 120}));
    EXPECT_TRUE(Near(turned[3], {90, 80}));
    // Turning about a corner keeps that corner in place.
    const auto aboutCorner = TurnedCorners({0, 0}, size, {0, 0}, 37);
    EXPECT_TRUE(Near(aboutCorner[0], {0, 0}));
}

TEST(DrawGeometry, PreservedAspectIsCentredInItsBox) {
    // A tall picture in a wide box: full height, centred across.
    const Rect tall = PreserveAspect({0, 0, 200, 100}, 0.5f);
    EXPECT_EQ(tall, (Rect{75, 0, 50, 100}));
    // A wide picture in a tall box: full width, centred up and down.
    const Rect wide = PreserveAspect({10, 20, 100, 200}, 2);
    EXPECT_EQ(wide, (Rect{10, 95, 100, 50}));
    // The same aspect fills the box.
    EXPECT_EQ(PreserveAspect({1, 2, 200, 100}, 2), (Rect{1, 2, 200, 100}));
}

// Canvas rectangles have y up, picture rectangles y down: a fill from the bottom keeps the bottom of
// both, the picture's rows at its larger y.
TEST(DrawGeometry, FillsCutTheImageAndItsPictureAlike) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        Rect rect;
        ScreenRect src;
    };
    const Rect r{100, 200, 80, 40};
    const ScreenRect src{10, 20, 40, 20};
    for (const Case& c : {
             Case{"from the left", FillMethod::Horizontal, 0, 0.25f, {100, 200, 20, 40}, {10, 20, 10, 20}},
             Case{"from the right", FillMethod::Horizontal, 1, 0.25f, {160, 200, 20, 40}, {40, 20, 10, 20}},
             Case{"from the bottom", FillMethod::Vertical, 0, 0.25f, {100, 200, 80, 10}, {10, 35, 40, 5}},
             Case{"from the top", FillMethod::Vertical, 1, 0.25f, {100, 230, 80, 10}, {10, 20, 40, 5}},
             Case{"full", FillMethod::Horizontal, 0, 1, r, src},
             Case{"radial is swept, not cut", FillMethod::Radial360, 0, 0.5f, r, src},
             Case{"no fill", FillMethod::None, 0, 0.5f, r, src},
         }) {
        SCOPED_TRACE(c.name);
        const FillCut cut = CutFill(r, src, c.method, c.origin, c.amount);
        EXPECT_EQ(cut.rect, c.rect);
        EXPECT_EQ(cut.src, c.src);
    }
}

TEST(DrawGeometry, NineSlicesKeepTheirCornersAndTileTheirBox) {
    const ScreenRect src{0, 0, 30, 30}, dst{5, 7, 100, 50};
    const SlicePatches p = NineSlice(src, dst, 10, {20, 15});
    ASSERT_EQ(p.count, 9);
    float area = 0;
    for (int i = 0; i < p.count; ++i)
        area += p.patch[static_cast<std::size_t>(i)].dst.w * p.patch[static_cast<std::size_t>(i)].dst.h;
    EXPECT_FLOAT_EQ(area, dst.w * dst.h);
    // Corners at their size, the middle stretched over the rest.
    EXPECT_EQ(p.patch[0].src, (PixelRect{0, 0, 10, 10}));
    EXPECT_EQ(p.patch[0].dst, (ScreenRect{5, 7, 20, 15}));
    EXPECT_EQ(p.patch[4].src, (PixelRect{10, 10, 10, 10}));
    EXPECT_EQ(p.patch[4].dst, (ScreenRect{25, 22, 60, 20}));
    EXPECT_EQ(p.patch[8].src, (PixelRect{20, 20, 10, 10}));
    EXPECT_EQ(p.patch[8].dst, (ScreenRect{85, 42, 20, 15}));

    // Borders wider than half the box meet in the middle: the edges and middle vanish, the corners
    // share the box.
    const SlicePatches small = NineSlice(src, {0, 0, 30, 20}, 10, {40, 40});
    ASSERT_EQ(small.count, 4);
    for (int i = 0; i < small.count; ++i)
        EXPECT_EQ(
            small.patch[static_cast<std::size_t>(i)].dst.w * small.patch[static_cast<std::size_t>(i)].dst.h,
            15.0f * 10.0f);
    // A border larger than half the picture is held to half of it.
    const SlicePatches thin = NineSlice({0, 0, 8, 30}, dst, 10, {20, 15});
    EXPECT_EQ(thin.patch[0].src, (PixelRect{0, 0, 4, 4}));

    // The border in output pixels follows the canvas scale, the press and the element's own scale.
    EXPECT_TRUE(Near(SliceBorderPixels(10, 2, 0.5f, 0.9f, {-1, 2}), {9, 18}));
}

TEST(DrawGeometry, RadialFillsSweepFromTheirOriginPastTheCorners) {
    struct Case {
        const char* name;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Vec2> border;  // the fan's points after the centre, output pixels
    };
    const OutputCorners box{{0, 0}, {100, 100}};  // output y down: the bottom is at y 100
    for (const Case& c : {
             Case{"quarter clockwise from the bottom", 0, true, 0.25f, {{50, 100}, {0, 100}, {0, 50}}},
             Case{
                 "half anticlockwise from the right", 1, false, 0.5f, {{100, 50}, {100, 0}, {0, 0}, {0, 50}}},
             Case{"an eighth clockwise from the top", 2, true, 0.125f, {{50, 0}, {100, 0}}},
             Case{"three quarters clockwise from the left",
                  3,
                  true,
                  0.75f,
                  {{0, 50}, {0, 0}, {100, 0}, {100, 100}, {50, 100}}},
             Case{"an origin out of range is held to the left",
                  9,
                  false,
                  0.25f,
                  {{0, 50}, {0, 100}, {50, 100}}},
         }) {
        SCOPED_TRACE(c.name);
        const Fan fan = RadialFan(box, {0, 0, 10, 10}, 10, 10, c.origin, c.clockwise, c.amount);
        ASSERT_EQ(fan.vertices.size(), c.border.size() + 1);
        EXPECT_TRUE(Near(fan.vertices[0].position, {50, 50}));
        EXPECT_TRUE(Near(fan.vertices[0].texCoord, {0.5f, 0.5f}));
        for (std::size_t i = 0; i < c.border.size(); ++i) {
            EXPECT_TRUE(Near(fan.vertices[i + 1].position, c.border[i])) << "point " << i;
            // The picture's texture follows the position: output pixel / 100 on a 10-pixel picture.
            EXPECT_TRUE(Near(fan.vertices[i + 1].texCoord, c.border[i] * 0.01f)) << "point " << i;
        }
        ASSERT_EQ(fan.indices.size(), (c.border.size() - 1) * 3);
        for (std::size_t t = 0; t + 2 < fan.indices.size(); t += 3) {
            EXPECT_EQ(fan.indices[t], 0);
            EXPECT_EQ(fan.indices[t + 2], fan.indices[t + 1] + 1);
        }
    }
    // The texture coordinates map onto the picture's part of its page.
    const Fan onPage = RadialFan(box, {20, 40, 10, 10}, 100, 200, 0, true, 0.25f);
    EXPECT_TRUE(Near(onPage.vertices[0].texCoord, {0.25f, 0.225f}));
    EXPECT_TRUE(Near(onPage.vertices[2].texCoord, {0.2f, 0.25f}));  // the bottom-left corner
}

// The blitter's rows of a radial fill hold exactly the pixels whose centres lie in the sweep, found
// here by each centre's angle from the origin side, for every origin and direction, fills under and
// over a half turn, square and flat pictures of odd and even sizes.
TEST(DrawGeometry, SweptColumnsHoldThePixelsInsideTheSweep) {
    struct Size {
        int w, h;
    };
    int checked = 0;
    for (const Size size : {Size{10, 10}, Size{17, 9}, Size{31, 64}})
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {false, true})
                for (float amount : {0.03f, 0.25f, 0.4f, 0.5f, 0.61f, 0.75f, 0.97f}) {
                    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " origin " +
                                 std::to_string(origin) + (clockwise ? " clockwise " : " anticlockwise ") +
                                 std::to_string(amount));
                    const double start =
                        std::array<double, 4>{-90, 0, 90, 180}[static_cast<std::size_t>(origin)];
                    for (int y = 0; y < size.h; ++y) {
                        const ColumnRuns runs = SweptColumns(size.w, size.h, y, origin, clockwise, amount);
                        ASSERT_LE(runs.count, 2);
                        for (int x = 0; x < size.w; ++x) {
                            const double u = 2 * (x + 0.5) / size.w - 1, v = 1 - 2 * (y + 0.5) / size.h;
                            // How far the centre lies past the origin side, in the sweep's direction.
                            double turn = std::atan2(v, u) * 180 / M_PI - start;
                            if (clockwise) turn = -turn;
                            turn = std::fmod(turn + 720, 360);
                            const double edge = std::min(std::fabs(turn), std::fabs(turn - 360 * amount));
                            // On the boundary, or the centre itself, on every side.
                            if (edge < 1e-6 || 360 - turn < 1e-6 || (u == 0 && v == 0)) continue;
                            bool inRuns = false;
                            for (int i = 0; i < runs.count; ++i)
                                inRuns = inRuns || (x >= runs.x0[static_cast<std::size_t>(i)] &&
                                                    x < runs.x1[static_cast<std::size_t>(i)]);
                            EXPECT_EQ(inRuns, turn < 360 * amount) << "pixel " << x << ", " << y;
                            ++checked;
                        }
                    }
                }
    EXPECT_GT(checked, 20000);
    // Empty and whole fills.
    EXPECT_EQ(SweptColumns(10, 10, 3, 0, true, 0).count, 0);
    const ColumnRuns whole = SweptColumns(10, 10, 3, 0, true, 1);
    ASSERT_EQ(whole.count, 1);
    EXPECT_EQ(whole.x0[0], 0);
    EXPECT_EQ(whole.x1[0], 10);
}

TEST(DrawGeometry, TextsSitInTheirBoxByAlignmentWithTheOutlineOverTheEdge) {
    const OutputCorners box{{100, 200}, {300, 260}};
    struct Case {
        int column, row;
        Vec2 at;
    };
    // A 50x20 picture with an outline of 2 x 3 pixels: the letters, not the outline, touch the edges.
    for (const Case& c : {Case{0, 0, {98, 197}}, Case{1, 0, {175, 197}}, Case{2, 0, {252, 197}},
                          Case{0, 1, {98, 220}}, Case{1, 1, {175, 220}}, Case{2, 2, {252, 243}}}) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_TRUE(Near(PlaceText(box, 50, 20, 2, 3, c.column, c.row), c.at));
    }
}

TEST(DrawGeometry, PressesShrinkASubtreeAboutItsPivot) {
    const PressMap none;
    const PressMap pressed = none.Around({100, 50}, 0.5f);
    EXPECT_TRUE(Near(pressed({100, 50}), {100, 50}));
    EXPECT_TRUE(Near(pressed({200, 50}), {150, 50}));
    EXPECT_EQ(pressed(Rect{0, 0, 100, 100}), (Rect{50, 25, 50, 50}));
    // A pressed button inside a pressed button: both shrink, each about its own pivot.
    const PressMap nested = pressed.Around({120, 50}, 0.5f);
    EXPECT_TRUE(Near(nested({120, 50}), pressed({120, 50})));
    EXPECT_FLOAT_EQ(nested.scale, 0.25f);
}

TEST(DrawGeometry, FillsTakeWholePixelsTruncatedAndAtLeastOne) {
    EXPECT_EQ(FillPixels({10.9f, 20.2f, 30.7f, 0.4f}), (PixelRect{10, 20, 30, 1}));
    EXPECT_EQ(SourcePixels({10.5f, 20.4f, 0.2f, 3.6f}), (PixelRect{11, 20, 1, 4}));
}

}  // namespace
}  // namespace qv
