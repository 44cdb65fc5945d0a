/*
 * Turns world, canvas and text positions into output pixels without keeping any state. World
 * things go through WorldView and PlaceQuad, and through TurnedCorners when rotated. Interface
 * rectangles have y up on the canvas: CutFill trims them there, ToOutput flips them to y down, and
 * NineSlice or RadialFan then work on output pixels. RadialFan and SweptColumns take their angles
 * from the same SweepOf, so the triangle fan and the row by row fill cover the same sector.
 */
#include "platform/sdl/DrawGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3; a plain cast would cut towards zero.
int Round(float v) { return static_cast<int>(std::lround(v)); }

// Point on the border of the square [-1, 1]^2 in the direction of an angle (degrees, counter-clockwise
// from +x): radial fills sweep the rectangle in this normalised space.
Vec2 SquareBorder(float degrees) {
    const float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    // The larger of the two is at least about 0.707, so the division never meets zero. At 30
    // degrees (0.866, 0.5) becomes (1, 0.577), a point on the right edge.
    const float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

}  // namespace

PressMap PressMap::Around(Vec2 pivot, float s) const {
    // pivot + (q - pivot) * s equals pivot * (1 - s) + q * s, which is itself a PressMap. With
    // pivot 100 and s 0.9 its origin is 10: 100 stays at 100 and 200 goes to 190. The outer map is
    // then applied to that origin, so nested presses multiply their scales.
    const PressMap inner{pivot * (1 - s), s};
    return {origin + inner.origin * scale, scale * s};
}

PixelRect PictureRect(const Letterbox& letterbox) {
    const Rect v = letterbox.viewport();
    return {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.w), static_cast<int>(v.h)};
}

std::array<PixelRect, 4> BarRects(PixelRect vp, int w, int h) {
    // The upper and lower bars take the full width and the side bars only the picture's height, so
    // no two overlap. A picture {0, 50, 1000, 600} in 1000 x 700 gives two bars 50 high and two
    // side bars of width 0.
    return {PixelRect{0, 0, w, vp.y}, PixelRect{0, vp.y + vp.h, w, h - vp.y - vp.h},
            PixelRect{0, vp.y, vp.x, vp.h}, PixelRect{vp.x + vp.w, vp.y, w - vp.x - vp.w, vp.h}};
}

Vec2 WindowToCanvas(const Letterbox& letterbox, Vec2 window, int windowWidth, int windowHeight) {
    // The lower bound of 1 keeps a window of size zero from dividing by zero. With 1600 output
    // pixels over an 800 wide window, window x 100 becomes output x 200.
    const float sx =
        static_cast<float>(letterbox.outputWidth()) / static_cast<float>(std::max(windowWidth, 1));
    const float sy =
        static_cast<float>(letterbox.outputHeight()) / static_cast<float>(std::max(windowHeight, 1));
    return letterbox.OutputToCanvas({window.x * sx, window.y * sy});
}

PixelRect FillPixels(ScreenRect r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
            std::max(static_cast<int>(r.h), 1)};
}

// Members are initialised in the order the struct declares them, so k must stay declared before
// halfW and halfH, which divide by it. A 1920 x 1080 viewport with size 5 gives k 108, halfH 5 and
// halfW about 8.89.
WorldView::WorldView(Rect viewport_, float orthographicSize, Vec2 eye_)
    : viewport(viewport_),
      eye(eye_),
      k(viewport_.h / (orthographicSize * 2)),
      halfW(viewport_.w / 2 / k),
      halfH(viewport_.h / 2 / k) {}

Vec2 WorldView::ToScreen(Vec2 w) const {
    const Rect& v = viewport;
    // The eye lands in the viewport's centre; y is subtracted because the world counts up and the
    // output down.
    return {v.x + v.w / 2 + (w.x - eye.x) * k, v.y + v.h / 2 - (w.y - eye.y) * k};
}

bool WorldView::Visible(Vec2 c, float radius) const {
    // Compares each axis on its own, so a thing near a corner of the view can pass although its
    // circle just misses. Touching an edge counts as visible.
    return std::fabs(c.x - eye.x) <= halfW + radius && std::fabs(c.y - eye.y) <= halfH + radius;
}

