/*
 * Turns a styled UTF-8 text into line ranges and then into an ARGB surface. LayOut does the shared
 * work: it picks a font face for each character, breaks the lines and measures them, leaving the
 * opened fonts in Faces. Layout keeps only the ranges, FitPixelSize repeats it at falling sizes,
 * and Render draws the same runs from it, so measured and drawn widths agree. An empty list of
 * lines means there is nothing to draw.
 */
#include "platform/sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace qv {

bool TextStyle::operator==(const TextStyle& o) const {
    return font == o.font && text == o.text && pixelSize == o.pixelSize && wrapWidth == o.wrapWidth &&
           outlinePixels == o.outlinePixels && outlineColor.r == o.outlineColor.r &&
           outlineColor.g == o.outlineColor.g && outlineColor.b == o.outlineColor.b &&
           outlineColor.a == o.outlineColor.a && lineSpacing == o.lineSpacing && alignment == o.alignment;
}

namespace {

// A newline is absent because LayOut splits on it first; a no-break space is absent too, so it
// holds its words together.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    // Hangul syllables lie outside these ranges, so Korean wraps at its spaces like Latin text.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation after which a spaceless script may break its line.
bool EndsPhrase(char32_t c) {
    static const std::u32string enders = U"，。！？、；：,!?;:";
    return enders.find(c) != std::u32string::npos;
}

// Punctuation that must not start a line.
bool ClosesLine(char32_t c) {
    static const std::u32string closers = U"!?,.:;)]}%！？，。、：；）」』》】";
    return closers.find(c) != std::u32string::npos;
}

// Straight-alpha "over" of a coverage mask in one colour onto dst.
void BlendMask(SDL_Surface* dst, SDL_Surface* mask, int x, int y, SDL_Color c) {
    // dst must be 32-bit ARGB, as Render makes it. The mask stays the caller's; a converted copy
    // is freed at the end.
    SDL_Surface* src = mask;
    if (mask->format->format != SDL_PIXELFORMAT_ARGB8888)
        src = SDL_ConvertSurfaceFormat(mask, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return;
    const float cr = c.r, cg = c.g, cb = c.b, ca = c.a / 255.0f;
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* srow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + sy * src->pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) continue;
            const float a = static_cast<float>(srow[sx] >> 24) / 255.0f * ca;
            // Skipping empty coverage also keeps oa above zero for the division in mix.
            if (a <= 0) continue;
            const Uint32 d = drow[dx];
            const float da = static_cast<float>(d >> 24) / 255.0f;
            const float oa = a + da * (1 - a);
            const float k = da * (1 - a);
            auto mix = [&](float s, int shift) {
                const float dv = static_cast<float>((d >> shift) & 0xFF);
                // Over a transparent pixel k is 0 and the colour comes out as s unchanged, so
                // edges do not darken; at a = 0.5 white over opaque black gives 127.5, rounded to
                // 128.
                return static_cast<Uint32>(std::lround((s * a + dv * k) / oa)) << shift;
            };
            drow[dx] =
                (static_cast<Uint32>(std::lround(oa * 255)) << 24) | mix(cr, 16) | mix(cg, 8) | mix(cb, 0);
        }
    }
    if (src != mask) SDL_FreeSurface(src);
}

}  // namespace

// The faces of one layout: which chain face draws each character, opened at the style's size.
struct TextRenderer::Faces {
    std::vector<int> face;
    std::vector<TTF_Font*> fill, outline;
};

TextLayout TextRenderer::Layout(const TextStyle& style) {
    Faces faces;
    return LayOut(style, faces);
}

bool TextLayout::Fits(int pixelSize, int boxWidth, int boxHeight) const {
    if (lines.empty()) return true;
    // Three lines with a step of 40 at size 30 need 2 * 40 + 30 = 110, and the slack of one pixel
    // lets a box of 109 pass.
    const int emHeight = lineStep * (static_cast<int>(lines.size()) - 1) + pixelSize;
    return !cutsAWord && width <= boxWidth + 1 && emHeight <= boxHeight + 1;
}

int TextRenderer::FitPixelSize(TextStyle style, int boxWidth, int boxHeight, int minPixelSize) {
    minPixelSize = std::max(1, std::min(minPixelSize, style.pixelSize));
    const bool wraps = style.wrapWidth > 0;
    // Falling sizes make the first fit the largest. The minimum itself is returned untested, so
    // its text may still overrun the box.
    for (int size = style.pixelSize; size > minPixelSize; --size) {
        style.pixelSize = size;
        // At least 1, since a wrapWidth of 0 would turn wrapping off.
        if (wraps) style.wrapWidth = std::max(1, boxWidth);
        if (Layout(style).Fits(size, boxWidth, boxHeight)) return size;
    }
    return minPixelSize;
}

