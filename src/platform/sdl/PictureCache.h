#pragma once
// Sprite pictures ready-scaled to the pixel size they are drawn at, for the software renderer:
// there a scaled, blended copy takes SDL's slow generic path while a 1:1 copy takes the fast one,
// and most pictures are drawn at the same size frame after frame. A new picture waits among the
// fresh ones, and only one asked for again is kept: a sprite whose size changes every frame (a
// pulse, a zoom) makes one fresh picture a frame, and those go first. When room is needed the cache
// lets go, in this order: fresh pictures not drawn in this frame or the last, kept ones not drawn
// yet in this frame (least recently drawn first), then fresh ones, then kept ones. So whatever a
// steady frame draws stays, as long as it fits the budget, however full of earlier screens the
// cache was.
// Each picture is kept as a surface; its texture (for turned or swept quads) and its blitter form
// (for 1:1 copies into the software frame, premultiplied or straight as it is drawn) are made when
// first asked for.
#include <SDL.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/sdl/SpanPicture.h"
#include "platform/sdl/SpriteAtlas.h"

namespace qv {

struct PictureRequest {
    int width = 0, height = 0;  // output pixels
    bool flipX = false, flipY = false;
    // Nine-slice: corners of `sliceSource` sprite pixels drawn at sliceX x sliceY output pixels.
    float sliceSource = 0;
    int sliceX = 0, sliceY = 0;
};

class PictureCache {
  public:
    // The budget counts every form an entry holds: surface, texture (4 bytes a pixel each) and the
    // blitter's picture.
    static constexpr std::size_t kDefaultMaxBytes = 32u << 20;
    // The budget for a frame of this many pixels: eight frames' worth of pixels, at least the
    // default, at most 512 MiB. What one frame of play draws (its walls, the interface, the
    // sprites) grows with the frame; at 1280x720 it is up to about 18 MiB.
    static std::size_t BudgetFor(int width, int height);
    PictureCache(SDL_Renderer* renderer, std::size_t maxBytes = kDefaultMaxBytes,
                 std::size_t maxEntries = 4096);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A frame begins: what is drawn from now on is this frame's.
    void BeginFrame() { ++frame_; }

    // The picture of a sprite whose page is kept as a surface; null when it cannot be made.
    SDL_Texture* Get(const std::string& name, const AtlasSprite& sprite, const PictureRequest& request);
    // The same picture for the software blitter, with its straight pixels when it is drawn tinted
    // and its premultiplied ones when plain; null when it cannot be made.
    const SpanPicture* SpansFor(const std::string& name, const AtlasSprite& sprite,
                                const PictureRequest& request, bool tinted = false);
    std::size_t size() const { return fresh_.size() + kept_.size(); }
    std::size_t bytes() const { return freshBytes_ + keptBytes_; }
    // Pictures made so far (a form made again for a picture counts too): steady frames make none.
    uint64_t made() const { return made_; }

  private:
    struct Entry {
        std::string key;
        SDL_Surface* surface = nullptr;  // straight alpha, ARGB8888, until `spans` holds the pixels
        SDL_Texture* texture = nullptr;
        std::unique_ptr<SpanPicture> spans;
        std::size_t bytes = 0;
        bool kept = false;   // asked for again since it was made
        uint64_t drawn = 0;  // the frame it was last asked for in
    };
    SDL_Surface* Make(const AtlasSprite& sprite, const PictureRequest& r) const;
    // A picture made again for another form of it; counted among those made.
    SDL_Surface* MakeAgain(const AtlasSprite& sprite, const PictureRequest& r);
    // The entry of a picture, made now when missing; null when it cannot be made.
    Entry* Find(const std::string& name, const AtlasSprite& sprite, const PictureRequest& request);
    static void Free(Entry& e);
    static std::size_t BytesOf(const Entry& e);
    // Lets pictures go, in the order above, until the cache is within its budget; `keep` stays.
    void Trim(const Entry* keep);
    void Drop(std::list<Entry>& list);
    std::size_t& BytesFor(const Entry& e) { return e.kept ? keptBytes_ : freshBytes_; }
    // Counts an entry anew once it holds another form.
    void Reaccount(Entry& e);

    SDL_Renderer* renderer_;
    std::size_t maxBytes_, maxEntries_, freshBytes_ = 0, keptBytes_ = 0;
    std::list<Entry> fresh_, kept_;  // each most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::string key_;
    uint64_t made_ = 0, frame_ = 0;
};

}  // namespace qv