QuadPlacement PlaceQuad(Vec2 at, Vec2 size, Vec2 pivot, bool flipX, bool flipY) {
    // Flipping mirrors the picture about its pivot, so the pivot point moves to the other side.
    const float px = flipX ? 1 - pivot.x : pivot.x, py = flipY ? pivot.y : 1 - pivot.y;
    // px and py measure from the top-left, hence the 1 - pivot.y above for an unflipped picture.
    // Size (40, 20), pivot (0.25, 0) and at (100, 100) give dst (90, 80); with flipX the offset is
    // 30 instead of 10 and dst.x is 70.
    return {{at.x - px * size.x, at.y - py * size.y, size.x, size.y}, {px * size.x, py * size.y}};
}

std::array<Vec2, 4> TurnedCorners(Vec2 at, Vec2 size, Vec2 centre, float angleDeg) {
    // The angle is negated because the turn is computed with y up, where positive angles run
    // anticlockwise. At 90 degrees a corner 10 to the right of the centre ends 10 below it on
    // screen.
    const float r = -angleDeg * kDegToRad, c = std::cos(r), s = std::sin(r);
    const float cx[4] = {0, size.x, size.x, 0}, cy[4] = {0, 0, size.y, size.y};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) {
        const float dx = cx[i] - centre.x, dy = -(cy[i] - centre.y);  // y up for the turn
        out[static_cast<std::size_t>(i)] = {at.x + dx * c - dy * s, at.y - (dx * s + dy * c)};
    }
    return out;
}

PixelRect RoundedQuad(ScreenRect dst, int width, int height) {
    return {Round(dst.x), Round(dst.y), width, height};
}

Rect PreserveAspect(const Rect& r, float aspect) {
    // A rectangle too wide for the aspect keeps its height and loses width, otherwise the reverse.
    // For 200 x 100 and aspect 1 the result is 100 x 100, moved 50 to the right. The aspect must
    // be above zero.
    if (r.w / r.h > aspect) {
        const float w = r.h * aspect;
        return {r.x + (r.w - w) / 2, r.y, w, r.h};
    }
    const float h = r.w / aspect;
    return {r.x, r.y + (r.h - h) / 2, r.w, h};
}

OutputCorners ToOutput(const Letterbox& letterbox, const Rect& r) {
    // Canvas y points up, so the top-left corner uses yMax and the bottom-right one uses y.
    return {letterbox.CanvasToOutput({r.x, r.yMax()}), letterbox.CanvasToOutput({r.xMax(), r.y})};
}

FillCut CutFill(const Rect& rect, ScreenRect src, FillMethod method, int origin, float f) {
    Rect r = rect;
    if (method == FillMethod::Horizontal && f < 1) {
        if (origin == 1) {  // from the right
            // The element and its source lose the same share, so the picture is cut, not squeezed.
            // At f 0.25 a 400 wide element keeps its last 100, starting at x + 300. Origins other
            // than 1 count as left here and as bottom in the vertical case.
            r = {r.x + r.w * (1 - f), r.y, r.w * f, r.h};
            src = {src.x + src.w * (1 - f), src.y, src.w * f, src.h};
        } else {
            r = {r.x, r.y, r.w * f, r.h};
            src.w *= f;
        }
    } else if (method == FillMethod::Vertical && f < 1) {
        if (origin == 1) {  // from the top
            // The canvas rectangle must move up to keep its top, while the source counts down from
            // its top and only gets shorter.
            r = {r.x, r.y + r.h * (1 - f), r.w, r.h * f};
            src.h *= f;
        } else {
            r = {r.x, r.y, r.w, r.h * f};
            // Keeping the bottom moves the start of the source instead: at f 0.3 a source 100 high
            // is read from 70 down.
            src = {src.x, src.y + src.h * (1 - f), src.w, src.h * f};
        }
    }
    return {r, src};
}

Vec2 SliceBorderPixels(float sliceBorder, float sliceScale, float canvasScale, float pressScale,
                       Vec2 elementScale) {
    const float unit = sliceBorder * sliceScale * canvasScale * pressScale;
    // Absolute values keep the border positive when an element is mirrored by a negative scale.
    return {unit * std::fabs(elementScale.x), unit * std::fabs(elementScale.y)};
}

