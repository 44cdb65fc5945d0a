/*
 * Builds scaled, sliced and flipped copies of atlas sprites and hands them out as SDL textures or
 * as pictures for the blitter. Both public getters go through Find, which looks a request up by
 * key, stamps its entry with the current frame and makes the surface on a miss. They then add the
 * form they need and have the entry counted again, which may push other entries out. The two lists
 * own the entries, while the index holds list iterators, so an entry must leave both together.
 * Returned pointers stay the cache's own, and a later request can free what they point to.
 */
#include "platform/sdl/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace qv {

PictureCache::PictureCache(SDL_Renderer* renderer, std::size_t maxBytes, std::size_t maxEntries)
    : renderer_(renderer), maxBytes_(maxBytes), maxEntries_(maxEntries) {}

// The renderer must outlive the cache: SDL_DestroyRenderer frees its textures itself, and they
// would be destroyed twice.
PictureCache::~PictureCache() {
    for (auto& e : fresh_) Free(e);
    for (auto& e : kept_) Free(e);
}

// The caller owns the surface returned.
SDL_Surface* PictureCache::Make(const AtlasSprite& a, const PictureRequest& r) const {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    auto stretch = [&](SDL_Rect s, SDL_Rect d) {
        // Slices can come out empty or negative, as below; skipped ones leave the clear pixels of
        // the fill.
        if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) SDL_SoftStretchLinear(a.page, &s, out, &d);
    };
    const SDL_Rect src = a.rect;
    if (r.sliceSource > 0 && (r.sliceX > 0 || r.sliceY > 0)) {
        // Corners take at most half the sprite's shorter side. For a 20x11 sprite and sliceSource
        // 8, min(8, 5.5) rounds to 6, so the middle row is 11 - 12 = -1 high and is skipped.
        const int b = static_cast<int>(
            std::lround(std::min(r.sliceSource, static_cast<float>(std::min(src.w, src.h)) / 2)));
        // Opposite corners may not overlap in the output: at width 10 a sliceX of 8 becomes 5,
        // leaving no middle column.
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
    // Pitch is in bytes and may exceed the row's width, so rows are stepped by it.
    const int stride = out->pitch / 4;
    if (r.flipX)
        for (int y = 0; y < r.height; ++y) std::reverse(px + y * stride, px + y * stride + r.width);
    // Half the rows are enough, as each swap settles two; the middle one of an odd height stays
    // put.
    if (r.flipY)
        for (int y = 0; y < r.height / 2; ++y)
            std::swap_ranges(px + y * stride, px + y * stride + r.width, px + (r.height - 1 - y) * stride);
    return out;
}

SDL_Surface* PictureCache::MakeAgain(const AtlasSprite& a, const PictureRequest& r) {
    ++made_;
    return Make(a, r);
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

// The old count comes off before it is overwritten, so the total loses exactly what was once
// added.
void PictureCache::Reaccount(Entry& e) {
    BytesFor(e) -= e.bytes;
    e.bytes = BytesOf(e);
    BytesFor(e) += e.bytes;
    Trim(&e);
}

void PictureCache::Drop(std::list<Entry>& list) {
    Entry& e = list.back();
    BytesFor(e) -= e.bytes;
    Free(e);
    // Erased before pop_back, which destroys the key along with the entry.
    index_.erase(e.key);
    list.pop_back();
}

// Only the back of a list is tested, being its oldest. In frame 10, a limit of 2 frames lets a
// picture drawn in frame 8 go but not one from frame 9. When nothing but `keep` is left the loop
// ends, even over budget.
void PictureCache::Trim(const Entry* keep) {
    // Each list is in the order its pictures were last asked for, the latest first. A fresh picture
    // of the last frame may be asked for again in this one; a kept one not asked for yet in this
    // frame is the first to go after fresh ones nobody asked for again.
    const auto older = [&](const std::list<Entry>& list, uint64_t frames) {
        return !list.empty() && &list.back() != keep && list.back().drawn + frames <= frame_;
    };
    while (bytes() > maxBytes_ || size() > maxEntries_) {
        if (older(fresh_, 2))
            Drop(fresh_);
        else if (older(kept_, 1))
            Drop(kept_);
        else if (older(fresh_, 0))
            Drop(fresh_);
        else if (older(kept_, 0))
            Drop(kept_);
        else
            break;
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
        e.drawn = frame_;
        // A second request moves the entry's bytes with it, because later accounting picks the
        // total by `kept`. Splicing leaves the iterator in the index valid.
        if (!e.kept) {
            freshBytes_ -= e.bytes;
            keptBytes_ += e.bytes;
            e.kept = true;
            kept_.splice(kept_.begin(), fresh_, it->second);
        } else {
            kept_.splice(kept_.begin(), kept_, it->second);
        }
        return &e;
    }
    std::string key = key_;
    SDL_Surface* s = Make(a, r);
    if (!s) return nullptr;
    ++made_;
    fresh_.push_front({key, s, nullptr, nullptr, 0, false, frame_});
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
        // The surface went once the blitter's form was made: made again for the texture.
        SDL_Surface* from = e->surface ? e->surface : MakeAgain(a, r);
        if (from) e->texture = SDL_CreateTextureFromSurface(renderer_, from);
        // Only a surface made just for this call is freed; the entry's own stays for the blitter's
        // form.
        if (from && from != e->surface) SDL_FreeSurface(from);
        if (e->texture) SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
        Reaccount(*e);
    }
    return e->texture;
}

const SpanPicture* PictureCache::SpansFor(const std::string& name, const AtlasSprite& a,
                                          const PictureRequest& r, bool tinted) {
    Entry* e = Find(name, a, r);
    if (!e) return nullptr;
    const unsigned form = tinted ? SpanPicture::kStraight : SpanPicture::kPremultiplied;
    if (e->spans && e->spans->Has(form)) return e->spans.get();
    // A picture drawn one way keeps only that form; the other is made from the sprite again when
    // it is first drawn the other way.
    SDL_Surface* from = e->surface ? e->surface : MakeAgain(a, r);
    if (!from) return nullptr;
    if (e->spans)
        e->spans->AddForms(*from, form);
    else
        e->spans = std::make_unique<SpanPicture>(*from, form);
    SDL_FreeSurface(from);  // the blitter's form keeps the pixels it needs
    // Right for both sources: the entry's surface was just freed, or it was null already.
    e->surface = nullptr;
    Reaccount(*e);
    return e->spans.get();
}

// Widened before multiplying, so large sizes don't overflow int. 1280x720 gives about 28 MiB and
// is raised to 32; 1920x1080 gives about 63 MiB.
std::size_t PictureCache::BudgetFor(int width, int height) {
    const std::size_t frame =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4;
    return std::clamp(frame * 8, kDefaultMaxBytes, std::size_t{512} << 20);
}

}  // namespace qv
