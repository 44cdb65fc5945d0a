#pragma once
// The interface fonts of data/fonts.json. Each font name stands for a chain of font files: a
// character is drawn with the first file of the chain that has its glyph, since no single font
// covers English, Korean, Romanian and Chinese. Needs TTF_Init only, no window.
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace qv {

struct FontFace {
    std::string file;
    int index = 0;  // face inside a font collection (.ttc)
    bool operator<(const FontFace& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

// A stretch of text drawn with one face of the chain.
struct FontRun {
    int face = 0;  // index into the chain
    std::string utf8;
};

class FontLibrary {
  public:
    static constexpr const char* kDefaultFont = "mainFont";

    FontLibrary() = default;
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads {"fonts": {name: {"chain": [file or {"file", "index"}, ...]}}}. Throws DataError naming
    // the file and the entry for bad data; files missing on this machine are left out of their
    // chain and listed in missingFiles().
    void Load(const std::filesystem::path& fontsJson);
    // Adds or replaces a chain (tests, fallbacks).
    void SetChain(const std::string& name, std::vector<FontFace> chain);

    bool Has(const std::string& name) const { return chains_.count(name) != 0; }
    // The chain of a font name; unknown names get the default font's chain (empty when none).
    const std::vector<FontFace>& Chain(const std::string& name) const;
    const std::vector<std::string>& missingFiles() const { return missing_; }
    std::vector<std::string> Names() const;

    // Closes every opened face (before TTF_Quit); faces open again on demand.
    void CloseAll();
    // An opened face at a pixel size and outline width (null when it cannot be opened). The most
    // recently used kMaxOpen stay open: a text whose size changes every frame (a pulse, a zoom)
    // would otherwise open a face at every size it passes through and keep them all. A pointer
    // stays good until kMaxOpen other faces have been opened after it.
    static constexpr std::size_t kMaxOpen = 48;
    TTF_Font* Open(const FontFace& face, int pixelSize, int outlinePixels = 0);
    std::size_t openCount() const { return open_.size(); }
    // Index into the chain of the first face that has the glyph; -1 when none has it.
    int FaceFor(const std::string& name, char32_t codePoint);
    // Splits the text into runs by FaceFor; characters no face has go with face 0.
    std::vector<FontRun> SplitRuns(const std::string& name, std::string_view utf8);

  private:
    std::map<std::string, std::vector<FontFace>> chains_;
    struct Opened {
        TTF_Font* font = nullptr;
        uint64_t lastUse = 0;
    };
    std::map<std::tuple<FontFace, int, int>, Opened> open_;
    uint64_t uses_ = 0;
    std::vector<std::string> missing_;
    std::vector<FontFace> empty_;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace qv