SlicePatches NineSlice(ScreenRect src, ScreenRect dst, float sourceBorder, Vec2 border) {
    // Borders stop at half the size, so opposite corners meet and never cross. A border of 20 on a
    // source 30 wide and high becomes 15, which leaves the middle row and column empty.
    const float bs = std::min(sourceBorder, std::min(src.w, src.h) / 2);
    const float bx = std::min(border.x, dst.w / 2), by = std::min(border.y, dst.h / 2);
    const float sx[4] = {src.x, src.x + bs, src.x + src.w - bs, src.x + src.w};
    const float sy[4] = {src.y, src.y + bs, src.y + src.h - bs, src.y + src.h};
    const float dx[4] = {dst.x, dst.x + bx, dst.x + dst.w - bx, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + by, dst.y + dst.h - by, dst.y + dst.h};
    SlicePatches out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Source patches are rounded to whole pixels while their targets stay fractional. A
            // source strip that rounds to 0 pixels is dropped below, so count may be less than 9.
            const PixelRect sr{Round(sx[i]), Round(sy[j]), Round(sx[i + 1] - sx[i]),
                               Round(sy[j + 1] - sy[j])};
            const ScreenRect dr{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (sr.w > 0 && sr.h > 0 && dr.w > 0 && dr.h > 0)
                out.patch[static_cast<std::size_t>(out.count++)] = {sr, dr};
        }
    return out;
}

PixelRect SourcePixels(ScreenRect src) {
    return {Round(src.x), Round(src.y), std::max(1, Round(src.w)), std::max(1, Round(src.h))};
}

namespace {
// Where a radial fill starts, in degrees anticlockwise from the right in the element's square, and
// how far it turns (negative: clockwise).
struct Sweep {
    float start, sweep;
};
Sweep SweepOf(int origin, bool clockwise, float amount) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // Origins outside 0 to 3 take the nearest valid side. Origin 2, clockwise, amount 0.25 starts
    // at 90 and turns by -90, ending at the right.
    return {kStart[std::clamp(origin, 0, 3)], (clockwise ? -360.0f : 360.0f) * amount};
}
}  // namespace

// Treats the row as a line through the element's square, finds where the sector's two bounding
// rays cut it, and turns the stretches inside into pixel columns. Rows outside the picture and
// amounts of zero or less give no runs.
ColumnRuns SweptColumns(int width, int height, int row, int origin, bool clockwise, float amount) {
    ColumnRuns runs;
    if (width <= 0 || height <= 0 || row < 0 || row >= height || amount <= 0) return runs;
    // At a full turn the two rays coincide and bound nothing, so the whole row is returned
    // directly.
    if (amount >= 1) {
        runs.count = 1;
        runs.x0[0] = 0;
        runs.x1[0] = width;
        return runs;
    }
    const Sweep sw = SweepOf(origin, clockwise, amount);
    // The sector runs anticlockwise from angle a to angle b, `span` degrees.
    const double a = (sw.sweep < 0 ? sw.start + sw.sweep : sw.start) * (M_PI / 180);
    const double span = std::fabs(sw.sweep), b = a + span * (M_PI / 180);
    const double ax = std::cos(a), ay = std::sin(a), bx = std::cos(b), by = std::sin(b);
    // For a height of 4 the rows get v 0.75, 0.25, -0.25 and -0.75.
    const double v = 1 - 2 * (row + 0.5) / height;  // the row's centre, up positive
    constexpr double kFlat = 1e-9, kAll = 1e30;
    // Each side of the sector as a range of u (u from -1 to 1 across the row): left of the ray
    // to a, u * ay <= v * ax; right of the ray to b, u * by >= v * bx.
    auto side = [&](double dy, double dx, bool atMost, double& lo, double& hi) {
        lo = -kAll;
        hi = kAll;
        // A level ray never crosses the row, and dividing by its dy would blow up. Sines of
        // multiples of 180 degrees are not exactly zero in floating point, hence the tolerance.
        // The row then lies wholly on one side; on the wrong side lo goes far beyond the right
        // edge, so no column remains.
        if (std::fabs(dy) < kFlat) {
            if ((atMost ? v * dx : -v * dx) < 0) lo = kAll;  // the whole row is on the wrong side
            return;
        }
        const double u = v * dx / dy;
        // Dividing by a negative dy turns the inequality round, so the cut is an upper bound
        // exactly when the two conditions agree.
        if ((dy > 0) == atMost)
            hi = u;
        else
            lo = u;
    };
    double lo1, hi1, lo2, hi2;
    side(ay, ax, true, lo1, hi1);
    side(by, bx, false, lo2, hi2);
    // u of column i's centre: 2 (i + 0.5) / width - 1.
    auto columns = [&](double lo, double hi) {
        if (lo > hi) return;
        // x0 is the first column whose centre is at or after lo, x1 one past the last at or before
        // hi. With width 10, u from 0 to 1 gives columns 5 to 9, so x0 is 5 and x1 is 10.
        const double x0 = std::ceil((lo + 1) * width / 2 - 0.5),
                     x1 = std::floor((hi + 1) * width / 2 - 0.5) + 1;
        // Clamped while still a double, because bounds near 1e30 do not fit an int.
        const int c0 = static_cast<int>(std::clamp(x0, 0.0, static_cast<double>(width)));
        const int c1 = static_cast<int>(std::clamp(x1, 0.0, static_cast<double>(width)));
        if (c1 <= c0) return;
        // Joining looks only at the last run, so ranges must arrive from left to right; the calls
        // below are ordered for that.
        if (runs.count > 0 &&
            c0 <= runs.x1[static_cast<std::size_t>(runs.count - 1)]) {  // touching runs join
            auto& last = runs.x1[static_cast<std::size_t>(runs.count - 1)];
            last = std::max(last, c1);
            return;
        }
        runs.x0[static_cast<std::size_t>(runs.count)] = c0;
        runs.x1[static_cast<std::size_t>(runs.count)] = c1;
        ++runs.count;
    };
    // Up to a half turn a point must be on the right side of both rays. Three quarters clockwise
    // from the top has a = -180 and b = 90: the lower half or the right half, all but the upper
    // left quarter.
    if (span <= 180) {
        columns(std::max(lo1, lo2), std::min(hi1, hi2));
    } else {
        // More than a half turn: inside either side. The two ranges in order along the row.
        if (lo1 <= lo2) {
            columns(lo1, hi1);
            columns(lo2, hi2);
        } else {
            columns(lo2, hi2);
            columns(lo1, hi1);
        }
    }
    return runs;
}

