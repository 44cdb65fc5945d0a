// The software frame's blitter on its own: pictures with every kind of row (clear gaps short and
// long, opaque runs short and long, translucent ramps) copied plain and tinted, turned and filled,
// clipped at every edge of the frame and of a clip, ending on the frame's last pixel. Each pixel
// path the processor has must give the frame of the one-pixel path to the last bit, and the
// one-pixel path that of SDL's blend arithmetic applied pixel by pixel.
#include "platform/sdl/SoftFrame.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/SpanPicture.h"

namespace qv {
namespace {

using Pixels = std::vector<uint32_t>;

struct TestSurface {
    SDL_Surface* s;
    explicit TestSurface(int w, int h)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {}
    ~TestSurface() { SDL_FreeSurface(s); }
    uint32_t& At(int x, int y) { return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; }
};

// Rows of runs: clear (1 to 20 pixels, so some stay inside a blended span and some split it),
// opaque (1 to 40: short ones are blended, long ones copied) and translucent of any alpha.
std::unique_ptr<SpanPicture> MakePicture(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    auto next = [&rng] { return static_cast<uint32_t>(rng()); };
    TestSurface s(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const int kind = static_cast<int>(next() % 3),
                      run = 1 + static_cast<int>(next() % (kind == 1 ? 40 : 20));
            for (int i = 0; i < run && x < w; ++i, ++x) {
                const uint32_t rgb = next() & 0xFFFFFFu;
                const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + next() % 254;
                s.At(x, y) = (a << 24) | rgb;
            }
        }
    return std::make_unique<SpanPicture>(*s.s);
}

uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// SDL's blend of a plain picture, premultiplied by c * a >> 8, over an opaque pixel.
uint32_t Over(uint32_t straight, uint32_t d) {
    const uint32_t a = straight >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const uint32_t c = (straight >> shift) & 0xFF, p = a == 255 ? c : c * a >> 8;
        out |= (p + (((d >> shift) & 0xFF) * (255 - a) >> 8)) << shift;
    }
    return out;
}

// SDL's modulated blend: tint, premultiply, blend, each rounded down.
uint32_t Modulate(uint32_t s, uint32_t d, SDL_Color t) {
    const uint32_t sa = Div255((s >> 24) * t.a);
    const uint32_t tints[3] = {t.b, t.g, t.r};
    uint32_t out = 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const int shift = 8 * k;
        const uint32_t c = Div255(((s >> shift) & 0xFF) * tints[k]);
        out |= (Div255(c * sa) + Div255(((d >> shift) & 0xFF) * (255 - sa))) << shift;
    }
    return out;
}

struct BlitCase {
    const char* what;
    int picture;   // index into the pictures
    SDL_Rect src;  // part of the picture
    SDL_Point at;  // frame place of the part's top-left
    SDL_Color tint;
    float angle;    // non-zero: a turned quad of the whole picture centred on `at`
    SDL_Rect clip;  // w == 0: the whole frame
};

constexpr int kW = 203, kH = 97;  // odd sizes: every run has a ragged end
constexpr SDL_Color kPlain{255, 255, 255, 255};

const BlitCase kDraws[] = {
    {"inside", 0, {0, 0, 61, 40}, {17, 9}, kPlain, 0, {}},
    {"over the left and top edges", 1, {0, 0, 77, 50}, {-30, -21}, kPlain, 0, {}},
    {"over the right edge", 2, {0, 0, 40, 33}, {180, 30}, kPlain, 0, {}},
    {"ending on the frame's last pixel", 0, {0, 0, 61, 40}, {kW - 61, kH - 40}, kPlain, 0, {}},
    {"past the bottom-right corner", 1, {0, 0, 77, 50}, {kW - 35, kH - 19}, kPlain, 0, {}},
    {"a part of the picture", 1, {13, 7, 29, 17}, {100, 60}, kPlain, 0, {}},
    {"tinted", 0, {0, 0, 61, 40}, {90, 20}, {230, 120, 40, 255}, 0, {}},
    {"tinted and translucent at the corner",
     2,
     {0, 0, 40, 33},
     {kW - 40, kH - 33},
     {90, 250, 170, 140},
     0,
     {}},
    {"inside a clip", 1, {0, 0, 77, 50}, {40, 30}, kPlain, 0, {55, 38, 31, 23}},
    {"tinted inside a clip", 0, {0, 0, 61, 40}, {60, 25}, {255, 255, 255, 77}, 0, {70, 30, 13, 29}},
    {"turned", 1, {}, {70, 45}, kPlain, 33, {}},
    {"turned past the bottom-right corner", 0, {}, {kW - 9, kH - 6}, kPlain, 211, {}},
    {"turned, tinted, clipped", 2, {}, {150, 40}, {200, 90, 255, 180}, 128, {135, 20, 40, 41}},
    {"turned a quarter", 0, {}, {30, 70}, kPlain, 90, {}},
};

