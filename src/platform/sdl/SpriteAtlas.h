#pragma once
// The packed sprite pictures: atlas.json ({"atlases": [png, ...], "sprites": {name: {"atlas": i,
// "rect": [x, y, w, h]}}}) and its pages, loaded as textures.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

struct AtlasSprite {
    SDL_Texture* texture = nullptr;  // the page, when kept as a texture
    SDL_Surface* page = nullptr;     // the page, when kept as a surface (software drawing)
    SDL_Rect rect{0, 0, 0, 0};       // pixels in the page, origin top-left
    int pageWidth = 0, pageHeight = 0;
};

class SpriteAtlas {
  public:
    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Loads assetDir/atlas.json and its pages, as textures or (asSurfaces) as ARGB surfaces. Returns
    // false with the reason when there is no atlas or it cannot be read; sprites then draw as placeholders.
    bool Load(SDL_Renderer* renderer, const std::filesystem::path& assetDir, std::string* error,
              bool asSurfaces = false);
    void Clear();
    const AtlasSprite* Find(const std::string& name) const;
    std::size_t spriteCount() const { return sprites_.size(); }
    std::size_t pageCount() const { return pages_.size(); }

  private:
    std::vector<SDL_Texture*> pages_;
    std::vector<SDL_Surface*> surfaces_;
    std::unordered_map<std::string, AtlasSprite> sprites_;
};

}  // namespace qv
