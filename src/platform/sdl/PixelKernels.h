#pragma once
// The software frame's blends over runs of ARGB8888 pixels: the one-pixel arithmetic, and the same
// written once over a vector type V (4 pixels in SSE2, 8 in AVX2) in 16-bit lanes, so every path
// gives the same frame to the last bit. Included by the translation unit of each instruction set;
// everything here has internal linkage and uses nothing from other headers, so a version built for
// AVX2 never stands in for the plain one.
#include <cstddef>
#include <cstdint>

#include "platform/sdl/PixelJobs.h"

namespace qv {
namespace {

inline int MinOf(int a, int b) { return a < b ? a : b; }
inline int MaxOf(int a, int b) { return a > b ? a : b; }

// x / 255 rounded down, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// A picture premultiplied by c * a >> 8 over the frame: p + d * (255 - a) >> 8 per channel, two
// channels per multiply. This is SDL's own blend of plain pictures, rounding included, so stacked
// translucent layers come out as they did; the frame's alpha stays opaque. Clear pixels (0) are
// skipped by every caller: this blend would darken the frame under them by its rounding.
inline uint32_t OverPixel(uint32_t p, uint32_t d) {
    const uint32_t ia = 255 - (p >> 24);
    const uint32_t rb = (((d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
    const uint32_t g = (((d & 0xFF00u) * ia) >> 8) & 0xFF00u;
    return (p + (rb | g)) | 0xFF000000u;
}

// A straight-alpha pixel modulated by a tint (a r g b), over the frame: SDL's modulated blend, in
// its order and with its rounding (tint first, then premultiply, then blend, each rounded down).
inline uint32_t ModulatePixel(uint32_t s, uint32_t d, uint32_t tint) {
    const uint32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF, ta = tint >> 24;
    uint32_t sr = Div255(((s >> 16) & 0xFF) * tr), sg = Div255(((s >> 8) & 0xFF) * tg),
             sb = Div255((s & 0xFF) * tb);
    const uint32_t sa = Div255((s >> 24) * ta), ia = 255 - sa;
    if (sa < 255) {
        sr = Div255(sr * sa);
        sg = Div255(sg * sa);
        sb = Div255(sb * sa);
    }
    return 0xFF000000u | ((sr + Div255(((d >> 16) & 0xFF) * ia)) << 16) |
           ((sg + Div255(((d >> 8) & 0xFF) * ia)) << 8) | (sb + Div255((d & 0xFF) * ia));
}

inline uint32_t FillPixel(uint32_t d, uint32_t pre, uint32_t ia) {
    return 0xFF000000u | ((((pre >> 16) & 0xFF) + Div255(((d >> 16) & 0xFF) * ia)) << 16) |
           ((((pre >> 8) & 0xFF) + Div255(((d >> 8) & 0xFF) * ia)) << 8) |
           ((pre & 0xFF) + Div255((d & 0xFF) * ia));
}

// One pixel of either blend; clear source pixels leave the frame as it was.
template <bool kPlain>
inline void BlendPixel(uint32_t s, uint32_t& d, uint32_t tint) {
    if ((s >> 24) == 0) return;
    d = kPlain ? OverPixel(s, d) : ModulatePixel(s, d, tint);
}

// ---- The vector kernels ----

template <class V>
struct Lanes {
    using T = typename V::T;
    static constexpr int K = V::kPixels;

    static T Select(T mask, T a, T b) { return V::or_(V::and_(mask, a), V::andnot(mask, b)); }
    // Lanes at or past `left`, the pixels a run has left.
    static T Past(int left) { return V::cmpgt32(V::lanes(), V::set1_32(left - 1)); }
    static T Opaque() { return V::set1_32(static_cast<int>(0xFF000000u)); }

    // x / 255 rounded down (exact for x up to 255 * 255), in 16-bit lanes.
    static T Div255Lanes(T x) { return V::srli16(V::add16(V::add16(x, V::set1_16(1)), V::srli16(x, 8)), 8); }

    static T Over(T s, T t) {
        const T zero = V::zero();
        const T ia32 = V::sub32(V::set1_32(255), V::srli32(s, 24));
        const T ia16 = V::or_(ia32, V::slli32(ia32, 16));
        const T lo = V::srli16(V::mullo16(V::unpacklo8(t, zero), V::unpacklo32(ia16, ia16)), 8);
        const T hi = V::srli16(V::mullo16(V::unpackhi8(t, zero), V::unpackhi32(ia16, ia16)), 8);
        return V::or_(V::add8(V::packus16(lo, hi), s), Opaque());
    }

    // Two pixels (b g r a in 16-bit lanes) tinted, premultiplied and blended over two frame pixels.
    static T ModulateHalf(T s16, T d16, T tint16) {
        const T t = Div255Lanes(V::mullo16(s16, tint16));
        const T a = V::broadcastAlpha16(t);
        const T pre = Div255Lanes(V::mullo16(t, a));
        const T ia = V::sub16(V::set1_16(255), a);
        return V::add16(pre, Div255Lanes(V::mullo16(d16, ia)));
    }
    static T Modulate(T s, T t, T tint16) {
        const T zero = V::zero();
        const T lo = ModulateHalf(V::unpacklo8(s, zero), V::unpacklo8(t, zero), tint16);
        const T hi = ModulateHalf(V::unpackhi8(s, zero), V::unpackhi8(t, zero), tint16);
        return V::or_(V::packus16(lo, hi), Opaque());
    }

    template <bool kPlain>
    static T Blend(T s, T t, T tint16) {
        return kPlain ? Over(s, t) : Modulate(s, t, tint16);
    }
    static T Clear(T s) { return V::cmpeq32(V::srli32(s, 24), V::zero()); }

    // `n` source pixels over the frame from `d`. The last few go as one more whole vector, its lanes
    // past the run keeping the frame's pixels, when the frame has room for it; `s` may be read
    // a vector past the run.
    template <bool kPlain>
    static void Run(const uint32_t* s, uint32_t* d, int n, const uint32_t* frameEnd, T tint16,
                    uint32_t tint) {
        int i = 0;
        for (; i + K <= n; i += K) {
            const T src = V::load(s + i), t = V::load(d + i);
            V::store(d + i, Select(Clear(src), t, Blend<kPlain>(src, t, tint16)));
        }
        if (i == n) return;
        if (d + i + K <= frameEnd) {
            const T src = V::load(s + i), t = V::load(d + i);
            V::store(d + i, Select(V::or_(Clear(src), Past(n - i)), t, Blend<kPlain>(src, t, tint16)));
            return;
        }
        for (; i < n; ++i) BlendPixel<kPlain>(s[i], d[i], tint);
    }

    static void Copy(const uint32_t* s, uint32_t* d, int n) {
        if (n < K) {
            for (int i = 0; i < n; ++i) d[i] = s[i];
            return;
        }
        int i = 0;
        for (; i + K <= n; i += K) V::store(d + i, V::load(s + i));
        if (i < n) V::store(d + n - K, V::load(s + n - K));  // the last vector again, overlapping
    }

    // The tint's b g r a in the 16-bit lanes of each pixel.
    static T Tint16(uint32_t tint) { return V::unpacklo8(V::set1_32(static_cast<int>(tint)), V::zero()); }

    template <bool kPlain>
    static void BlitRows(const BlitJob& j) {
        const T tint16 = Tint16(j.tint);
        for (int py = j.y0; py < j.y1; ++py) {
            const uint32_t* in = j.pixels + static_cast<std::ptrdiff_t>(py) * j.width;
            uint32_t* row = j.frame + static_cast<std::ptrdiff_t>(py + j.dy) * j.pitch + j.dx;
            const PixelSpan* end = j.spans + j.rowStart[py + 1];
            for (const PixelSpan* span = j.spans + j.rowStart[py]; span != end; ++span) {
                const int a = MaxOf(span->x, j.x0), b = MinOf(span->x + span->length, j.x1);
                if (a >= b) continue;
                // The frame under the next row's span is fetched ahead: rows are a frame's width
                // apart, and the short spans of ragged edges would each wait for theirs.
                __builtin_prefetch(row + j.pitch + a, 1);
                __builtin_prefetch(row + j.pitch + b - 1, 1);
                if (kPlain && span->opaque)
                    Copy(in + a, row + a, b - a);
                else
                    Run<kPlain>(in + a, row + a, b - a, j.frameEnd, tint16, j.tint);
            }
        }
    }
    static void Blit(const BlitJob& j) {
        if (j.tint == 0xFFFFFFFFu)
            BlitRows<true>(j);
        else
            BlitRows<false>(j);
    }

    static void Fill(const FillJob& f) {
        const T zero = V::zero();
        const T ia16 = V::set1_16(static_cast<int16_t>(f.ia));
        const T pre16 = V::unpacklo8(V::set1_32(static_cast<int>(f.pre & 0xFFFFFFu)), zero);
        for (int y = 0; y < f.height; ++y) {
            uint32_t* d = f.frame + static_cast<std::ptrdiff_t>(y) * f.pitch;
            int i = 0;
            for (; i + K <= f.width; i += K) {
                const T t = V::load(d + i);
                const T lo = V::add16(pre16, Div255Lanes(V::mullo16(V::unpacklo8(t, zero), ia16)));
                const T hi = V::add16(pre16, Div255Lanes(V::mullo16(V::unpackhi8(t, zero), ia16)));
                V::store(d + i, V::or_(V::packus16(lo, hi), Opaque()));
            }
            for (; i < f.width; ++i) d[i] = FillPixel(d[i], f.pre, f.ia);
        }
    }

    template <bool kPlain>
    static void TurnedRun(const TurnedRow& r) {
        const T tint16 = Tint16(r.tint);
        const T w = V::set1_32(r.width), h = V::set1_32(r.height), none = V::set1_32(-1);
        T u = V::add32(V::set1_32(r.u), V::mullo32(V::lanes(), V::set1_32(r.du)));
        T v = V::add32(V::set1_32(r.v), V::mullo32(V::lanes(), V::set1_32(r.dv)));
        const T du = V::set1_32(static_cast<int32_t>(static_cast<uint32_t>(r.du) * K)),
                dv = V::set1_32(static_cast<int32_t>(static_cast<uint32_t>(r.dv) * K));
        for (int i = 0; i < r.count; i += K, u = V::add32(u, du), v = V::add32(v, dv)) {
            uint32_t* d = r.out + i;
            const bool whole = i + K <= r.count;
            if (!whole && d + K > r.frameEnd) {
                // No room for a whole vector at the frame's end: the rest one by one.
                uint32_t uu =
                    static_cast<uint32_t>(r.u) + static_cast<uint32_t>(i) * static_cast<uint32_t>(r.du);
                uint32_t vv =
                    static_cast<uint32_t>(r.v) + static_cast<uint32_t>(i) * static_cast<uint32_t>(r.dv);
                for (int k = i; k < r.count;
                     ++k, uu += static_cast<uint32_t>(r.du), vv += static_cast<uint32_t>(r.dv)) {
                    const int32_t iu = static_cast<int32_t>(uu) >> 16, iv = static_cast<int32_t>(vv) >> 16;
                    if (iu >= 0 && iu < r.width && iv >= 0 && iv < r.height)
                        BlendPixel<kPlain>(r.pixels[static_cast<std::ptrdiff_t>(iv) * r.width + iu], r.out[k],
                                           r.tint);
                }
                return;
            }
            const T iu = V::srai32(u, 16), iv = V::srai32(v, 16);
            const T inside = V::and_(V::and_(V::cmpgt32(iu, none), V::cmpgt32(w, iu)),
                                     V::and_(V::cmpgt32(iv, none), V::cmpgt32(h, iv)));
            const T src = V::gather(r.pixels, r.width, iu, iv, inside);  // 0 outside
            const T t = V::load(d);
            T keep = Clear(src);
            if (!whole) keep = V::or_(keep, Past(r.count - i));
            V::store(d, Select(keep, t, Blend<kPlain>(src, t, tint16)));
        }
    }
    static void Turned(const TurnedRow& r) {
        if (r.tint == 0xFFFFFFFFu)
            TurnedRun<true>(r);
        else
            TurnedRun<false>(r);
    }

    static PixelKernelSet Set() { return {&Blit, &Fill, &Turned}; }
};

}  // namespace
}  // namespace qv
