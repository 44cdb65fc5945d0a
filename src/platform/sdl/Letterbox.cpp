#include "platform/sdl/Letterbox.h"

#include <cmath>

namespace qv {

Letterbox::Letterbox(int outputWidth, int outputHeight)
    : outputWidth_(std::max(outputWidth, 1)), outputHeight_(std::max(outputHeight, 1)) {
    const float w = static_cast<float>(outputWidth_), h = static_cast<float>(outputHeight_);
    // Whole pixels, so the bars and the picture never share a half-covered column.
    float vw = w, vh = std::round(w / kAspect);
    if (vh > h) {
        vh = h;
        vw = std::round(h * kAspect);
    }
    viewport_ = {std::floor((w - vw) * 0.5f), std::floor((h - vh) * 0.5f), vw, vh};
}

// Each axis by its own scale: a whole-pixel picture is 16:9 only to within a pixel, and the canvas's
// edges must stay on the picture's edges.
Vec2 Letterbox::OutputToCanvas(Vec2 output) const {
    const float sx = viewport_.w / kCanvasSize.x, sy = viewport_.h / kCanvasSize.y;
    return {(output.x - viewport_.x) / sx, (viewport_.y + viewport_.h - output.y) / sy};
}

Vec2 Letterbox::CanvasToOutput(Vec2 canvas) const {
    const float sx = viewport_.w / kCanvasSize.x, sy = viewport_.h / kCanvasSize.y;
    return {viewport_.x + canvas.x * sx, viewport_.y + viewport_.h - canvas.y * sy};
}

}  // namespace qv