Fan RadialFan(OutputCorners corners, ScreenRect src, float texW, float texH, int origin, bool clockwise,
              float amount) {
    const Sweep sw = SweepOf(origin, clockwise, amount);
    const float start = sw.start, sweep = sw.sweep;
    std::vector<float> angles{start};
    // Corners of the square lie on odd multiples of 45 degrees; each one inside the sweep is a vertex.
    for (int i = 1; i <= 8; ++i) {
        const float step = clockwise ? -45.0f * static_cast<float>(i) : 45.0f * static_cast<float>(i);
        const float cand = start + step;
        const float corner = std::fmod(std::fabs(cand - 45.0f), 90.0f);
        // Starts are multiples of 90, so odd steps of 45 hit the corners. Without a vertex there,
        // a triangle would cut straight across the corner. A corner exactly at the end is left
        // out, as the end is added after the loop. Half a turn clockwise from the top gives 90,
        // 45, -45, -90.
        if (std::fabs(step) < std::fabs(sweep) && corner < 0.01f) angles.push_back(cand);
    }
    angles.push_back(start + sweep);
    const Vec2 tl = corners.tl, br = corners.br;
    auto vertex = [&](float u, float v) {  // u, v in [-1, 1], v up
        const float fx = (u + 1) / 2, fy = (v + 1) / 2;
        // v points up but output and texture rows run down, so v = 1 gives tl.y and the top of
        // src.
        return FanVertex{{tl.x + (br.x - tl.x) * fx, br.y - (br.y - tl.y) * fy},
                         {(src.x + src.w * fx) / texW, (src.y + src.h * (1 - fy)) / texH}};
    };
    Fan fan;
    fan.vertices.push_back(vertex(0, 0));
    for (float ang : angles) {
        const Vec2 p = SquareBorder(ang);
        fan.vertices.push_back(vertex(p.x, p.y));
    }
    // Vertex 0 is the centre and each neighbouring pair on the border closes a triangle: n
    // vertices make n - 2 triangles.
    for (int i = 1; i + 1 < static_cast<int>(fan.vertices.size()); ++i)
        fan.indices.insert(fan.indices.end(), {0, i, i + 1});
    return fan;
}

Vec2 PlaceText(OutputCorners box, float w, float h, float ox, float oy, int column, int row) {
    const Vec2 tl = box.tl, br = box.br;
    // w includes the outline on both sides, which hangs over the edge so that the letters
    // themselves align with the box. For a box from 100 to 300, w 64 and ox 2, x is 98 on the
    // left, 168 centred and 238 on the right.
    const float x = column == 0 ? tl.x - ox : column == 2 ? br.x - w + ox : (tl.x + br.x - w) / 2;
    const float y = row == 0 ? tl.y - oy : row == 2 ? br.y - h + oy : (tl.y + br.y - h) / 2;
    return {x, y};
}

}  // namespace qv
