#pragma once
// Rasterised texts kept as textures, so an unchanged text is never rasterised again; the least
// recently drawn are let go when the cache is over its count or its memory budget (the bytes of the
// textures and the blitter's pictures together).
#include <SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sdl/SpanPicture.h"
#include "platform/sdl/TextRenderer.h"

namespace qv {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // null for an empty text
    int width = 0, height = 0;
    int outlinePixels = 0;                       // margin of the outline around the glyphs
    std::shared_ptr<const SpanPicture> picture;  // for the software blitter, when the cache keeps them
};

class TextCache {
  public:
    // With `keepPictures`, each text is also kept as a picture for the software blitter.
    static constexpr std::size_t kDefaultMaxBytes = 24u << 20;
    TextCache(SDL_Renderer* renderer, FontLibrary& fonts, std::size_t maxEntries = 512,
              std::size_t maxBytes = kDefaultMaxBytes, bool keepPictures = false);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of a text, made on first use.
    const TextTexture& Get(const TextStyle& style);
    // TextRenderer::FitPixelSize, remembered for the texts last asked about (the answer for a
    // text changes only with the text, its style or its box).
    int FitPixelSize(const TextStyle& style, int boxWidth, int boxHeight, int minPixelSize);
    void Clear();

    std::size_t size() const { return entries_.size(); }
    std::size_t pixels() const { return pixels_; }
    std::size_t bytes() const { return bytes_; }         // textures (4 bytes a pixel) and pictures
    uint64_t rasterised() const { return rasterised_; }  // misses since start
    uint64_t hits() const { return hits_; }

  private:
    struct Entry {
        std::string key;
        TextTexture value;
        std::size_t bytes = 0;
    };
    static std::string KeyOf(const TextStyle& s);
    void Evict();

    SDL_Renderer* renderer_;
    TextRenderer renderer2d_;
    std::size_t maxEntries_, maxBytes_;
    bool keepPictures_;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> entries_;
    std::size_t pixels_ = 0, bytes_ = 0;
    uint64_t rasterised_ = 0, hits_ = 0;
    std::unordered_map<std::string, int> fits_;  // bounded by maxEntries_: cleared when full
};

}  // namespace qv
