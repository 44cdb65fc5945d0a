#pragma once
// Lays out and rasterises a text with its font chain: runs by the face that has each glyph, lines
// broken at the wrap width (between words; Chinese after its punctuation, or inside a phrase only
// when the phrase is longer than the line), an outline
// under a white fill. The fill is white so one picture serves every text colour (colour modulation
// at drawing time); the outline's own colour is part of the picture.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/FontLibrary.h"

namespace qv {

struct TextStyle {
    std::string font;
    std::string text;
    int pixelSize = 36;
    int wrapWidth = 0;  // pixels; 0 keeps each '\n' line whole
    int outlinePixels = 0;
    SDL_Color outlineColor{0, 0, 0, 255};
    float lineSpacing = 1;
    int alignment = 1;  // lines within the block: 0 left, 1 centre, 2 right
    bool operator==(const TextStyle& o) const;
};

// Where the lines of a text fall: each line a range of the text's code points (trailing spaces
// left out) and its drawn width; the block's size without the outline.
struct TextLayout {
    struct Line {
        std::size_t begin = 0, end = 0;
        int width = 0;
    };
    std::u32string codePoints;
    std::vector<Line> lines;
    int ascent = 0, lineHeight = 0, lineStep = 0;
    int width = 0, height = 0;
    bool cutsAWord = false;  // a word (or a phrase of a spaceless script) wider than a line was cut
    // Whether the lines' em boxes (the last line its font size, not the face's full line height)
    // fit a box of that size, no word cut.
    bool Fits(int pixelSize, int boxWidth, int boxHeight) const;
};

class TextRenderer {
  public:
    explicit TextRenderer(FontLibrary& fonts) : fonts_(fonts) {}
    // A new ARGB surface the caller frees; null for an empty text or when no face opens.
    SDL_Surface* Render(const TextStyle& style);
    // The layout Render draws; no lines for an empty text or when no face opens.
    TextLayout Layout(const TextStyle& style);
    // The largest pixel size from style.pixelSize down to minPixelSize at which the text fits a
    // box of boxWidth x boxHeight (style.wrapWidth set to boxWidth when it wraps); minPixelSize
    // when none does.
    int FitPixelSize(TextStyle style, int boxWidth, int boxHeight, int minPixelSize);

  private:
    struct Faces;
    TextLayout LayOut(const TextStyle& style, Faces& faces);
    FontLibrary& fonts_;
};

}  // namespace qv