TextLayout TextRenderer::LayOut(const TextStyle& style, Faces& faces) {
    using Line = TextLayout::Line;
    TextLayout layout;
    const std::u32string& cps = layout.codePoints = DecodeUtf8(style.text);
    if (cps.empty()) return layout;
    const auto& chain = fonts_.Chain(style.font);
    if (chain.empty()) return layout;
    const int size = std::max(style.pixelSize, 1);
    const int o = std::max(style.outlinePixels, 0);

    // Face of each character; spaces keep the face before them so runs stay long.
    std::vector<int>& face = faces.face;
    face.assign(cps.size(), 0);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        face[i] = (c <= U' ' || IsSpace(c)) ? (i > 0 ? face[i - 1] : 0)
                                            : std::max(fonts_.FaceFor(style.font, c), 0);
    }
    std::vector<TTF_Font*>&fill = faces.fill, &outline = faces.outline;
    fill.assign(chain.size(), nullptr);
    outline.assign(chain.size(), nullptr);
    for (std::size_t f = 0; f < chain.size(); ++f) {
        fill[f] = fonts_.Open(chain[f], size);
        // A null outline slot is allowed: Render then draws that run without its outline.
        outline[f] = o > 0 ? fonts_.Open(chain[f], size, o) : nullptr;
    }
    for (int& f : face)
        if (!fill[static_cast<std::size_t>(f)]) f = 0;
    // Characters whose face did not open were just moved to the first one, so past this test each
    // index in face has an open font, which the metric calls below rely on.
    if (!fill[0]) return layout;

    auto advance = [&](std::size_t i) {
        int adv = 0;
        TTF_GlyphMetrics32(fill[static_cast<std::size_t>(face[i])], static_cast<Uint32>(cps[i]), nullptr,
                           nullptr, nullptr, nullptr, &adv);
        return adv;
    };
    // Width of a range as drawn: each same-face run measured whole, so kerning counts.
    auto measure = [&](std::size_t b, std::size_t e) {
        int w = 0;
        for (std::size_t i = b; i < e;) {
            std::size_t j = i;
            std::string run;
            while (j < e && face[j] == face[i]) AppendUtf8(run, cps[j++]);
            int rw = 0;
            TTF_SizeUTF8(fill[static_cast<std::size_t>(face[i])], run.c_str(), &rw, nullptr);
            w += rw;
            i = j;
        }
        return w;
    };

    std::vector<Line>& lines = layout.lines;
    auto pushLine = [&](std::size_t b, std::size_t e) {
        while (e > b && IsSpace(cps[e - 1])) --e;
        lines.push_back({b, e, 0});
    };
    std::size_t lineStart = 0;
    // One step past the end, so the last line is closed without a newline; "a\n" gives a second,
    // empty line.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != U'\n') continue;
        std::size_t b = lineStart, e = i;
        if (b < e && cps[e - 1] == U'\r') --e;
        lineStart = i + 1;
        if (style.wrapWidth <= 0) {
            lines.push_back({b, e, 0});
            continue;
        }
        // Greedy fill: tokens are words, space stretches, or single characters of spaceless scripts.
        const std::size_t linesBefore = lines.size();
        std::size_t start = b;
        int width = 0;
        std::size_t k = b;
        while (k < e) {
            // t becomes the end of the token at k. A word stops where a spaceless script begins,
            // but a phrase takes Latin letters with it: abc中， is two tokens, 中abc， is one.
            std::size_t t = k + 1;
            if (IsSpace(cps[k])) {
                while (t < e && IsSpace(cps[t])) ++t;
            } else if (!BreaksAnywhere(cps[k])) {
                while (t < e && !IsSpace(cps[t]) && !BreaksAnywhere(cps[t])) ++t;
            } else {
                // A phrase of a spaceless script runs to its punctuation and stays whole when
                // it fits a line; only a phrase longer than a line is cut between characters.
                while (t < e && !IsSpace(cps[t]) && !EndsPhrase(cps[t - 1])) ++t;
            }
            while (t < e && ClosesLine(cps[t])) ++t;
            int tw = 0;
            for (std::size_t q = k; q < t; ++q) tw += advance(q);
            const bool spaces = IsSpace(cps[k]);
            if (k == start && spaces) {  // no line starts with spaces
                start = t;
                k = t;
                continue;
            }
            // The line as drawn (runs measured whole): glyph advances alone can come out a few
            // pixels short of it for some faces, and the line would run past its box.
            if (!spaces && k > start && std::max(width + tw, measure(start, t)) > style.wrapWidth) {
                // The token is tried again on a new line. At a wrap width of 100, widths of 50, 10
                // and 50 for a word, a space and a word make 110: the first word is pushed without
                // its space and the second starts over at width 0.
                pushLine(start, k);
                start = k;
                width = 0;
                continue;
            }
            if (!spaces && tw > style.wrapWidth) {
                // A word wider than the line: cut it between characters.
                layout.cutsAWord = true;
                // The token starts its line here, having been moved down above if it did not. With
                // advances of 30 and a limit of 100, seven characters give two lines of three, and
                // the last stays open at width 30 for what follows. The q > start test keeps a
                // character that is too wide alone from leaving an empty line.
                std::size_t q = k;
                int w = width;
                while (q < t) {
                    const int a = advance(q);
                    if (w + a > style.wrapWidth && q > start) {
                        pushLine(start, q);
                        start = q;
                        w = 0;
                    }
                    w += a;
                    ++q;
                }
                width = w;
                k = t;
                continue;
            }
            // Spaces are added without a break check; if they run past the edge, the next word
            // breaks and pushLine drops them.
            width += tw;
            k = t;
        }
        // A paragraph that is empty or all spaces still gets one empty line, so blank lines keep
        // their height.
        if (start < e || lines.size() == linesBefore) pushLine(std::min(start, e), e);
    }

    // Vertical metrics over the faces this text uses, so mixed lines share one baseline.
    std::set<int> used{0};
    for (int f : face) used.insert(f);
    int ascent = 0, descent = 0;
    for (int f : used) {
        ascent = std::max(ascent, TTF_FontAscent(fill[static_cast<std::size_t>(f)]));
        // TTF gives the descent as a negative number: 30 and -8 make a line height of 38.
        descent = std::max(descent, -TTF_FontDescent(fill[static_cast<std::size_t>(f)]));
    }
    const int lineHeight = ascent + descent;
    const int lineStep =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(lineHeight) * style.lineSpacing)));
    int maxWidth = 0;
    for (Line& l : lines) {
        l.width = measure(l.begin, l.end);
        maxWidth = std::max(maxWidth, l.width);
    }
    layout.ascent = ascent;
    layout.lineHeight = lineHeight;
    layout.lineStep = lineStep;
    layout.width = maxWidth;
    layout.height = lineStep * (static_cast<int>(lines.size()) - 1) + lineHeight;
    return layout;
}

