#pragma once
// Where the 16:9 game picture sits inside a window of any size, and how window pixels map to the
// interface canvas and back. Plain arithmetic so tests need no window.
#include "platform/core/Math.h"
#include "platform/core/Rect.h"

namespace qv {

class Letterbox {
  public:
    static constexpr float kAspect = 16.0f / 9.0f;
    static constexpr Vec2 kCanvasSize{1920, 1080};

    Letterbox() = default;
    // Output size in pixels (the renderer's, which may exceed the window's on high-density screens).
    Letterbox(int outputWidth, int outputHeight);

    // The game picture in output pixels, origin top-left (y down), centred with bars around it.
    Rect viewport() const { return viewport_; }
    int outputWidth() const { return outputWidth_; }
    int outputHeight() const { return outputHeight_; }
    // Output pixels per canvas reference pixel.
    float canvasScale() const { return viewport_.w / kCanvasSize.x; }

    // Output pixel (y down) to canvas reference pixel (origin bottom-left); points in the bars fall
    // outside 0..1920 x 0..1080.
    Vec2 OutputToCanvas(Vec2 output) const;
    // Canvas reference pixel (origin bottom-left) to output pixel (y down).
    Vec2 CanvasToOutput(Vec2 canvas) const;

  private:
    int outputWidth_ = 1920, outputHeight_ = 1080;
    Rect viewport_{0, 0, 1920, 1080};
};

}  // namespace qv
