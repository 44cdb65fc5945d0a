/*
 * Reads atlas.json and the page images it lists, then ties each sprite name to a page and a pixel
 * rectangle on it. Load first drops whatever was held, opens the pages in file order and only then
 * resolves the sprites, because those name their page by index. The object owns the pages, as
 * textures or as surfaces, while the sprite entries only borrow pointers to them. A failed Load
 * leaves the atlas empty.
 */
#include "platform/sdl/SpriteAtlas.h"

#include <SDL_image.h>

#include "platform/core/Engine.h"

namespace qv {

SpriteAtlas::~SpriteAtlas() { Clear(); }

// Entries handed out by Find, and copies of them, hold dangling page pointers after this. Textures
// belong to the renderer, so it must still exist here.
void SpriteAtlas::Clear() {
    for (SDL_Texture* t : pages_)
        if (t) SDL_DestroyTexture(t);
    for (SDL_Surface* p : surfaces_)
        if (p) SDL_FreeSurface(p);
    pages_.clear();
    surfaces_.clear();
    sprites_.clear();
}

bool SpriteAtlas::Load(SDL_Renderer* renderer, const std::filesystem::path& assetDir, std::string* error,
                       bool asSurfaces) {
    Clear();
    const auto file = assetDir / "atlas.json";
    // Each failure goes through here so that pages opened before the bad one are freed too.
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
        std::vector<SDL_Point> sizes;
        for (const Json& page : j["atlases"]) {
            if (!page.is_string()) return fail("atlas.json: atlas pages are file names");
            const auto png = assetDir / page.get<std::string>();
            const std::string cannot = "atlas.json: cannot load " + page.get<std::string>() + ": ";
            if (asSurfaces) {
                SDL_Surface* raw = IMG_Load(png.string().c_str());
                // Image files decode to differing pixel formats; converting gives all surface
                // pages one 32-bit layout.
                SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
                if (raw) SDL_FreeSurface(raw);
                if (!s) return fail(cannot + IMG_GetError());
                surfaces_.push_back(s);
                // The null keeps pages_ and surfaces_ the same length, so one page index serves
                // both.
                pages_.push_back(nullptr);
                sizes.push_back({s->w, s->h});
                continue;
            }
            SDL_Texture* t = IMG_LoadTexture(renderer, png.string().c_str());
            if (!t) return fail(cannot + IMG_GetError());
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            int w = 0, h = 0;
            SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
            pages_.push_back(t);
            surfaces_.push_back(nullptr);
            sizes.push_back({w, h});
        }
        for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
            const Json& e = it.value();
            const int page = e.value("atlas", -1);
            // A missing rect becomes a null value, which the array test below rejects. Entries of
            // the wrong JSON type throw instead and end in the catch.
            const Json& r = e.contains("rect") ? e["rect"] : Json();
            if (page < 0 || page >= static_cast<int>(pages_.size()) || !r.is_array() || r.size() != 4)
                return fail("atlas.json: sprite \"" + it.key() +
                            "\" needs \"atlas\" and \"rect\": [x, y, w, h]");
            AtlasSprite s;
            s.texture = pages_[static_cast<std::size_t>(page)];
            s.page = surfaces_[static_cast<std::size_t>(page)];
            s.rect = {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
            s.pageWidth = sizes[static_cast<std::size_t>(page)].x;
            s.pageHeight = sizes[static_cast<std::size_t>(page)].y;
            sprites_[it.key()] = s;
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

const AtlasSprite* SpriteAtlas::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace qv
