#pragma once
// The software frame's blends over runs of ARGB8888 pixels, written once over a vector type V
// (4 pixels in SSE2, 8 in AVX2) and done in 16-bit lanes with exactly the arithmetic of the
// one-pixel versions in SoftFrame.cpp, so every path gives the same frame. Included by the
// translation unit of each instruction set; everything here has internal linkage, so a version
// built for AVX2 never stands in for the SSE2 one.
#include <cstdint>

namespace qv {
namespace {

// x / 255 rounded down (exact for x up to 255 * 255), in 16-bit lanes.
template <class V>
inline typename V::T Div255Lanes(typename V::T x) {
    return V::srli16(V::add16(V::add16(x, V::set1_16(1)), V::srli16(x, 8)), 8);
}

// Premultiplied pixels p over the frame d: p + d * (255 - a) >> 8 per channel, frame alpha opaque.
// With `skipClear`, pixels of alpha 0 leave the frame as it was.
template <class V>
inline void OverRunLanes(const uint32_t* p, uint32_t* d, int& i, int n, bool skipClear) {
    using T = typename V::T;
    const T zero = V::zero(), full = V::set1_32(255), opaque = V::set1_32(static_cast<int>(0xFF000000u));
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const T s = V::load(p + i), t = V::load(d + i);
        const T ia32 = V::sub32(full, V::srli32(s, 24));
        const T ia16 = V::or_(ia32, V::slli32(ia32, 16));
        const T lo = V::srli16(V::mullo16(V::unpacklo8(t, zero), V::unpacklo32(ia16, ia16)), 8);
        const T hi = V::srli16(V::mullo16(V::unpackhi8(t, zero), V::unpackhi32(ia16, ia16)), 8);
        T out = V::or_(V::add8(V::packus16(lo, hi), s), opaque);
        if (skipClear) {
            const T clear = V::cmpeq32(V::srli32(s, 24), zero);
            out = V::or_(V::and_(clear, t), V::andnot(clear, out));
        }
        V::store(d + i, out);
    }
}

// One colour, already premultiplied (`pre`, any alpha bits), over the frame: pre + d * ia / 255.
template <class V>
inline void FillRunLanes(uint32_t* d, int& i, int n, uint32_t pre, uint32_t ia) {
    using T = typename V::T;
    const T zero = V::zero(), opaque = V::set1_32(static_cast<int>(0xFF000000u));
    const T ia16 = V::set1_16(static_cast<int16_t>(ia));
    const T pre16 = V::unpacklo8(V::set1_32(static_cast<int>(pre & 0xFFFFFFu)), zero);
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const T t = V::load(d + i);
        const T lo = V::add16(pre16, Div255Lanes<V>(V::mullo16(V::unpacklo8(t, zero), ia16)));
        const T hi = V::add16(pre16, Div255Lanes<V>(V::mullo16(V::unpackhi8(t, zero), ia16)));
        V::store(d + i, V::or_(V::packus16(lo, hi), opaque));
    }
}

// Straight-alpha pixels modulated by a tint (b, g, r, a in the low 16-bit lanes of a pixel) over
// the frame: tint, premultiply, blend, each rounded down. With `skipClear`, pixels of alpha 0
// leave the frame as it was.
template <class V>
inline typename V::T ModulateHalf(typename V::T s16, typename V::T d16, typename V::T tint16) {
    const typename V::T t = Div255Lanes<V>(V::mullo16(s16, tint16));  // b g r a tinted
    const typename V::T a = V::broadcastAlpha16(t);
    const typename V::T pre = Div255Lanes<V>(V::mullo16(t, a));
    const typename V::T ia = V::sub16(V::set1_16(255), a);
    return V::add16(pre, Div255Lanes<V>(V::mullo16(d16, ia)));
}

template <class V>
inline void ModulateRunLanes(const uint32_t* s, uint32_t* d, int& i, int n, uint32_t tintBgra,
                             bool skipClear) {
    using T = typename V::T;
    const T zero = V::zero(), opaque = V::set1_32(static_cast<int>(0xFF000000u));
    const T tint16 = V::unpacklo8(V::set1_32(static_cast<int>(tintBgra)), zero);
    for (; i + V::kPixels <= n; i += V::kPixels) {
        const T src = V::load(s + i), t = V::load(d + i);
        const T lo = ModulateHalf<V>(V::unpacklo8(src, zero), V::unpacklo8(t, zero), tint16);
        const T hi = ModulateHalf<V>(V::unpackhi8(src, zero), V::unpackhi8(t, zero), tint16);
        T out = V::or_(V::packus16(lo, hi), opaque);
        if (skipClear) {
            const T clear = V::cmpeq32(V::srli32(src, 24), zero);
            out = V::or_(V::and_(clear, t), V::andnot(clear, out));
        }
        V::store(d + i, out);
    }
}

}  // namespace
}  // namespace qv
