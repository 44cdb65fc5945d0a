/*
 * Turns styled text into textures and keeps them in a least-recently-used list, with a map from a
 * byte key to each list node. A lookup either moves its node to the front or rasterises the text,
 * adds the result there and then trims from the back until the entry and byte limits hold. Fitted
 * font sizes sit in a separate map that trimming never touches.
 */
#include "platform/sdl/TextCache.h"

#include <cstring>

namespace qv {

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, std::size_t maxEntries, std::size_t maxBytes,
                     bool keepPictures)
    : renderer_(renderer),
      renderer2d_(fonts),
      maxEntries_(maxEntries),
      maxBytes_(maxBytes),
      keepPictures_(keepPictures) {}

// Textures are destroyed through SDL here, so the renderer must outlive the cache.
TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
    for (auto& e : lru_)
        if (e.value.texture) SDL_DestroyTexture(e.value.texture);
    lru_.clear();
    entries_.clear();
    fits_.clear();
    pixels_ = 0;
    bytes_ = 0;
}

std::string TextCache::KeyOf(const TextStyle& s) {
    // Fixed-size fields first, then the two strings with their lengths: no separator can collide.
    struct Fixed {
        int size, wrap, outline, align;
        Uint8 r, g, b, a;
        float spacing;
        uint32_t fontLength;
    } f;
    std::memset(&f, 0, sizeof f);  // padding too: the bytes are the key
    f = {s.pixelSize,      s.wrapWidth,
         s.outlinePixels,  s.alignment,
         s.outlineColor.r, s.outlineColor.g,
         s.outlineColor.b, s.outlineColor.a,
         s.lineSpacing,    static_cast<uint32_t>(s.font.size())};
    std::string key(sizeof f, '\0');
    std::memcpy(key.data(), &f, sizeof f);
    // The stored font length marks where the font ends: "ab" + "c" and "a" + "bc" join to the same
    // letters but differ in that field.
    key += s.font;
    key += s.text;
    return key;
}

// The reference points into the list node, so it holds only until a later call evicts that entry
// or the cache is cleared. A failed render is cached too, as an entry with no texture and zero
// size, and is not retried while it stays.
const TextTexture& TextCache::Get(const TextStyle& style) {
    std::string key = KeyOf(style);
    if (auto it = entries_.find(key); it != entries_.end()) {
        // Splicing relinks the node without moving it, so the iterators in the map stay valid.
        lru_.splice(lru_.begin(), lru_, it->second);
        ++hits_;
        return it->second->value;
    }
    ++rasterised_;
    TextTexture t;
    t.outlinePixels = style.outlinePixels;
    if (SDL_Surface* s = renderer2d_.Render(style)) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, s);
        t.width = s->w;
        t.height = s->h;
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        // SpanPicture reads 32-bit ARGB pixels and copies them, so it must be built before the
        // surface is freed.
        if (keepPictures_ && s->format->format == SDL_PIXELFORMAT_ARGB8888)
            t.picture = std::make_shared<const SpanPicture>(*s);
        SDL_FreeSurface(s);
    }
    const std::size_t px = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    const std::size_t bytes = (t.texture ? px * 4 : 0) + (t.picture ? t.picture->bytes() : 0) + key.size();
    // The key is copied here because the next line moves it into the map.
    lru_.push_front({key, t, bytes});
    entries_[std::move(key)] = lru_.begin();
    pixels_ += px;
    bytes_ += bytes;
    Evict();
    return lru_.front().value;
}

int TextCache::FitPixelSize(const TextStyle& style, int boxWidth, int boxHeight, int minPixelSize) {
    std::string key = KeyOf(style);
    const int box[3] = {boxWidth, boxHeight, minPixelSize};
    key.append(reinterpret_cast<const char*>(box), sizeof box);
    if (auto it = fits_.find(key); it != fits_.end()) return it->second;
    // Sizes have no age order, so a full map is emptied whole.
    if (fits_.size() >= maxEntries_) fits_.clear();
    const int size = renderer2d_.FitPixelSize(style, boxWidth, boxHeight, minPixelSize);
    fits_.emplace(std::move(key), size);
    return size;
}

void TextCache::Evict() {
    // The newest entry always stays, even when it alone is over the budget.
    while (lru_.size() > 1 && (lru_.size() > maxEntries_ || bytes_ > maxBytes_)) {
        Entry& e = lru_.back();
        pixels_ -= static_cast<std::size_t>(e.value.width) * static_cast<std::size_t>(e.value.height);
        bytes_ -= e.bytes;
        if (e.value.texture) SDL_DestroyTexture(e.value.texture);
        // The key lives in the list node, so the map entry goes before the node does.
        entries_.erase(e.key);
        lru_.pop_back();
    }
}

}  // namespace qv
