#include "platform/sdl/SpanPicture.h"

#include <algorithm>

namespace qv {

namespace {
const uint32_t* SurfaceRow(const SDL_Surface& s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
}
}  // namespace

void SpanPicture::AddForms(const SDL_Surface& s, unsigned forms) {
    if (s.w != width_ || s.h != height_) return;
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if ((forms & kStraight) && !Has(kStraight)) {
        straight_.assign(pixels + kPad, 0);
        for (int y = 0; y < height_; ++y)
            std::copy(SurfaceRow(s, y), SurfaceRow(s, y) + width_,
                      straight_.data() + static_cast<std::size_t>(y) * width_);
        forms_ |= kStraight;
    }
    if ((forms & kPremultiplied) && !Has(kPremultiplied)) {
        premultiplied_.assign(pixels + kPad, 0);
        for (int y = 0; y < height_; ++y) {
            const uint32_t* in = SurfaceRow(s, y);
            uint32_t* out = premultiplied_.data() + static_cast<std::size_t>(y) * width_;
            for (int x = 0; x < width_; ++x) {
                const uint32_t p = in[x], a = p >> 24;
                out[x] = a == 255 ? p
                                  : (a << 24) | ((((p & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) |
                                        (((p & 0xFF00u) * a >> 8) & 0xFF00u);
            }
        }
        forms_ |= kPremultiplied;
    }
}

SpanPicture::SpanPicture(const SDL_Surface& s, unsigned forms)
    : width_(std::max(s.w, 0)), height_(std::max(s.h, 0)) {
    AddForms(s, forms);
    rowStart_.reserve(static_cast<std::size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rowStart_.push_back(static_cast<uint32_t>(spans_.size()));
        const uint32_t* in = SurfaceRow(s, y);
        // Blending an opaque pixel gives the pixel itself, and a clear one is left alone: so a
        // blended span may take in short opaque runs and short clear gaps, and a ragged edge is one
        // span rather than many tiny ones. Only long opaque runs are copied.
        int x = 0;
        while (x < width_) {
            if ((in[x] >> 24) == 0) {
                ++x;
                continue;
            }
            int end = x;  // a run of non-clear pixels, then opaque runs split off as copies
            while (end < width_) {
                if ((in[end] >> 24) != 0) {
                    ++end;
                    continue;
                }
                int gap = end;
                while (gap < width_ && (in[gap] >> 24) == 0 && gap - end <= kClearGap) ++gap;
                if (gap == width_ || gap - end > kClearGap) break;
                end = gap;
            }
            int blendFrom = x;
            for (int i = x; i < end;) {
                if ((in[i] >> 24) != 255) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < end && (in[j] >> 24) == 255) ++j;
                if (j - i >= kCopyRun) {
                    if (i > blendFrom) spans_.push_back({blendFrom, i - blendFrom, false});
                    spans_.push_back({i, j - i, true});
                    blendFrom = j;
                }
                i = j;
            }
            if (end > blendFrom) spans_.push_back({blendFrom, end - blendFrom, false});
            x = end;
        }
    }
    rowStart_.push_back(static_cast<uint32_t>(spans_.size()));
}

}  // namespace qv
