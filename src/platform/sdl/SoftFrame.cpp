#include "platform/sdl/SoftFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

// c * a / 255, rounded.
inline uint32_t MulDiv255(uint32_t c, uint32_t a) {
    const uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Premultiplied source over destination: s + d * (255 - sa) / 255, two channels per multiply.
inline uint32_t Over(uint32_t s, uint32_t d) {
    const uint32_t ia = 255 - (s >> 24);
    uint32_t rb = (d & 0xFF00FFu) * ia + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t ag = ((d >> 8) & 0xFF00FFu) * ia + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return s + (rb | ag);
}

// Straight-alpha tint as premultiplied channel factors: colour channels carry the tint's alpha too.
struct Modulation {
    uint32_t r, g, b, a;
    explicit Modulation(SDL_Color t)
        : r(MulDiv255(t.r, t.a)), g(MulDiv255(t.g, t.a)), b(MulDiv255(t.b, t.a)), a(t.a) {}
    uint32_t operator()(uint32_t p) const {
        return (MulDiv255(p >> 24, a) << 24) | (MulDiv255((p >> 16) & 0xFF, r) << 16) |
               (MulDiv255((p >> 8) & 0xFF, g) << 8) | MulDiv255(p & 0xFF, b);
    }
};

bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace

SoftFrame::SoftFrame(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    SetClip(nullptr);
}

SoftFrame::~SoftFrame() {
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftFrame::SetClip(const SDL_Rect* clip) {
    const SDL_Rect all{0, 0, width(), height()};
    if (!clip || !Intersect(*clip, all, &clip_)) clip_ = clip ? SDL_Rect{0, 0, 0, 0} : all;
}

void SoftFrame::Fill(SDL_Rect rect, SDL_Color c) {
    SDL_Rect r;
    if (!surface_ || c.a == 0 || !Intersect(rect, clip_, &r)) return;
    const uint32_t straight = (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    const uint32_t s = Modulation(c)(0xFFFFFFFFu);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* d = Row(y) + r.x;
        if (c.a == 255)
            std::fill(d, d + r.w, straight);
        else
            for (int x = 0; x < r.w; ++x) d[x] = Over(s, d[x]);
    }
}

void SoftFrame::Blit(const RunPicture& p, SDL_Rect src, SDL_Point at, SDL_Color tint) {
    if (!surface_ || tint.a == 0) return;
    // The source part inside the picture, then its place inside the clip.
    SDL_Rect s;
    if (!Intersect(src, {0, 0, p.width(), p.height()}, &s)) return;
    at.x += s.x - src.x;
    at.y += s.y - src.y;
    SDL_Rect d;
    if (!Intersect({at.x, at.y, s.w, s.h}, clip_, &d)) return;
    const int dx = at.x - s.x, dy = at.y - s.y;  // frame = picture + (dx, dy)
    const int x0 = d.x - dx, x1 = d.x + d.w - dx;  // picture columns drawn
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const Modulation mod(tint);
    for (int y = d.y; y < d.y + d.h; ++y) {
        const int py = y - dy;
        const uint32_t* in = p.Row(py);
        uint32_t* row = Row(y);
        for (const RunPicture::Span& span : p.Spans(py)) {
            const int a = std::max(span.x, x0), b = std::min(span.x + span.length, x1);
            if (a >= b) continue;
            if (plain) {
                if (span.opaque)
                    std::memcpy(row + (a + dx), in + a, static_cast<std::size_t>(b - a) * 4);
                else
                    for (int x = a; x < b; ++x) row[x + dx] = Over(in[x], row[x + dx]);
            } else {
                for (int x = a; x < b; ++x) row[x + dx] = Over(mod(in[x]), row[x + dx]);
            }
        }
    }
}

void SoftFrame::BlitTurned(const RunPicture& p, SDL_FPoint at, SDL_FPoint size, SDL_FPoint centre,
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
        const int k0 = static_cast<int>(std::floor(lo)), k1 = std::min(box.w, static_cast<int>(std::ceil(hi)));
        int32_t u = static_cast<int32_t>(std::lround((u0 + static_cast<float>(k0) * ux) * kOne));
        int32_t v = static_cast<int32_t>(std::lround((v0 + static_cast<float>(k0) * vx) * kOne));
        uint32_t* out = Row(y) + box.x;
        for (int k = k0; k < k1; ++k, u += dux, v += dvx) {
            const int32_t iu = u >> 16, iv = v >> 16;
            if (static_cast<uint32_t>(iu) >= static_cast<uint32_t>(w) ||
                static_cast<uint32_t>(iv) >= static_cast<uint32_t>(h))
                continue;
            uint32_t px = p.Row(iv)[iu];
            if (!plain) px = mod(px);
            const uint32_t a = px >> 24;
            if (a == 255)
                out[k] = px;
            else if (a != 0)
                out[k] = Over(px, out[k]);
        }
    }
}

}  // namespace qv
