#pragma once
// The packed sprite pictures: atlas.json ({"atlases": [png, ...], "sprites": {name: {"atlas": i,
// "rect": [x, y, w, h]}}}) and its pages. A page is decoded when a sprite of it is first asked
// for; helper threads decode the others meanwhile, so start-up waits only for the pages the first
// frame draws and later frames find theirs ready. With a page cache, a decoded page is also kept
// there as plain pixels, keyed by its PNG's bytes, and read back (no inflating) at the next start.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qv {

struct AtlasSprite {
    SDL_Texture* texture = nullptr;  // the page, when kept as a texture
    SDL_Surface* page = nullptr;     // the page, when kept as a surface (software drawing)
    SDL_Rect rect{0, 0, 0, 0};       // pixels in the page, origin top-left
    int pageWidth = 0, pageHeight = 0;
    int pageIndex = -1;
};

class SpriteAtlas {
  public:
    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Reads assetDir/atlas.json and the size of every page from its PNG header; the pages become
    // textures or (asSurfaces) ARGB surfaces when first used. helperThreads decode pages ahead of
    // use (0: only on first use). Returns false with the reason when there is no atlas, a page is
    // missing or is no PNG; sprites then draw as placeholders.
    bool Load(SDL_Renderer* renderer, const std::filesystem::path& assetDir, std::string* error,
              bool asSurfaces = false, int helperThreads = kDefaultHelpers);
    void Clear();
    // The folder for decoded pages (the user's cache folder); empty: none. Set before Load. A page
    // file there that does not match its PNG or its own checksum is ignored and written again.
    void SetPageCache(std::filesystem::path folder) { cacheDir_ = std::move(folder); }
    // Pages taken from the page cache so far.
    std::size_t cachedPageCount() const { return fromCache_.load(); }
    // The sprite with its page ready (decoded now if no helper did it yet); null for an unknown
    // name or a page that cannot be decoded (told once through the note handler).
    const AtlasSprite* Find(const std::string& name);
    bool Has(const std::string& name) const { return sprites_.count(name) != 0; }
    std::size_t spriteCount() const { return sprites_.size(); }
    std::size_t pageCount() const { return pages_.size(); }
    // Makes every page ready now, waiting for the helpers at work on theirs (benchmarks time frames
    // with no decoding beside them).
    void DecodeAll();
    // Pages made ready for drawing so far (decoded and handed to the renderer).
    std::size_t readyPageCount() const;
    // Where a page that cannot be decoded is told; called on the drawing thread.
    void SetNoteHandler(std::function<void(const std::string&)> note) { note_ = std::move(note); }

    static constexpr int kDefaultHelpers = 3;

  private:
    enum : int { kWaiting = 0, kDecoding = 1, kDecoded = 2 };
    struct Page {
        std::filesystem::path file;
        std::string name;
        int width = 0, height = 0;
        std::atomic<int> state{kWaiting};
        SDL_Surface* decoded = nullptr;  // set by whoever decoded it, under mutex_
        std::string error;
        std::string note;    // why the page could not be kept in the cache (told once)
        bool ready = false;  // the drawing thread has taken it
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        void* mapped = nullptr;  // the cache file the page's pixels are in, when they came from there
        std::size_t mappedSize = 0;
    };
    // Runs on a helper (`helper`) or the drawing thread, whichever claimed the page.
    void Decode(Page& p, bool helper);
    // The page's pixels from the cache (null when absent or damaged), and into it.
    SDL_Surface* ReadCached(Page& p, uint64_t key) const;
    void WriteCached(Page& p, uint64_t key, SDL_Surface* s) const;
    bool MakeReady(std::size_t index);
    void StopHelpers();

    SDL_Renderer* renderer_ = nullptr;
    bool asSurfaces_ = false;
    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<std::string, AtlasSprite> sprites_;
    std::function<void(const std::string&)> note_;
    std::filesystem::path cacheDir_;
    std::atomic<std::size_t> fromCache_{0};

    std::mutex mutex_;
    std::condition_variable decodedSignal_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> helpers_;
};

}  // namespace qv
