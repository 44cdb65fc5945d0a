/*
 * Fills three name tables from the JSON files of one data folder and answers lookups in them. Load
 * finds and sorts the sprite files, passes each to LoadSprites, then takes only names from the
 * sound and font files. Sprite entries are checked strictly, while a sound or font file lacking
 * the expected objects adds nothing. Entries go in as they are read, so a throw keeps the earlier
 * ones and leaves loaded_ unchanged.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/BoundedRead.h"
#include "platform/core/Engine.h"

namespace qv {

namespace {
void LoadSprites(const std::filesystem::path& file, std::map<std::string, SpriteInfo>& out) {
    Json j = ParseJsonFile(file);
    const std::string where = file.filename().string();
    if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object())
        throw DataError(where + ": expected {\"sprites\": {name: {...}}}");
    for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
        SpriteInfo s;
        s.name = it.key();
        const Json& e = it.value();
        try {
            if (!e.is_object()) ThrowExpected("object", e);
            // A key left out keeps its SpriteInfo default: without size and ppu a sprite is
            // 100x100 pixels at 100 per unit, so 1x1 units.
            for (auto f = e.begin(); f != e.end(); ++f) {
                const std::string& k = f.key();
                if (k == "svg")
                    Codec<std::string>::Decode(f.value(), s.svg, nullptr);
                else if (k == "size")
                    Codec<Vec2>::Decode(f.value(), s.sizePixels, nullptr);
                else if (k == "ppu")
                    Codec<float>::Decode(f.value(), s.pixelsPerUnit, nullptr);
                else if (k == "pivot")
                    Codec<Vec2>::Decode(f.value(), s.pivot, nullptr);
                else if (k == "spare")
                    Codec<bool>::Decode(f.value(), s.spare, nullptr);
                else if (k == "note") {
                } else
                    throw DataError("unknown key " + ShortQuote(k));
            }
            // Checked once all keys are in; sizeUnits divides by pixelsPerUnit, so zero must not
            // get through.
            if (s.sizePixels.x <= 0 || s.sizePixels.y <= 0 || s.pixelsPerUnit <= 0)
                throw DataError("size and ppu must be positive");
        } catch (const DataError& err) {
            throw DataError(where + ": sprite " + ShortQuote(s.name) + ": " + err.what());
        }
        // `out` already holds the sprites of earlier files, so a name used in two files is
        // refused.
        if (out.count(s.name))
            throw DataError(where + ": sprite " + ShortQuote(s.name) + " is declared twice");
        out[s.name] = std::move(s);
    }
}
}  // namespace

void Assets::Load(const std::filesystem::path& dataDir) {
    std::vector<std::filesystem::path> spriteFiles;
    if (std::filesystem::exists(dataDir))
        for (const auto& e : std::filesystem::directory_iterator(dataDir)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("sprites", 0) == 0 && e.path().extension() == ".json")
                spriteFiles.push_back(e.path());
        }
    // Directory order is unspecified; sorting fixes which of two clashing files the duplicate
    // error names.
    std::sort(spriteFiles.begin(), spriteFiles.end());
    for (const auto& f : spriteFiles) LoadSprites(f, sprites_);
    if (auto f = dataDir / "sounds.json"; NamePresent(f)) {
        Json j = ParseJsonFile(f);
        // "clip" plays variant 0; "clip:v" names variant v.
        if (j.contains("clips") && j["clips"].is_object())
            for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
                sounds_.insert(it.key());
                // An array of 3 gives clip, clip:0, clip:1 and clip:2; a value that is no array
                // counts as one variant, and an empty array leaves the bare name alone.
                const std::size_t variants = it.value().is_array() ? it.value().size() : 1;
                for (std::size_t v = 0; v < variants; ++v) sounds_.insert(it.key() + ":" + std::to_string(v));
            }
        if (j.contains("music") && j["music"].is_object())
            for (auto it = j["music"].begin(); it != j["music"].end(); ++it) sounds_.insert(it.key());
    }
    if (auto f = dataDir / "fonts.json"; NamePresent(f)) {
        Json j = ParseJsonFile(f);
        if (j.contains("fonts") && j["fonts"].is_object())
            for (auto it = j["fonts"].begin(); it != j["fonts"].end(); ++it) fonts_.insert(it.key());
    }
    // Until this is set, the engine's ImmediateContext accepts sprite, sound and font names
    // unchecked.
    loaded_ = true;
}

bool Assets::Has(AssetKind kind, const std::string& name) const {
    switch (kind) {
        case AssetKind::Sprite:
            return sprites_.count(name) != 0;
        case AssetKind::Sound:
            return sounds_.count(name) != 0;
        case AssetKind::Font:
            return fonts_.count(name) != 0;
        default:
            return false;
    }
}

// The pointer stays good when more sprites are added, since std::map does not move its entries.
const SpriteInfo* Assets::Sprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

}  // namespace qv
