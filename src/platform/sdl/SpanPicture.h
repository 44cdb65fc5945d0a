#pragma once
// A picture made ready for the software blitter: its ARGB pixels, the same premultiplied the way
// SDL's blend of plain pictures does (c * a >> 8), and per row the spans that are copied as they
// are (long opaque runs) or blended (the rest, short gaps of clear pixels included). Longer gaps of
// clear pixels lie in no span and are never touched.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/PixelJobs.h"

namespace qv {

class SpanPicture {
  public:
    using Span = PixelSpan;
    // Opaque runs at least this long are copied; shorter ones are blended with their neighbours.
    static constexpr int kCopyRun = 16;
    // Clear gaps up to this long stay inside a blended span.
    static constexpr int kClearGap = 8;
    // Zero pixels after the last row: a blend reads whole vectors past a span's end.
    static constexpr int kPad = 8;

    // The pixels kept: premultiplied for plain copies, straight for tinted ones (a picture drawn
    // only one way keeps only that one).
    enum Form : unsigned { kPremultiplied = 1, kStraight = 2, kBoth = 3 };

    // From an ARGB8888 surface with straight (not premultiplied) alpha.
    explicit SpanPicture(const SDL_Surface& straight, unsigned forms = kBoth);
    // Adds forms made from the same picture again.
    void AddForms(const SDL_Surface& straight, unsigned forms);
    bool Has(unsigned forms) const { return (forms_ & forms) == forms; }

    int width() const { return width_; }
    int height() const { return height_; }
    const uint32_t* Row(int y) const { return premultiplied_.data() + static_cast<std::size_t>(y) * width_; }
    const uint32_t* StraightRow(int y) const {
        return straight_.data() + static_cast<std::size_t>(y) * width_;
    }
    std::span<const Span> Spans(int y) const {
        return {spans_.data() + rowStart_[y], spans_.data() + rowStart_[y + 1]};
    }
    const Span* spanData() const { return spans_.data(); }
    const uint32_t* rowStarts() const { return rowStart_.data(); }
    std::size_t bytes() const {
        return (straight_.size() + premultiplied_.size()) * 4 + spans_.size() * sizeof(Span) +
               rowStart_.size() * 4;
    }

  private:
    int width_ = 0, height_ = 0;
    unsigned forms_ = 0;
    std::vector<uint32_t> straight_, premultiplied_;  // each kPad pixels longer than the picture
    std::vector<Span> spans_;
    std::vector<uint32_t> rowStart_;  // spans of row y: [rowStart_[y], rowStart_[y + 1])
};

}  // namespace qv
