#pragma once
// A picture made ready for the software blitter: its ARGB pixels, the same premultiplied the way
// SDL's blend of plain pictures does (c * a >> 8), and per row the spans that are opaque (copied as
// they are) or translucent (blended). Fully transparent pixels lie in no span and are never touched.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

class SpanPicture {
  public:
    struct Span {
        int x = 0, length = 0;
        bool opaque = false;
    };
    // From an ARGB8888 surface with straight (not premultiplied) alpha.
    explicit SpanPicture(const SDL_Surface& straight);

    int width() const { return width_; }
    int height() const { return height_; }
    const uint32_t* Row(int y) const { return premultiplied_.data() + static_cast<std::size_t>(y) * width_; }
    const uint32_t* StraightRow(int y) const {
        return straight_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::span<const Span> Spans(int y) const {
        return {spans_.data() + rowStart_[y], spans_.data() + rowStart_[y + 1]};
    }
    std::size_t bytes() const { return straight_.size() * 8 + spans_.size() * sizeof(Span); }

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> straight_, premultiplied_;
    std::vector<Span> spans_;
    std::vector<uint32_t> rowStart_;  // spans of row y: [rowStart_[y], rowStart_[y + 1])
};

}  // namespace qv