// The same draws, then translucent fills, over the same starting frame.
Pixels DrawAll(SoftFrame::PixelPath path, const std::vector<std::unique_ptr<SpanPicture>>& pictures) {
    SoftFrame::SetPixelPath(path);
    Pixels frame(static_cast<std::size_t>(kW) * kH);
    std::mt19937 rng(99);
    for (uint32_t& p : frame) p = 0xFF000000u | (static_cast<uint32_t>(rng()) & 0xFFFFFFu);
    SoftFrame f(kW, kH, frame.data(), kW * 4);
    for (const BlitCase& d : kDraws) {
        f.SetClip(d.clip.w ? &d.clip : nullptr);
        const SpanPicture& p = *pictures[static_cast<std::size_t>(d.picture)];
        if (d.angle == 0) {
            f.Blit(p, d.src, d.at, d.tint);
        } else {
            const SDL_FPoint size{static_cast<float>(p.width()) * 1.3f,
                                  static_cast<float>(p.height()) * 0.9f};
            f.BlitTurned(p, {static_cast<float>(d.at.x), static_cast<float>(d.at.y)}, size,
                         {size.x / 2, size.y / 2}, d.angle, d.tint);
        }
    }
    f.SetClip(nullptr);
    f.Fill({-5, 3, 120, 50}, {40, 200, 90, 150});
    f.Fill({kW - 77, kH - 31, 77, 31}, {255, 255, 255, 13});
    f.Fill({101, -7, 102, 200}, {0, 0, 0, 250});
    return frame;
}

std::vector<std::unique_ptr<SpanPicture>> Pictures() {
    std::vector<std::unique_ptr<SpanPicture>> pictures;
    pictures.push_back(MakePicture(61, 40, 1));
    pictures.push_back(MakePicture(77, 50, 2));
    pictures.push_back(MakePicture(40, 33, 3));
    return pictures;
}

struct RestorePath {
    ~RestorePath() { SoftFrame::SetPixelPath(SoftFrame::bestPixelPath()); }
};

TEST(SoftFrame, EveryPixelPathGivesTheOnePixelFrame) {
    RestorePath restore;
    const auto pictures = Pictures();
    const Pixels plain = DrawAll(SoftFrame::PixelPath::Plain, pictures);
    const SoftFrame::PixelPath best = SoftFrame::bestPixelPath();
    for (auto path : {SoftFrame::PixelPath::Sse2, SoftFrame::PixelPath::Avx2}) {
        if (static_cast<int>(path) > static_cast<int>(best)) break;
        const Pixels wide = DrawAll(path, pictures);
        int differ = 0, first = -1;
        for (std::size_t i = 0; i < plain.size(); ++i)
            if (wide[i] != plain[i]) {
                ++differ;
                if (first < 0) first = static_cast<int>(i);
            }
        EXPECT_EQ(differ, 0) << "path " << static_cast<int>(path) << ": first at x " << first % kW << ", y "
                             << first / kW;
    }
}

// Copies, plain and tinted, against the blend worked out pixel by pixel from the picture as made:
// every pixel of the part inside the clip blended once (clear ones left alone), none outside it.
TEST(SoftFrame, CopiesBlendEveryPixelOnceInsideTheClip) {
    RestorePath restore;
    const auto pictures = Pictures();
    for (auto path : {SoftFrame::PixelPath::Plain, SoftFrame::bestPixelPath()}) {
        SoftFrame::SetPixelPath(path);
        for (const BlitCase& d : kDraws) {
            if (d.angle != 0) continue;
            const SpanPicture& p = *pictures[static_cast<std::size_t>(d.picture)];
            Pixels frame(static_cast<std::size_t>(kW) * kH);
            std::mt19937 rng(5);
            for (uint32_t& px : frame) px = 0xFF000000u | (static_cast<uint32_t>(rng()) & 0xFFFFFFu);
            Pixels expected = frame;
            const SDL_Rect clip = d.clip.w ? d.clip : SDL_Rect{0, 0, kW, kH};
            for (int y = 0; y < d.src.h; ++y)
                for (int x = 0; x < d.src.w; ++x) {
                    const int fx = d.at.x + x, fy = d.at.y + y;
                    if (fx < clip.x || fy < clip.y || fx >= clip.x + clip.w || fy >= clip.y + clip.h)
                        continue;
                    if (fx < 0 || fy < 0 || fx >= kW || fy >= kH) continue;
                    const uint32_t s = p.StraightRow(d.src.y + y)[d.src.x + x];
                    if ((s >> 24) == 0) continue;
                    uint32_t& e = expected[static_cast<std::size_t>(fy) * kW + fx];
                    const bool plain =
                        d.tint.r == 255 && d.tint.g == 255 && d.tint.b == 255 && d.tint.a == 255;
                    e = plain ? Over(s, e) : Modulate(s, e, d.tint);
                }
            SoftFrame f(kW, kH, frame.data(), kW * 4);
            f.SetClip(d.clip.w ? &d.clip : nullptr);
            f.Blit(p, d.src, d.at, d.tint);
            int differ = 0;
            for (std::size_t i = 0; i < frame.size(); ++i) differ += frame[i] != expected[i] ? 1 : 0;
            EXPECT_EQ(differ, 0) << d.what << " on path " << static_cast<int>(path);
        }
    }
}

}  // namespace
}  // namespace qv
