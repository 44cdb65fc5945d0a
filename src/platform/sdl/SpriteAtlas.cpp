#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/sdl/HelperThread.h"

namespace qv {

namespace {
// Width and height from a PNG's header (signature, then the IHDR chunk), without decoding it.
bool ReadPngSize(const std::filesystem::path& file, int& w, int& h, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open it";
        return false;
    }
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
        !std::equal(head + 12, head + 16, "IHDR")) {
        why = "not a PNG file";
        return false;
    }
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(head[at]) << 24) | (static_cast<uint32_t>(head[at + 1]) << 16) |
               (static_cast<uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    const uint32_t bw = be32(16), bh = be32(20);
    if (bw == 0 || bh == 0 || bw > 16384 || bh > 16384) {
        why = "page size " + std::to_string(bw) + "x" + std::to_string(bh) + " out of range";
        return false;
    }
    w = static_cast<int>(bw);
    h = static_cast<int>(bh);
    return true;
}
}  // namespace

SpriteAtlas::~SpriteAtlas() { Clear(); }

void SpriteAtlas::StopHelpers() {
    stopping_ = true;
    for (std::thread& t : helpers_) t.join();  // each finishes at most the page in its hands
    helpers_.clear();
    stopping_ = false;
}

void SpriteAtlas::Clear() {
    StopHelpers();
    for (auto& p : pages_) {
        if (p->texture) SDL_DestroyTexture(p->texture);
        if (p->surface) SDL_FreeSurface(p->surface);
        if (p->decoded) SDL_FreeSurface(p->decoded);
    }
    pages_.clear();
    sprites_.clear();
    renderer_ = nullptr;
}

bool SpriteAtlas::Load(SDL_Renderer* renderer, const std::filesystem::path& assetDir, std::string* error,
                       bool asSurfaces, int helperThreads) {
    Clear();
    renderer_ = renderer;
    asSurfaces_ = asSurfaces;
    const auto file = assetDir / "atlas.json";
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Clear();
        return false;
    };
    if (!std::filesystem::exists(file)) return fail("no atlas.json in the asset folder");
    try {
        Json j = ParseJsonFile(file);
        if (!j.contains("atlases") || !j["atlases"].is_array() || !j.contains("sprites") ||
            !j["sprites"].is_object())
            return fail("atlas.json: expected {\"atlases\": [...], \"sprites\": {...}}");
        for (const Json& page : j["atlases"]) {
            if (!page.is_string()) return fail("atlas.json: atlas pages are file names");
            auto p = std::make_unique<Page>();
            p->name = page.get<std::string>();
            p->file = assetDir / p->name;
            std::string why;
            if (!ReadPngSize(p->file, p->width, p->height, why))
                return fail("atlas.json: cannot load " + p->name + ": " + why);
            pages_.push_back(std::move(p));
        }
        for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
            const Json& e = it.value();
            const int page = e.value("atlas", -1);
            const Json& r = e.contains("rect") ? e["rect"] : Json();
            if (page < 0 || page >= static_cast<int>(pages_.size()) || !r.is_array() || r.size() != 4)
                return fail("atlas.json: sprite \"" + it.key() +
                            "\" needs \"atlas\" and \"rect\": [x, y, w, h]");
            AtlasSprite s;
            s.pageIndex = page;
            s.rect = {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
            s.pageWidth = pages_[static_cast<std::size_t>(page)]->width;
            s.pageHeight = pages_[static_cast<std::size_t>(page)]->height;
            sprites_[it.key()] = s;
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const int helpers = kHelperThreads ? std::min(helperThreads, static_cast<int>(pages_.size())) : 0;
    for (int i = 0; i < helpers; ++i)
        helpers_.emplace_back([this] {
            // SDL keeps a thread's error text (a broken page sets one) until told the thread ends.
            struct ForgetSdlThreadData {
                ~ForgetSdlThreadData() { SDL_TLSCleanup(); }
            } forget;
            LowerThisThreadsPriority();
            for (auto& p : pages_) {
                if (stopping_) return;
                int expected = kWaiting;
                if (p->state.compare_exchange_strong(expected, kDecoding)) Decode(*p);
            }
        });
    return true;
}

// Runs on a helper or the drawing thread, whichever claimed the page; touches only the page.
void SpriteAtlas::Decode(Page& p) {
    SDL_Surface* raw = IMG_Load(p.file.string().c_str());
    SDL_Surface* s = raw;
    std::string error;
    if (!raw) {
        error = IMG_GetError();
    } else if (raw->w != p.width || raw->h != p.height) {
        error = "decoded size differs from its header";
    } else if (asSurfaces_ && raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!s) error = SDL_GetError();
    }
    if (raw && s != raw) SDL_FreeSurface(raw);
    if (!error.empty() && s) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        p.decoded = s;
        p.error = error.empty() && !s ? "cannot decode it" : error;
        p.state = kDecoded;
    }
    decodedSignal_.notify_all();
}

bool SpriteAtlas::MakeReady(std::size_t index) {
    Page& p = *pages_[index];
    if (p.ready) return p.texture || p.surface;
    int expected = kWaiting;
    if (p.state.compare_exchange_strong(expected, kDecoding)) Decode(p);
    SDL_Surface* s = nullptr;
    std::string error;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        decodedSignal_.wait(lock, [&] { return p.state == kDecoded; });
        s = std::exchange(p.decoded, nullptr);
        error = p.error;
    }
    p.ready = true;
    if (s && asSurfaces_) {
        p.surface = s;
    } else if (s) {
        p.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (p.texture)
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        else
            error = SDL_GetError();
    }
    if (!p.texture && !p.surface) {
        if (note_)
            note_("atlas page " + p.name + " cannot be loaded (" + error +
                  "): its sprites draw as rectangles");
        return false;
    }
    for (auto& [name, sprite] : sprites_)
        if (sprite.pageIndex == static_cast<int>(index)) {
            sprite.texture = p.texture;
            sprite.page = p.surface;
        }
    return true;
}

const AtlasSprite* SpriteAtlas::Find(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) return nullptr;
    if (!MakeReady(static_cast<std::size_t>(it->second.pageIndex))) return nullptr;
    return &it->second;
}

void SpriteAtlas::DecodeAll() {
    for (std::size_t i = 0; i < pages_.size(); ++i) MakeReady(i);
}

std::size_t SpriteAtlas::readyPageCount() const {
    return static_cast<std::size_t>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p->texture || p->surface; }));
}

}  // namespace qv
