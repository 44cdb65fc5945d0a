/*
 * Clips each draw to the frame, describes what is left as a small job struct, and hands it to a
 * pixel kernel; only an opaque fill writes its rows directly. The kernels come from one table
 * shared by every frame, set up on first use for the widest path available and replaced by
 * SetPixelPath. Blit and Fill pass one job for the whole area, while BlitTurned works out the
 * sampled columns of each row and passes one job per row. The clip rectangle is kept inside the
 * surface, and the kernels rely on that because the plain ones do not check frame bounds
 * themselves.
 */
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
// Defined in the source file built for AVX2, so this one needs only the declaration and can run on
// processors without it.
PixelKernelSet Avx2Kernels();
#endif

namespace {

// One pixel at a time: the browser build's path, and what the wider ones are held to.
struct PlainKernels {
    // kPlain is settled once per job by Blit, so the loops do not test the tint for each pixel.
    template <bool kPlain>
    static void BlitRows(const BlitJob& j) {
        for (int py = j.y0; py < j.y1; ++py) {
            const uint32_t* in = j.pixels + static_cast<std::ptrdiff_t>(py) * j.width;
            // Shifted by dx so that one picture column x indexes both rows: with dx = 10, in[3]
            // lands on frame column 13. A negative dx can put this pointer before the row; x0
            // keeps the columns actually used inside it.
            uint32_t* row = j.frame + static_cast<std::ptrdiff_t>(py + j.dy) * j.pitch + j.dx;
            // The spans of row py run up to where the next row's begin, so rowStart needs one
            // entry more than there are rows.
            const PixelSpan* end = j.spans + j.rowStart[py + 1];
            for (const PixelSpan* span = j.spans + j.rowStart[py]; span != end; ++span) {
                // Cuts the span to the visible columns: a span at 2 of length 6 with x0 = 4 and x1
                // = 7 draws columns 4 to 6. A span wholly outside gives a >= b.
                const int a = std::max(span->x, j.x0), b = std::min(span->x + span->length, j.x1);
                if (a >= b) continue;
                // Only an untinted opaque span can be copied as it stands; a tint changes even
                // opaque pixels.
                if (kPlain && span->opaque)
                    std::memcpy(row + a, in + a, static_cast<std::size_t>(b - a) * 4);
                else
                    for (int x = a; x < b; ++x) BlendPixel<kPlain>(in[x], row[x], j.tint);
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
        for (int y = 0; y < f.height; ++y) {
            uint32_t* d = f.frame + static_cast<std::ptrdiff_t>(y) * f.pitch;
            for (int x = 0; x < f.width; ++x) d[x] = FillPixel(d[x], f.pre, f.ia);
        }
    }
    template <bool kPlain>
    static void TurnedRun(const TurnedRow& r) {
        // Stepped as unsigned because the sum may wrap, which is undefined for signed integers,
        // and one more step is taken after the last pixel.
        uint32_t u = static_cast<uint32_t>(r.u), v = static_cast<uint32_t>(r.v);
        for (int k = 0; k < r.count;
             ++k, u += static_cast<uint32_t>(r.du), v += static_cast<uint32_t>(r.dv)) {
            // Back to signed before the shift, so it rounds down: -0.25 is -16384 and gives -1,
            // which the test rejects. Rounding towards zero would smear column 0 beyond the
            // picture's edge.
            const int32_t iu = static_cast<int32_t>(u) >> 16, iv = static_cast<int32_t>(v) >> 16;
            if (iu >= 0 && iu < r.width && iv >= 0 && iv < r.height)
                BlendPixel<kPlain>(r.pixels[static_cast<std::ptrdiff_t>(iv) * r.width + iu], r.out[k],
                                   r.tint);
        }
    }
    static void Turned(const TurnedRow& r) {
        if (r.tint == 0xFFFFFFFFu)
            TurnedRun<true>(r);
        else
            TurnedRun<false>(r);
    }
};

#if defined(__SSE2__)
// The SSE2 operations that Lanes builds its kernels from. V256 offers the same names at twice the
// width, so a change of meaning here has to be made there too.
struct V128 {
    using T = __m128i;
    static constexpr int kPixels = 4;
    static T zero() { return _mm_setzero_si128(); }
    // Unaligned, since a span can start at any pixel.
    static T load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, T v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static T set1_32(int x) { return _mm_set1_epi32(x); }
    static T set1_16(int16_t x) { return _mm_set1_epi16(x); }
    static T lanes() { return _mm_setr_epi32(0, 1, 2, 3); }
    static T unpacklo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T unpacklo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T mullo32(T a, T b) {  // SSE2 multiplies the even lanes only: odd ones shifted down
        const T even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        // Each product is 64 bits wide; 0x08 gathers the low halves, giving p0 p2 and p1 p3, and
        // the unpack interleaves them to p0 p1 p2 p3. The low 32 bits are the same for signed and
        // unsigned factors.
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T sub32(T a, T b) { return _mm_sub_epi32(a, b); }
    static T add8(T a, T b) { return _mm_add_epi8(a, b); }
    static T srli16(T a, int k) { return _mm_srli_epi16(a, k); }
    static T srli32(T a, int k) { return _mm_srli_epi32(a, k); }
    static T srai32(T a, int k) { return _mm_srai_epi32(a, k); }
    static T slli32(T a, int k) { return _mm_slli_epi32(a, k); }
    // Takes the words as signed and clamps them to 0..255.
    static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    // The first operand is the inverted one: (~a) & b.
    static T andnot(T a, T b) { return _mm_andnot_si128(a, b); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T cmpgt32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    // Copies word 3 of each group of four over the group. With a pixel widened to 16-bit channels
    // in memory order B, G, R, A, that word is its alpha.
    static T broadcastAlpha16(T a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
    // Picture pixels at (iu, iv) where `inside`, else 0: SSE2 has no gather, so one by one.
    static T gather(const uint32_t* pixels, int32_t width, T iu, T iv, T inside) {
        alignas(16) int32_t u[4], v[4], in[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(u), iu);
        _mm_store_si128(reinterpret_cast<__m128i*>(v), iv);
        _mm_store_si128(reinterpret_cast<__m128i*>(in), inside);
        alignas(16) uint32_t out[4];
        // The mask is tested before the index is used, so a lane outside the picture reads no
        // memory.
        for (int k = 0; k < 4; ++k)
            out[k] = in[k] ? pixels[static_cast<std::ptrdiff_t>(v[k]) * width + u[k]] : 0u;
        return _mm_load_si128(reinterpret_cast<const __m128i*>(out));
    }
};
#endif

// AVX2 is asked of the processor at run time; SSE2 is settled when the program is built.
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

// A path that was not built falls through to the next narrower one, ending at the plain kernels,
// so the table returned is always filled.
PixelKernelSet KernelsFor(SoftFrame::PixelPath path) {
    switch (path) {
        case SoftFrame::PixelPath::Avx2:
#if defined(QV_SOFT_AVX2)
            return Avx2Kernels();
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Sse2:
#if defined(__SSE2__)
            return Lanes<V128>::Set();
#endif
            [[fallthrough]];
        case SoftFrame::PixelPath::Plain:
            break;
    }
    return {&PlainKernels::Blit, &PlainKernels::Fill, &PlainKernels::Turned};
}

// The order of the members matters: path is initialised first and kernels is looked up from it.
struct Current {
    SoftFrame::PixelPath path = ChooseBestPath();
    PixelKernelSet kernels = KernelsFor(path);
};

// Built on the first call and shared by all frames. SetPixelPath changes it without a lock, so
// switch paths only while no other thread is drawing.
Current& CurrentPath() {
    static Current current;
    return current;
}

// Rectangles are half-open, so ones that merely touch do not meet: columns 0..10 and 10..15 give
// x0 = x1 = 10 and false. `out` is left untouched then.
bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

SoftFrame::SoftFrame(int width, int height, void* pixels, int pitch) {
    // At least one pixel each way, so a surface that was made always has a last row for FrameEnd.
    width = std::max(width, 1);
    height = std::max(height, 1);
    surface_ = pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                           SDL_PIXELFORMAT_ARGB8888)
                      : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Must follow the surface's creation, since the whole-frame clip is read from it; without a
    // surface the clip is empty.
    SetClip(nullptr);
}

SoftFrame::~SoftFrame() {
    // SDL leaves pixels passed in by the caller alone and frees only those it allocated.
    if (surface_) SDL_FreeSurface(surface_);
}

SoftFrame::PixelPath SoftFrame::pixelPath() { return CurrentPath().path; }

SoftFrame::PixelPath SoftFrame::bestPixelPath() { return ChooseBestPath(); }

void SoftFrame::SetPixelPath(PixelPath path) {
    Current& current = CurrentPath();
    // Compares the enumerators as numbers, so PixelPath has to stay ordered from narrowest to
    // widest.
    current.path = static_cast<int>(path) > static_cast<int>(ChooseBestPath()) ? ChooseBestPath() : path;
    current.kernels = KernelsFor(current.path);
}

void SoftFrame::SetClip(const SDL_Rect* clip) {
    const SDL_Rect all{0, 0, width(), height()};
    // Intersect has already stored the cut clip when it succeeds. A clip wholly off the frame
    // becomes an empty rectangle, which makes every later draw return early, rather than the whole
    // frame as for null.
    if (!clip || !Intersect(*clip, all, &clip_)) clip_ = clip ? SDL_Rect{0, 0, 0, 0} : all;
}

void SoftFrame::Fill(SDL_Rect rect, SDL_Color c) {
    SDL_Rect r;
    if (!surface_ || c.a == 0 || !Intersect(rect, clip_, &r)) return;
    if (c.a == 255) {
        const uint32_t colour = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        for (int y = r.y; y < r.y + r.h; ++y) std::fill(Row(y) + r.x, Row(y) + r.x + r.w, colour);
        return;
    }
    // The colour premultiplied once, as the one-pixel blend does it for every pixel.
    const uint32_t pr = Div255(uint32_t{c.r} * c.a), pg = Div255(uint32_t{c.g} * c.a),
                   pb = Div255(uint32_t{c.b} * c.a);
    FillJob job;
    job.frame = Row(r.y) + r.x;
    // Kernels step in pixels while SDL counts bytes, so the pitch has to be a multiple of 4.
    job.pitch = surface_->pitch / 4;
    job.width = r.w;
    job.height = r.h;
    // The top byte stays zero; coverage travels separately in ia. Red 200 at alpha 128 gives pr =
    // 100 and ia = 127.
    job.pre = (pr << 16) | (pg << 8) | pb;
    job.ia = 255u - c.a;
    CurrentPath().kernels.fill(job);
}

namespace {
// Same channel order as the frame's pixels. Opaque white packs to 0xFFFFFFFF, the value that
// selects the untinted path.
uint32_t Packed(SDL_Color c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}
}  // namespace

void SoftFrame::Blit(const SpanPicture& p, SDL_Rect src, SDL_Point at, SDL_Color tint) {
    if (!surface_ || tint.a == 0) return;
    // The source part inside the picture, then its place inside the clip.
    SDL_Rect s;
    if (!Intersect(src, {0, 0, p.width(), p.height()}, &s)) return;
    // Moves the target by what was cut from the source's left and top, so the rest stays in place:
    // src.x = -3 cut to 0 moves at.x right by 3.
    at.x += s.x - src.x;
    at.y += s.y - src.y;
    SDL_Rect d;
    if (!Intersect({at.x, at.y, s.w, s.h}, clip_, &d)) return;
    BlitJob job;
    job.tint = Packed(tint);
    const bool plain = job.tint == 0xFFFFFFFFu;
    if (!p.Has(plain ? SpanPicture::kPremultiplied : SpanPicture::kStraight)) return;
    job.pixels = plain ? p.Row(0) : p.StraightRow(0);
    job.width = p.width();
    job.spans = p.spanData();
    job.rowStart = p.rowStarts();
    // For example, at.x = 20 and s.x = 5 give dx = 15; a clip starting at column 25 then gives x0
    // = 10.
    job.dx = at.x - s.x;  // frame = picture + (dx, dy)
    job.dy = at.y - s.y;
    job.x0 = d.x - job.dx;  // picture columns and rows drawn
    job.x1 = d.x + d.w - job.dx;
    job.y0 = d.y - job.dy;
    job.y1 = d.y + d.h - job.dy;
    // The frame's origin, not the target's corner, because the kernel adds dx and dy itself.
    job.frame = Row(0);
    job.pitch = surface_->pitch / 4;
    job.frameEnd = FrameEnd();
    CurrentPath().kernels.blit(job);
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
    // Rounded outwards with one spare column and row: 2.3 to 7.2 covers columns 2 to 8. Extra
    // pixels are harmless, as the kernel tests each sample.
    const SDL_Rect bounds{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                          static_cast<int>(std::ceil(maxX)) - static_cast<int>(std::floor(minX)) + 1,
                          static_cast<int>(std::ceil(maxY)) - static_cast<int>(std::floor(minY)) + 1};
    if (!Intersect(bounds, clip_, &box)) return;
    // Picture pixel of a frame pixel centre, by the inverse turn, in 16.16 fixed point.
    const float kx = static_cast<float>(p.width()) / size.x, ky = static_cast<float>(p.height()) / size.y;
    // The inverse of a turn is its transpose, scaled here to picture pixels. A 64-wide picture
    // over 128 unturned pixels steps ux = 0.5, or 32768 in fixed point.
    const float ux = c * kx, vx = s * ky, uy = -s * kx, vy = c * ky;  // steps per frame x and y
    constexpr float kOne = 65536.0f;
    const int32_t dux = static_cast<int32_t>(std::lround(ux * kOne)),
                  dvx = static_cast<int32_t>(std::lround(vx * kOne));
    const int32_t w = p.width(), h = p.height();
    TurnedRow row;
    row.tint = Packed(tint);
    const bool plain = row.tint == 0xFFFFFFFFu;
    if (!p.Has(plain ? SpanPicture::kPremultiplied : SpanPicture::kStraight)) return;
    row.pixels = plain ? p.Row(0) : p.StraightRow(0);
    row.width = w;
    row.height = h;
    row.du = dux;
    row.dv = dvx;
    row.frameEnd = FrameEnd();
    const auto turned = CurrentPath().kernels.turned;
    for (int y = box.y; y < box.y + box.h; ++y) {
        const float ex = static_cast<float>(box.x) + 0.5f - at.x, ey = static_cast<float>(y) + 0.5f - at.y;
        // Picture position of the box's first column on this row. Starting afresh from floats each
        // row keeps the rounding of the fixed-point steps from building up down the frame.
        const float u0 = centre.x * kx + ex * ux + ey * uy, v0 = centre.y * ky + ex * vx + ey * vy;
        // Columns whose centres fall inside the picture, found per axis, one pixel of slack each side
        // (the fixed-point test below is exact).
        float lo = 0, hi = static_cast<float>(box.w);
        // Solves 0 <= f0 + k * df < limit for column k. With f0 = -8, df = 0.5 and limit = 64 the
        // range is 16 to 144, widened to 15 and 145. Calls only ever shrink lo..hi, so a range
        // emptied by one axis stays empty.
        auto narrow = [&](float f0, float df, float limit) {
            // With almost no step along the row the division would blow up; the row is then wholly
            // in or wholly out on this axis.
            if (std::fabs(df) < 1e-6f) {
                if (f0 < 0 || f0 >= limit) hi = lo;
                return;
            }
            float a = -f0 / df, b = (limit - f0) / df;
            // A negative step enters at the far edge, so the two crossings come out reversed.
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a - 1);
            hi = std::min(hi, b + 1);
        };
        narrow(u0, ux, static_cast<float>(w));
        narrow(v0, vx, static_cast<float>(h));
        if (hi <= lo) continue;
        // lo starts at 0 and hi at box.w, so k0..k1 stays inside the clipped box and, past the
        // check above, holds at least one pixel.
        const int k0 = static_cast<int>(std::floor(lo)),
                  k1 = std::min(box.w, static_cast<int>(std::ceil(hi)));
        // The kernel counts from zero, so the start position and the output pointer must both be
        // advanced by the same k0.
        row.u = static_cast<int32_t>(std::lround((u0 + static_cast<float>(k0) * ux) * kOne));
        row.v = static_cast<int32_t>(std::lround((v0 + static_cast<float>(k0) * vx) * kOne));
        row.out = Row(y) + box.x + k0;
        row.count = k1 - k0;
        if (y + 1 < box.y + box.h) {  // the next row's pixels fetched ahead, as a blit does
            __builtin_prefetch(row.out + surface_->pitch / 4, 1);
            __builtin_prefetch(row.out + surface_->pitch / 4 + row.count - 1, 1);
        }
        turned(row);
    }
}

}  // namespace qv
