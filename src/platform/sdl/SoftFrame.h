#pragma once
// The software renderer's own frame: an ARGB8888 surface drawn by a blitter that copies opaque spans,
// skips transparent ones and blends the rest in premultiplied fixed point. SDL's own blits for
// scaled or stretched copies of any size take a generic path pixel by pixel; these take the fast one.
#include <SDL.h>

#include "platform/sdl/SpanPicture.h"

namespace qv {

class SoftFrame {
  public:
    // On its own pixels, or on `pixels` (rows `pitch` bytes apart) that stay the caller's. surface()
    // is null when it cannot be made.
    SoftFrame(int width, int height, void* pixels = nullptr, int pitch = 0);
    ~SoftFrame();
    SoftFrame(const SoftFrame&) = delete;
    SoftFrame& operator=(const SoftFrame&) = delete;

    // How many pixels a blend takes at once: one, four (SSE2) or eight (AVX2). The best the
    // processor has is chosen at start; tests set a narrower one to compare frames.
    enum class PixelPath { Plain, Sse2, Avx2 };
    static PixelPath pixelPath();
    static PixelPath bestPixelPath();
    // Narrower than the best only; a wider ask takes the best.
    static void SetPixelPath(PixelPath path);

    SDL_Surface* surface() const { return surface_; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }

    // Drawing stays inside this rectangle (null: the whole frame).
    void SetClip(const SDL_Rect* clip);
    // A rectangle of a straight-alpha colour: copied when opaque, else blended over.
    void Fill(SDL_Rect rect, SDL_Color color);
    // The `src` part of a picture with its top-left at `at`, colour-modulated by `tint` (straight
    // alpha). A plain copy takes the picture's premultiplied form, a tinted one its straight form;
    // nothing is drawn from a picture without it.
    void Blit(const SpanPicture& picture, SDL_Rect src, SDL_Point at, SDL_Color tint);

    // A picture stretched over a quad of `size` output pixels turned by a clockwise screen angle
    // about `centre` (offset from the quad's top-left), which lands on `at`; nearest pixel sampling.
    void BlitTurned(const SpanPicture& picture, SDL_FPoint at, SDL_FPoint size, SDL_FPoint centre,
                    float angleDeg, SDL_Color tint);

  private:
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch);
    }
    // The end of the last row: a blend may read and write back a whole vector up to here.
    const uint32_t* FrameEnd() const { return Row(surface_->h - 1) + surface_->w; }
    SDL_Surface* surface_ = nullptr;
    SDL_Rect clip_{0, 0, 0, 0};
};

}  // namespace qv
