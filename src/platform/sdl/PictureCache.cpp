#include "platform/sdl/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace qv {

PictureCache::PictureCache(SDL_Renderer* renderer, std::size_t maxBytes, std::size_t maxEntries)
    : renderer_(renderer), maxBytes_(maxBytes), maxEntries_(maxEntries) {}

PictureCache::~PictureCache() {
    for (auto& e : fresh_) Free(e);
    for (auto& e : kept_) Free(e);
}

SDL_Surface* PictureCache::Make(const AtlasSprite& a, const PictureRequest& r) const {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    auto stretch = [&](SDL_Rect s, SDL_Rect d) {
        if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) SDL_SoftStretchLinear(a.page, &s, out, &d);
    };
    const SDL_Rect src = a.rect;
    if (r.sliceSource > 0 && (r.sliceX > 0 || r.sliceY > 0)) {
        const int b = static_cast<int>(
            std::lround(std::min(r.sliceSource, static_cast<float>(std::min(src.w, src.h)) / 2)));
        const int bx = std::min(r.sliceX, r.width / 2), by = std::min(r.sliceY, r.height / 2);
        const int sx[4] = {src.x, src.x + b, src.x + src.w - b, src.x + src.w};
        const int sy[4] = {src.y, src.y + b, src.y + src.h - b, src.y + src.h};
        const int dx[4] = {0, bx, r.width - bx, r.width};
        const int dy[4] = {0, by, r.height - by, r.height};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                stretch({sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]},
                        {dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]});
    } else {
        stretch(src, {0, 0, r.width, r.height});
    }
    auto* px = static_cast<Uint32*>(out->pixels);
    const int stride = out->pitch / 4;
    if (r.flipX)
        for (int y = 0; y < r.height; ++y) std::reverse(px + y * stride, px + y * stride + r.width);
    if (r.flipY)
        for (int y = 0; y < r.height / 2; ++y)
            std::swap_ranges(px + y * stride, px + y * stride + r.width, px + (r.height - 1 - y) * stride);
    return out;
}

std::size_t PictureCache::BytesOf(const Entry& e) {
    std::size_t bytes = e.key.size();
    if (e.surface)
        bytes += static_cast<std::size_t>(e.surface->pitch) * static_cast<std::size_t>(e.surface->h);
    if (e.texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(e.texture, nullptr, nullptr, &w, &h);
        bytes += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    }
    if (e.spans) bytes += e.spans->bytes();
    return bytes;
}

void PictureCache::Reaccount(Entry& e) {
    BytesFor(e) -= e.bytes;
    e.bytes = BytesOf(e);
    BytesFor(e) += e.bytes;
    Trim(&e);
}

void PictureCache::Trim(const Entry* keep) {
    const std::size_t keptBudget = maxBytes_ - maxBytes_ / 4;
    while (keptBytes_ > keptBudget && kept_.size() > 1 && &kept_.back() != keep) {
        Entry& e = kept_.back();
        keptBytes_ -= e.bytes;
        freshBytes_ += e.bytes;
        e.kept = false;
        fresh_.splice(fresh_.begin(), kept_, std::prev(kept_.end()));
    }
    while (!fresh_.empty() && &fresh_.back() != keep &&
           (freshBytes_ + keptBytes_ > maxBytes_ || size() > maxEntries_)) {
        Entry& e = fresh_.back();
        freshBytes_ -= e.bytes;
        Free(e);
        index_.erase(e.key);
        fresh_.pop_back();
    }
}

void PictureCache::Free(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.surface) SDL_FreeSurface(e.surface);
    e.texture = nullptr;
    e.surface = nullptr;
    e.spans.reset();
}

PictureCache::Entry* PictureCache::Find(const std::string& name, const AtlasSprite& a,
                                        const PictureRequest& r) {
    if (!a.page || r.width <= 0 || r.height <= 0) return nullptr;
    struct Fixed {
        int w, h, sx, sy;
        float slice;
        bool fx, fy;
    } f;
    std::memset(&f, 0, sizeof f);  // padding too: the bytes are the key
    f = {r.width, r.height, r.sliceX, r.sliceY, r.sliceSource, r.flipX, r.flipY};
    // Built in a kept buffer: a lookup allocates nothing.
    key_.assign(reinterpret_cast<const char*>(&f), sizeof f);
    key_ += name;
    if (auto it = index_.find(key_); it != index_.end()) {
        Entry& e = *it->second;
        if (!e.kept) {
            freshBytes_ -= e.bytes;
            keptBytes_ += e.bytes;
            e.kept = true;
            kept_.splice(kept_.begin(), fresh_, it->second);
            Trim(&e);
        } else {
            kept_.splice(kept_.begin(), kept_, it->second);
        }
        return &e;
    }
    std::string key = key_;
    SDL_Surface* s = Make(a, r);
    if (!s) return nullptr;
    ++made_;
    fresh_.push_front({key, s, nullptr, nullptr, 0, false});
    index_[std::move(key)] = fresh_.begin();
    Entry& e = fresh_.front();
    e.bytes = BytesOf(e);
    freshBytes_ += e.bytes;
    Trim(&e);
    return &e;
}

SDL_Texture* PictureCache::Get(const std::string& name, const AtlasSprite& a, const PictureRequest& r) {
    Entry* e = Find(name, a, r);
    if (!e) return nullptr;
    if (!e->texture) {
        SDL_Surface* from = e->surface;
        if (!from && e->spans)  // the surface went once the blitter's form was made
            from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(e->spans->StraightRow(0)),
                                                      e->spans->width(), e->spans->height(), 32,
                                                      e->spans->width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (from) e->texture = SDL_CreateTextureFromSurface(renderer_, from);
        if (from && from != e->surface) SDL_FreeSurface(from);
        if (e->texture) SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
        Reaccount(*e);
    }
    return e->texture;
}

const SpanPicture* PictureCache::SpansFor(const std::string& name, const AtlasSprite& a,
                                          const PictureRequest& r) {
    Entry* e = Find(name, a, r);
    if (!e) return nullptr;
    if (!e->spans) {
        e->spans = std::make_unique<SpanPicture>(*e->surface);
        SDL_FreeSurface(e->surface);  // the blitter's form keeps the same pixels
        e->surface = nullptr;
        Reaccount(*e);
    }
    return e->spans.get();
}

}  // namespace qv
