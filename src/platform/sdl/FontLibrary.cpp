/*
 * Resolves a font name to a chain of font files and picks, character by character, the first face
 * in it that has the glyph. Load or SetChain fills the chains, and SplitRuns cuts a text into runs
 * that each need one face, asking FaceFor. Faces are opened through Open, which keeps a limited
 * number of them in open_, keyed by face, size and outline. The two UTF-8 functions at the end
 * convert between bytes and code points for SplitRuns.
 */
#include "platform/sdl/FontLibrary.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace qv {

namespace {
// Glyph coverage does not depend on size; one small face per file answers it.
constexpr int kProbeSize = 16;
}  // namespace

FontLibrary::~FontLibrary() { CloseAll(); }

void FontLibrary::CloseAll() {
    // After TTF_Quit the faces are gone already; closing them then would touch freed memory.
    if (TTF_WasInit())
        for (auto& [key, opened] : open_)
            if (opened.font) TTF_CloseFont(opened.font);
    // The records go in either case, so no pointer to a closed face stays behind.
    open_.clear();
}

// Malformed entries throw DataError, and fonts read before the bad one stay loaded. A font file
// that does not exist is no error: it is noted in missing_ and left out of its chain.
void FontLibrary::Load(const std::filesystem::path& fontsJson) {
    Json j = ParseJsonFile(fontsJson);
    const std::string where = fontsJson.filename().string();
    if (!j.is_object() || !j.contains("fonts") || !j["fonts"].is_object())
        throw DataError(where + ": expected {\"fonts\": {name: {\"chain\": [...]}}}");
    for (auto it = j["fonts"].begin(); it != j["fonts"].end(); ++it) {
        const Json& e = it.value();
        const std::string entry = where + ": font \"" + it.key() + "\": ";
        if (!e.is_object() || !e.contains("chain") || !e["chain"].is_array() || e["chain"].empty())
            throw DataError(entry + "expected {\"chain\": [font file, ...]}");
        std::vector<FontFace> chain;
        for (const Json& f : e["chain"]) {
            FontFace face;
            if (f.is_string()) {
                face.file = f.get<std::string>();
            } else if (f.is_object() && f.contains("file") && f["file"].is_string()) {
                face.file = f["file"].get<std::string>();
                if (f.contains("index")) {
                    if (!f["index"].is_number_integer() || f["index"].get<int>() < 0)
                        throw DataError(entry + "\"index\" must be a whole number from 0");
                    face.index = f["index"].get<int>();
                }
            } else {
                throw DataError(entry + "each chain entry is a file name or {\"file\", \"index\"}");
            }
            // A relative file name is resolved against the working directory, not the folder of
            // the JSON file.
            if (!std::filesystem::exists(face.file)) {
                missing_.push_back(face.file);
                continue;
            }
            chain.push_back(face);
        }
        // Stored even when every file was missing. Such a name has an empty chain and does not
        // fall back to the default font, since Chain falls back only for unknown names.
        chains_[it.key()] = std::move(chain);
    }
}

void FontLibrary::SetChain(const std::string& name, std::vector<FontFace> chain) {
    chains_[name] = std::move(chain);
}

const std::vector<FontFace>& FontLibrary::Chain(const std::string& name) const {
    auto it = chains_.find(name);
    if (it == chains_.end()) it = chains_.find(kDefaultFont);
    // empty_ gives the reference something lasting to point at when the default font is unknown
    // too.
    return it == chains_.end() ? empty_ : it->second;
}

std::vector<std::string> FontLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, chain] : chains_) out.push_back(name);
    return out;
}

// The library owns the returned face, and a later Open may close it to make room, so callers
// should ask again instead of keeping the pointer. Null means the file could not be opened.
TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize, int outlinePixels) {
    auto key = std::make_tuple(face, pixelSize, outlinePixels);
    auto it = open_.find(key);
    if (it != open_.end()) {
        // uses_ only counts up, so the smallest lastUse marks the face unused for longest.
        it->second.lastUse = ++uses_;
        return it->second.font;
    }
    if (open_.size() >= kMaxOpen) {
        auto oldest = open_.begin();
        for (auto at = open_.begin(); at != open_.end(); ++at)
            if (at->second.lastUse < oldest->second.lastUse) oldest = at;
        if (oldest->second.font && TTF_WasInit()) TTF_CloseFont(oldest->second.font);
        open_.erase(oldest);
    }
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (font && outlinePixels > 0) TTF_SetFontOutline(font, outlinePixels);
    // A failed open is stored as null too, so the file is not tried again until its entry is
    // evicted or cleared.
    open_[key] = {font, ++uses_};
    return font;
}

// Each probe uses its face before opening the next, so eviction inside the loop does no harm. The
// result is an index into the chain, or -1 if no face has the glyph.
int FontLibrary::FaceFor(const std::string& name, char32_t codePoint) {
    const auto& chain = Chain(name);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        TTF_Font* f = Open(chain[i], kProbeSize);
        if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(codePoint))) return static_cast<int>(i);
    }
    return -1;
}

std::vector<FontRun> FontLibrary::SplitRuns(const std::string& name, std::string_view utf8) {
    std::vector<FontRun> runs;
    int previous = 0;
    for (char32_t cp : DecodeUtf8(utf8)) {
        // Spaces and joiners stay with the run they are in, so a run is not cut at every word.
        int face = previous;
        // A character that no face has goes to face 0. If Latin is in face 0 and Hangul in face 1,
        // "A 가 B" gives the runs "A ", "가 " and "B". Leading spaces go to face 0.
        if (cp > U' ' && cp != 0x200B) face = std::max(FaceFor(name, cp), 0);
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        AppendUtf8(runs.back().utf8, cp);
        previous = face;
    }
    return runs;
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow: 110 one, 1110 two, 11110 three.
        // Stray continuation bytes and other patterns give -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the text, before the loop below could read
        // past it.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. E2 82 AC goes 0x2, 0x82, 0x20AC.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is replaced and skipped, so a plain letter after a broken
            // sequence is still decoded.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Writes the shortest form for the value, six bits to each continuation byte: 0x20AC becomes E2 82
// AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace qv
