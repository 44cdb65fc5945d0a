#pragma once
// An axis-aligned rectangle: world units for sprite bounds, reference pixels for the interface.
#include <algorithm>

#include "platform/core/Math.h"

namespace qv {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    static Rect FromMinMax(Vec2 mn, Vec2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }
    constexpr float xMax() const { return x + w; }
    constexpr float yMax() const { return y + h; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr Vec2 size() const { return {w, h}; }
    // Edges included, so a click on a border still counts.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool Overlaps(const Rect& o) const {
        return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace qv
