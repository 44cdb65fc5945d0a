#include "platform/sdl/SoftFrame.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/PixelKernels.h"

namespace qv {

#if defined(QV_SOFT_AVX2)
void OverRunAvx2(const uint32_t* p, uint32_t* d, int& i, int n, bool skipClear);
void FillRunAvx2(uint32_t* d, int& i, int n, uint32_t pre, uint32_t ia);
void ModulateRunAvx2(const uint32_t* s, uint32_t* d, int& i, int n, uint32_t tint, bool skipClear);
#endif

namespace {

// x / 255 rounded down, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// A picture premultiplied by c * a >> 8 over the frame: p + d * (255 - a) >> 8 per channel, two
// channels per multiply. This is SDL's own blend of plain pictures, rounding included, so stacked
// translucent layers come out as they did; the frame's alpha stays opaque.
inline uint32_t Over(uint32_t p, uint32_t d) {
    const uint32_t ia = 255 - (p >> 24);
    const uint32_t rb = (((d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
    const uint32_t g = (((d & 0xFF00u) * ia) >> 8) & 0xFF00u;
    return (p + (rb | g)) | 0xFF000000u;
}

// A straight-alpha pixel modulated by a tint, over the frame: SDL's modulated blend, in its order
// and with its rounding (tint first, then premultiply, then blend, each rounded down).
struct Modulation {
    uint32_t r, g, b, a;
    explicit Modulation(SDL_Color t) : r(t.r), g(t.g), b(t.b), a(t.a) {}
    uint32_t Over(uint32_t s, uint32_t d) const {
        uint32_t sr = Div255(((s >> 16) & 0xFF) * r), sg = Div255(((s >> 8) & 0xFF) * g),
                 sb = Div255((s & 0xFF) * b);
        const uint32_t sa = Div255((s >> 24) * a), ia = 255 - sa;
        if (sa < 255) {
            sr = Div255(sr * sa);
            sg = Div255(sg * sa);
            sb = Div255(sb * sa);
        }
        return 0xFF000000u | ((sr + Div255(((d >> 16) & 0xFF) * ia)) << 16) |
               ((sg + Div255(((d >> 8) & 0xFF) * ia)) << 8) | (sb + Div255((d & 0xFF) * ia));
    }
};

#if defined(__SSE2__)
struct V128 {
    using T = __m128i;
    static constexpr int kPixels = 4;
    static T zero() { return _mm_setzero_si128(); }
    static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T set1_32(int x) { return _mm_set1_epi32(x); }
    static T set1_16(int16_t x) { return _mm_set1_epi16(x); }
    static T unpacklo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T unpacklo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T sub32(T a, T b) { return _mm_sub_epi32(a, b); }
    static T add8(T a, T b) { return _mm_add_epi8(a, b); }
    static T srli16(T a, int k) { return _mm_srli_epi16(a, k); }
    static T srli32(T a, int k) { return _mm_srli_epi32(a, k); }
    static T slli32(T a, int k) { return _mm_slli_epi32(a, k); }
    static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T andnot(T a, T b) { return _mm_andnot_si128(a, b); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T broadcastAlpha16(T a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
};
#endif

SoftFrame::PixelPath ChooseBestPath() {
#if defined(QV_SOFT_AVX2)
    if (__builtin_cpu_supports("avx2")) return SoftFrame::PixelPath::Avx2;
#endif
#if defined(__SSE2__)
    return SoftFrame::PixelPath::Sse2;
#else
    return SoftFrame::PixelPath::Plain;
#endif
}

SoftFrame::PixelPath& CurrentPath() {
    static SoftFrame::PixelPath path = ChooseBestPath();
    return path;
}

// Each run goes as far as it can eight pixels at a time, then four, then one by one: the same
// arithmetic at every width.
void OverRun(const uint32_t* p, uint32_t* d, int n, bool skipClear = false) {
    int i = 0;
    switch (CurrentPath()) {
        case SoftFrame::PixelPath::Avx2:
#if defined(QV_SOFT_AVX2)
            OverRunAvx2(p, d, i, n, skipClear);
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Sse2:
#if defined(__SSE2__)
            OverRunLanes<V128>(p, d, i, n, skipClear);
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Plain:
            break;
    }
    for (; i < n; ++i)
        if (!skipClear || (p[i] >> 24) != 0) d[i] = Over(p[i], d[i]);
}

void FillRun(uint32_t* d, int n, uint32_t pre, uint32_t ia) {
    int i = 0;
    switch (CurrentPath()) {
        case SoftFrame::PixelPath::Avx2:
#if defined(QV_SOFT_AVX2)
            FillRunAvx2(d, i, n, pre, ia);
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Sse2:
#if defined(__SSE2__)
            FillRunLanes<V128>(d, i, n, pre, ia);
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Plain:
            break;
    }
    for (; i < n; ++i) {
        const uint32_t t = d[i];
        d[i] = 0xFF000000u | ((((pre >> 16) & 0xFF) + Div255(((t >> 16) & 0xFF) * ia)) << 16) |
               ((((pre >> 8) & 0xFF) + Div255(((t >> 8) & 0xFF) * ia)) << 8) |
               ((pre & 0xFF) + Div255((t & 0xFF) * ia));
    }
}

void ModulateRun(const uint32_t* s, uint32_t* d, int n, const Modulation& mod, bool skipClear) {
    int i = 0;
    const uint32_t tint = (mod.a << 24) | (mod.r << 16) | (mod.g << 8) | mod.b;
    switch (CurrentPath()) {
        case SoftFrame::PixelPath::Avx2:
#if defined(QV_SOFT_AVX2)
            ModulateRunAvx2(s, d, i, n, tint, skipClear);
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Sse2:
#if defined(__SSE2__)
            ModulateRunLanes<V128>(s, d, i, n, tint, skipClear);
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Plain:
            break;
    }
    for (; i < n; ++i)
        if (!skipClear || (s[i] >> 24) != 0) d[i] = mod.Over(s[i], d[i]);
}

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

SoftFrame::SoftFrame(int width, int height, void* pixels, int pitch) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface_ = pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                           SDL_PIXELFORMAT_ARGB8888)
                      : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SetClip(nullptr);
}

SoftFrame::~SoftFrame() {
    if (surface_) SDL_FreeSurface(surface_);
}

SoftFrame::PixelPath SoftFrame::pixelPath() { return CurrentPath(); }

SoftFrame::PixelPath SoftFrame::bestPixelPath() { return ChooseBestPath(); }

void SoftFrame::SetPixelPath(PixelPath path) {
    CurrentPath() = static_cast<int>(path) > static_cast<int>(ChooseBestPath()) ? ChooseBestPath() : path;
}

void SoftFrame::SetClip(const SDL_Rect* clip) {
    const SDL_Rect all{0, 0, width(), height()};
    if (!clip || !Intersect(*clip, all, &clip_)) clip_ = clip ? SDL_Rect{0, 0, 0, 0} : all;
}

void SoftFrame::Fill(SDL_Rect rect, SDL_Color c) {
    SDL_Rect r;
    if (!surface_ || c.a == 0 || !Intersect(rect, clip_, &r)) return;
    const uint32_t straight = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    // The colour premultiplied once, as the one-pixel blend does it for every pixel.
    const uint32_t pr = Div255(uint32_t{c.r} * c.a), pg = Div255(uint32_t{c.g} * c.a),
                   pb = Div255(uint32_t{c.b} * c.a);
    const uint32_t pre = (pr << 16) | (pg << 8) | pb, ia = 255u - c.a;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* d = Row(y) + r.x;
        if (c.a == 255)
            std::fill(d, d + r.w, straight);
        else
            FillRun(d, r.w, pre, ia);
    }
}

void SoftFrame::Blit(const SpanPicture& p, SDL_Rect src, SDL_Point at, SDL_Color tint) {
    if (!surface_ || tint.a == 0) return;
    // The source part inside the picture, then its place inside the clip.
    SDL_Rect s;
    if (!Intersect(src, {0, 0, p.width(), p.height()}, &s)) return;
    at.x += s.x - src.x;
    at.y += s.y - src.y;
    SDL_Rect d;
    if (!Intersect({at.x, at.y, s.w, s.h}, clip_, &d)) return;
    const int dx = at.x - s.x, dy = at.y - s.y;    // frame = picture + (dx, dy)
    const int x0 = d.x - dx, x1 = d.x + d.w - dx;  // picture columns drawn
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const Modulation mod(tint);
    for (int y = d.y; y < d.y + d.h; ++y) {
        const int py = y - dy;
        const uint32_t* in = p.Row(py);
        const uint32_t* straight = p.StraightRow(py);
        uint32_t* row = Row(y);
        for (const SpanPicture::Span& span : p.Spans(py)) {
            const int a = std::max(span.x, x0), b = std::min(span.x + span.length, x1);
            if (a >= b) continue;
            if (plain) {
                if (span.opaque)
                    std::memcpy(row + (a + dx), in + a, static_cast<std::size_t>(b - a) * 4);
                else
                    OverRun(in + a, row + (a + dx), b - a);
            } else {
                ModulateRun(straight + a, row + (a + dx), b - a, mod, false);
            }
        }
    }
}

void SoftFrame::BlitTurned(const SpanPicture& p, SDL_FPoint at, SDL_FPoint size, SDL_FPoint centre,
                           float angleDeg, SDL_Color tint) {
    if (!surface_ || tint.a == 0 || size.x <= 0 || size.y <= 0 || p.width() <= 0 || p.height() <= 0) return;
    // Quad point q (from its top-left, y down) lands on at + R (q - centre), R = [c s; -s c].
    const float r = -angleDeg * static_cast<float>(M_PI / 180), c = std::cos(r), s = std::sin(r);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const SDL_FPoint q : {SDL_FPoint{0, 0}, SDL_FPoint{size.x, 0}, size, SDL_FPoint{0, size.y}}) {
        const float qx = q.x - centre.x, qy = q.y - centre.y;
        const float x = at.x + qx * c + qy * s, y = at.y - qx * s + qy * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    SDL_Rect box;
    const SDL_Rect bounds{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                          static_cast<int>(std::ceil(maxX)) - static_cast<int>(std::floor(minX)) + 1,
                          static_cast<int>(std::ceil(maxY)) - static_cast<int>(std::floor(minY)) + 1};
    if (!Intersect(bounds, clip_, &box)) return;
    // Picture pixel of a frame pixel centre, by the inverse turn, in 16.16 fixed point.
    const float kx = static_cast<float>(p.width()) / size.x, ky = static_cast<float>(p.height()) / size.y;
    const float ux = c * kx, vx = s * ky, uy = -s * kx, vy = c * ky;  // steps per frame x and y
    constexpr float kOne = 65536.0f;
    const int32_t dux = static_cast<int32_t>(std::lround(ux * kOne)),
                  dvx = static_cast<int32_t>(std::lround(vx * kOne));
    const int32_t w = p.width(), h = p.height();
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const Modulation mod(tint);
    for (int y = box.y; y < box.y + box.h; ++y) {
        const float ex = static_cast<float>(box.x) + 0.5f - at.x, ey = static_cast<float>(y) + 0.5f - at.y;
        const float u0 = centre.x * kx + ex * ux + ey * uy, v0 = centre.y * ky + ex * vx + ey * vy;
        // Columns whose centres fall inside the picture, found per axis, one pixel of slack each side
        // (the fixed-point test below is exact).
        float lo = 0, hi = static_cast<float>(box.w);
        auto narrow = [&](float f0, float df, float limit) {
            if (std::fabs(df) < 1e-6f) {
                if (f0 < 0 || f0 >= limit) hi = lo;
                return;
            }
            float a = -f0 / df, b = (limit - f0) / df;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a - 1);
            hi = std::min(hi, b + 1);
        };
        narrow(u0, ux, static_cast<float>(w));
        narrow(v0, vx, static_cast<float>(h));
        if (hi <= lo) continue;
        const int k0 = static_cast<int>(std::floor(lo)),
                  k1 = std::min(box.w, static_cast<int>(std::ceil(hi)));
        int32_t u = static_cast<int32_t>(std::lround((u0 + static_cast<float>(k0) * ux) * kOne));
        int32_t v = static_cast<int32_t>(std::lround((v0 + static_cast<float>(k0) * vx) * kOne));
        uint32_t* out = Row(y) + box.x;
        // The row's samples are gathered (clear outside the picture), then blended as a run:
        // Over of an opaque pixel is the pixel itself, and clear ones are skipped.
        uint32_t samples[256];
        for (int k = k0; k < k1;) {
            const int count = std::min(k1 - k, 256);
            for (int j = 0; j < count; ++j, u += dux, v += dvx) {
                const int32_t iu = u >> 16, iv = v >> 16;
                const bool inside = static_cast<uint32_t>(iu) < static_cast<uint32_t>(w) &&
                                    static_cast<uint32_t>(iv) < static_cast<uint32_t>(h);
                samples[j] = inside ? (plain ? p.Row(iv) : p.StraightRow(iv))[iu] : 0u;
            }
            if (plain)
                OverRun(samples, out + k, count, true);
            else
                ModulateRun(samples, out + k, count, mod, true);
            k += count;
        }
    }
}

}  // namespace qv