SDL_Surface* TextRenderer::Render(const TextStyle& style) {
    Faces faces;
    const TextLayout layout = LayOut(style, faces);
    if (layout.lines.empty()) return nullptr;
    const std::u32string& cps = layout.codePoints;
    const std::vector<TextLayout::Line>& lines = layout.lines;
    const std::vector<int>& face = faces.face;
    const std::vector<TTF_Font*>&fill = faces.fill, &outline = faces.outline;
    const int o = std::max(style.outlinePixels, 0);
    const int ascent = layout.ascent, lineHeight = layout.lineHeight, lineStep = layout.lineStep;
    const int maxWidth = layout.width;
    // At least one pixel wide, so a text of blank lines still gets a surface.
    const int w = std::max(maxWidth, 1) + 2 * o;
    const int h = lineStep * (static_cast<int>(lines.size()) - 1) + lineHeight + 2 * o;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);

    const SDL_Color white{255, 255, 255, 255};
    // The whole outline goes down before any fill, so the outline of one line or run cannot cover
    // a neighbour's glyphs. Without an outline only the fill pass runs.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const TextLayout::Line& l = lines[li];
            // In a block 200 wide with a margin of 3, a line of 140 starts at 3, 33 or 63 for
            // left, centre or right.
            int x = o + (style.alignment == 0   ? 0
                         : style.alignment == 2 ? maxWidth - l.width
                                                : (maxWidth - l.width) / 2);
            const int baseline = o + static_cast<int>(li) * lineStep + ascent;
            for (std::size_t i = l.begin; i < l.end;) {
                std::size_t j = i;
                std::string run;
                while (j < l.end && face[j] == face[i]) AppendUtf8(run, cps[j++]);
                const auto f = static_cast<std::size_t>(face[i]);
                int rw = 0;
                // Both passes step by the fill's width; the outlined font measures wider and the
                // outline would drift from its glyphs.
                TTF_SizeUTF8(fill[f], run.c_str(), &rw, nullptr);
                TTF_Font* font = pass == 0 ? outline[f] : fill[f];
                if (font) {
                    if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.c_str(), white)) {
                        // Each face has its own ascent, so the surface's top is found from the
                        // shared baseline.
                        const int top = baseline - TTF_FontAscent(fill[f]);
                        // An outlined surface reaches o pixels further on each side.
                        if (pass == 0)
                            BlendMask(out, s, x - o, top - o, style.outlineColor);
                        else
                            BlendMask(out, s, x, top, white);
                        SDL_FreeSurface(s);
                    }
                }
                x += rw;
                i = j;
            }
        }
    }
    return out;
}

}  // namespace qv
