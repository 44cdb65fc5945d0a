#pragma once
// What the software frame hands its pixel kernels: plain data only, so the file built for AVX2
// shares no code with the rest of the program (a function it emitted could otherwise stand in for
// the plain one on a processor without AVX2).
#include <cstddef>
#include <cstdint>

namespace qv {

// A run of a picture row: copied as it is (every pixel opaque) or blended (translucent pixels,
// maybe opaque ones and short gaps of clear ones, which leave the frame as it was).
struct PixelSpan {
    int x = 0, length = 0;
    bool opaque = false;
};

// A 1:1 copy of part of a picture. Frame pixel of picture pixel (x, y): frame[(y + dy) * pitch + x + dx].
struct BlitJob {
    const uint32_t* pixels = nullptr;  // row y at pixels + y * width; premultiplied when plain, else straight
    int width = 0;
    const PixelSpan* spans = nullptr;
    const uint32_t* rowStart = nullptr;  // spans of row y: [rowStart[y], rowStart[y + 1])
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;  // picture rows and columns drawn
    uint32_t* frame = nullptr;
    std::ptrdiff_t pitch = 0;  // in pixels
    int dx = 0, dy = 0;
    // Below this a blend may read and write back whole vectors past a run's end (pixels it leaves
    // as they were); the picture's pixels are padded for the same reads.
    const uint32_t* frameEnd = nullptr;
    uint32_t tint = 0xFFFFFFFFu;  // a r g b; all 255 is a plain copy of premultiplied pixels
};

// A colour, premultiplied (`pre`, r g b), over a rectangle: pre + d * ia / 255 per channel.
struct FillJob {
    uint32_t* frame = nullptr;  // the rectangle's top-left pixel
    std::ptrdiff_t pitch = 0;   // in pixels
    int width = 0, height = 0;
    uint32_t pre = 0, ia = 0;
};

// One frame row of a turned picture: `count` pixels from `out`, sampling the picture at (u, v) in
// 16.16 fixed point, stepping by (du, dv) a pixel; samples outside the picture leave the frame as it was.
struct TurnedRow {
    const uint32_t* pixels = nullptr;  // premultiplied when plain, else straight; row y at pixels + y * width
    int32_t width = 0, height = 0;
    int32_t u = 0, v = 0, du = 0, dv = 0;
    uint32_t* out = nullptr;
    int count = 0;
    const uint32_t* frameEnd = nullptr;
    uint32_t tint = 0xFFFFFFFFu;
};

struct PixelKernelSet {
    void (*blit)(const BlitJob&) = nullptr;
    void (*fill)(const FillJob&) = nullptr;
    void (*turned)(const TurnedRow&) = nullptr;
};

}  // namespace qv
