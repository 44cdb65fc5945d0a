#include "platform/sdl/SpanPicture.h"

#include <algorithm>

namespace qv {

SpanPicture::SpanPicture(const SDL_Surface& s) : width_(s.w), height_(s.h) {
    straight_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    premultiplied_.resize(straight_.size());
    rowStart_.reserve(static_cast<std::size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(spans_.size()));
        const auto* in =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
        uint32_t* out = premultiplied_.data() + static_cast<std::size_t>(y) * width_;
        std::copy(in, in + width_, straight_.data() + static_cast<std::size_t>(y) * width_);
        const std::size_t first = spans_.size();
        int kind = 0;  // of the open span: 0 none, 1 translucent, 2 opaque
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = in[x], a = p >> 24;
            out[x] = a == 255 ? p
                              : (a << 24) | ((((p & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) |
                                    (((p & 0xFF00u) * a >> 8) & 0xFF00u);
            const int k = a == 0 ? 0 : a == 255 ? 2 : 1;
            if (k != kind && k != 0) spans_.push_back({x, 0, k == 2});
            if (k != 0) ++spans_.back().length;
            kind = k;
        }
        // Blending an opaque pixel gives the pixel itself: short opaque runs join the translucent
        // spans beside them, so a ragged edge is one blended span rather than many tiny ones.
        constexpr int kShortOpaque = 16;
        std::size_t w = first;
        for (std::size_t i = first; i < spans_.size(); ++i) {
            Span span = spans_[i];
            if (span.opaque && span.length < kShortOpaque) span.opaque = false;
            if (w > first) {
                Span& last = spans_[w - 1];
                const bool touching = last.x + last.length == span.x;
                if (touching && !last.opaque && !span.opaque) {
                    last.length += span.length;
                    continue;
                }
            }
            spans_[w++] = span;
        }
        spans_.resize(w);
    }
    rowStart_.push_back(static_cast<uint32_t>(spans_.size()));
}

}  // namespace qv
