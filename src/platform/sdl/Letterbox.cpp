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

Vec2 Letterbox::OutputToCanvas(Vec2 output) const {
    const float s = canvasScale();
    return {(output.x - viewport_.x) / s, (viewport_.y + viewport_.h - output.y) / s};
}

Vec2 Letterbox::CanvasToOutput(Vec2 canvas) const {
    const float s = canvasScale();
    return {viewport_.x + canvas.x * s, viewport_.y + viewport_.h - canvas.y * s};
}

}  // namespace qv
