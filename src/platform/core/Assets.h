#pragma once
// The asset manifest: sprite sizes and pivots, sound names, fonts. Loaded once at start; headless
// runs know every sprite's size without opening a window or reading an image.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace qv {

struct SpriteInfo {
    std::string name;
    std::string svg;
    Vec2 sizePixels{100, 100};
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    bool spare = false;
    Vec2 sizeUnits() const { return sizePixels / pixelsPerUnit; }
};

class Assets {
  public:
    // Reads dataDir/sprites*.json, dataDir/sounds.json and dataDir/fonts.json where present.
    // Bad files throw DataError naming the file and the entry.
    void Load(const std::filesystem::path& dataDir);
    bool loaded() const { return loaded_; }
    bool Has(AssetKind kind, const std::string& name) const;
    const SpriteInfo* Sprite(const std::string& name) const;
    const std::map<std::string, SpriteInfo>& sprites() const { return sprites_; }
    const std::set<std::string>& sounds() const { return sounds_; }
    const std::set<std::string>& fonts() const { return fonts_; }
    // Lets tests and tools add entries without files.
    void AddSprite(SpriteInfo s) {
        sprites_[s.name] = std::move(s);
        loaded_ = true;
    }
    void AddSound(const std::string& n) {
        sounds_.insert(n);
        loaded_ = true;
    }
    void AddFont(const std::string& n) {
        fonts_.insert(n);
        loaded_ = true;
    }

  private:
    bool loaded_ = false;
    std::map<std::string, SpriteInfo> sprites_;
    std::set<std::string> sounds_;
    std::set<std::string> fonts_;
};

}  // namespace qv
