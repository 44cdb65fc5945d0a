#pragma once
// Where the back end draws things, in output pixels (origin top-left, y down), computed before any
// drawing call: the letterbox bars, world quads through the camera, interface images (aspect, fill
// cuts, nine-slice patches, radial sweeps) and text boxes. Plain arithmetic, so tests need no window.
#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Rect.h"
#include "platform/sdl/Letterbox.h"
#include "platform/ui/Image.h"

namespace qv {

// Whole output pixels, top-left corner and size.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Output pixels (or picture pixels for source rectangles), top-left corner and size.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const ScreenRect&) const = default;
};

// Canvas point p maps to origin + p * scale: pressed buttons shrink their subtree around their pivot.
struct PressMap {
    Vec2 origin{0, 0};
    float scale = 1;
    Vec2 operator()(Vec2 p) const { return origin + p * scale; }
    Rect operator()(const Rect& r) const {
        return {origin.x + r.x * scale, origin.y + r.y * scale, r.w * scale, r.h * scale};
    }
    // q -> pivot + (q - pivot) * s, then this map.
    PressMap Around(Vec2 pivot, float s) const;
};

// --- The frame ---

// The letterbox's picture in whole output pixels.
PixelRect PictureRect(const Letterbox& letterbox);
// The four bars around `picture` in an output of width x height: above, below, left, right.
std::array<PixelRect, 4> BarRects(PixelRect picture, int width, int height);
// A window pixel to canvas reference pixels, when the output has more pixels than the window
// (high-density screens): each axis scaled by output/window.
Vec2 WindowToCanvas(const Letterbox& letterbox, Vec2 window, int windowWidth, int windowHeight);
// A float rectangle filled in whole pixels the way SDL's software renderer fills it: truncated, at
// least one pixel.
PixelRect FillPixels(ScreenRect rect);

// --- The world ---

// The main camera's view of the world inside the letterbox's picture.
struct WorldView {
    Rect viewport;               // output pixels, top-left origin
    Vec2 eye;                    // camera position, world units
    float k = 1;                 // output pixels per world unit
    float halfW = 0, halfH = 0;  // half the view, world units

    WorldView(Rect viewport, float orthographicSize, Vec2 eye);
    Vec2 ToScreen(Vec2 world) const;
    // A thing at `centre` reaching `radius` world units out touches the view.
    bool Visible(Vec2 centre, float radius) const;
};

// A quad of `size` output pixels whose pivot (0..1, y up; flipping mirrors it) lands on `at`.
struct QuadPlacement {
    ScreenRect dst;
    Vec2 centre;  // the pivot as an offset from dst's top-left
};
QuadPlacement PlaceQuad(Vec2 at, Vec2 size, Vec2 pivot, bool flipX, bool flipY);
// Corners (top-left, top-right, bottom-right, bottom-left of the unturned quad) of a quad of `size`
// turned by a clockwise screen angle about `centre` (offset from its top-left), which lands on `at`.
std::array<Vec2, 4> TurnedCorners(Vec2 at, Vec2 size, Vec2 centre, float angleDeg);
// Whole-pixel top-left of a quad drawn 1:1 at dst.
PixelRect RoundedQuad(ScreenRect dst, int width, int height);

// --- Interface images ---

// The widest rectangle of the picture's aspect (width / height) centred in r (canvas pixels).
Rect PreserveAspect(const Rect& r, float aspect);
// The top-left and bottom-right output corners of a canvas rectangle.
struct OutputCorners {
    Vec2 tl, br;
    ScreenRect rect() const { return {tl.x, tl.y, br.x - tl.x, br.y - tl.y}; }
};
OutputCorners ToOutput(const Letterbox& letterbox, const Rect& canvasRect);
// What a horizontal or vertical fill leaves of the image (canvas rect, y up) and of its source
// (picture rect, y down); other fill methods and full fills leave both as they are.
struct FillCut {
    Rect rect;
    ScreenRect src;
};
FillCut CutFill(const Rect& rect, ScreenRect src, FillMethod method, int origin, float amount);
// Output pixels of a nine-slice border: the border in sprite pixels at its scale, through the
// canvas scale, the press scale and the element's own scale on each axis.
Vec2 SliceBorderPixels(float sliceBorder, float sliceScale, float canvasScale, float pressScale,
                       Vec2 elementScale);
// The nine patches of a sliced picture: `src` part of the picture (its border `sourceBorder`
// pixels) stretched over `dst` with corners of border.x x border.y output pixels. Empty patches
// are left out.
struct SlicePatch {
    PixelRect src;
    ScreenRect dst;
};
struct SlicePatches {
    std::array<SlicePatch, 9> patch;
    int count = 0;
};
SlicePatches NineSlice(ScreenRect src, ScreenRect dst, float sourceBorder, Vec2 border);
// A source rectangle in whole picture pixels, at least one pixel each way.
PixelRect SourcePixels(ScreenRect src);
// A radial fill as a triangle fan: the centre, then points on the rectangle's border from the
// origin side (0 bottom, 1 right, 2 top, 3 left) sweeping amount x 360 degrees, with a point at
// each corner passed. Texture coordinates run over `src` on a texture of texW x texH pixels.
struct FanVertex {
    Vec2 position;  // output pixels
    Vec2 texCoord;  // 0..1 on the texture
};
struct Fan {
    std::vector<FanVertex> vertices;
    std::vector<int> indices;  // three per triangle
};
Fan RadialFan(OutputCorners corners, ScreenRect src, float texW, float texH, int origin, bool clockwise,
              float amount);
// The same fill for the software blitter, row by row of a picture made at the element's size: the
// columns of row `row` of a `width` x `height` picture whose pixel centres lie inside the sweep
// (angles in the element's square, as the fan's), as at most two runs [x0, x1).
struct ColumnRuns {
    int count = 0;
    std::array<int, 2> x0{}, x1{};
};
ColumnRuns SweptColumns(int width, int height, int row, int origin, bool clockwise, float amount);

// --- Text ---

// Top-left of a text picture of w x h output pixels (with an outline of ox, oy pixels around it) in
// a box, for a column (0 left, 1 centre, 2 right) and a row (0 top, 1 middle, 2 bottom).
Vec2 PlaceText(OutputCorners box, float w, float h, float ox, float oy, int column, int row);

}  // namespace qv
