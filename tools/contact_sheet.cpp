// Renders a labelled contact sheet of rasterised sprites, for the art docs and for eyeballing a build.
// Usage: contact_sheet --png-dir DIR --out FILE.png [--cell 120] [--cols 10] [--font TTF]
//                      [--prefix a_,b_] [--title TEXT] manifest.json...
// Each sprite is shrunk (never enlarged) to fit its cell over a light checker that shows transparency.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every run-time failure ends here with status 1, while a bad command line returns 2 from main.
// Nothing is released first; process exit does that. Since it never returns, code after a failed
// check can rely on the condition.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "contact_sheet: %s\n", message.c_str());
    std::exit(1);
}

// The pitch counts bytes and may include padding, so the offset is added to a byte pointer before
// the cast. This holds only for surfaces with four bytes per pixel, which is why both the sheet
// and each sprite are RGBA32.
std::uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
}

struct Rgba {
    float r, g, b, a;
};

// Channels come back in 0..1 with straight alpha; DrawShrunk does the premultiplying itself.
Rgba Unpack(std::uint32_t p, const SDL_PixelFormat* f) {
    std::uint8_t r, g, b, a;
    SDL_GetRGBA(p, f, &r, &g, &b, &a);
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

// Box-filters the sprite down by averaging n x n samples per target pixel, in premultiplied alpha
// so transparent edges do not darken, and lays it over the sheet.
void DrawShrunk(SDL_Surface* src, SDL_Surface* dst, int dx, int dy, int dw, int dh) {
    // Source pixels per target pixel on each axis. dw and dh must be at least 1, and the target
    // rectangle must lie inside dst, because writes are not clipped.
    const float sx = static_cast<float>(src->w) / static_cast<float>(dw);
    const float sy = static_cast<float>(src->h) / static_cast<float>(dh);
    // One sample more than the rounded-up ratio keeps samples less than a source pixel apart, so
    // none is skipped. A ratio of 2.5 gives n = 4 and a spacing of 0.625. At 1:1, n is 2 and both
    // samples land in the same pixel, so the sprite is copied unblurred.
    const int n = std::max(1, static_cast<int>(std::ceil(std::max(sx, sy))) + 1);
    for (int y = 0; y < dh; ++y) {
        std::uint32_t* out = Row(dst, dy + y);
        for (int x = 0; x < dw; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < n; ++j) {
                // Samples sit at the centres of n equal slices of the target pixel. The clamp
                // keeps float rounding from reaching past the last row.
                const int py = std::min(
                    src->h - 1, static_cast<int>((static_cast<float>(y) +
                                                  (static_cast<float>(j) + 0.5f) / static_cast<float>(n)) *
                                                 sy));
                const std::uint32_t* in = Row(src, py);
                for (int i = 0; i < n; ++i) {
                    const int px = std::min(
                        src->w - 1, static_cast<int>((static_cast<float>(x) + (static_cast<float>(i) + 0.5f) /
                                                                                  static_cast<float>(n)) *
                                                     sx));
                    const Rgba c = Unpack(in[px], src->format);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            // After the division, a is the pixel's average coverage and r, g and b are already
            // weighted by it.
            const float k = 1.f / static_cast<float>(n * n);
            r *= k, g *= k, b *= k, a *= k;
            const Rgba bg = Unpack(out[dx + x], dst->format);
            // Source-over blending: the colour is premultiplied, so only the background is scaled
            // by 1 - a. Black at half coverage over a background of 220 gives 110. Adding 0.5
            // makes the cast round instead of truncate.
            auto mix = [&](float premul, float under) {
                return static_cast<std::uint8_t>(std::clamp(premul + under * (1 - a), 0.f, 1.f) * 255.f +
                                                 0.5f);
            };
            out[dx + x] = SDL_MapRGBA(dst->format, mix(r, bg.r), mix(g, bg.g), mix(b, bg.b), 255);
        }
    }
}

void FillRect(SDL_Surface* s, int x, int y, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, r, g, b, 255));
}

// cx is the horizontal centre of the text and y its top edge. Text that yields no surface is
// skipped without an error.
void BlitText(SDL_Surface* sheet, TTF_Font* font, const std::string& text, int cx, int y, SDL_Color colour) {
    if (SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), colour)) {
        SDL_Rect at{cx - t->w / 2, y, t->w, t->h};
        SDL_BlitSurface(t, nullptr, sheet, &at);
        SDL_FreeSurface(t);
    }
}

int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return w;
}

// Long names go on two lines, split at the underscore nearest the middle; a name that still does
// not fit keeps its distinctive end and loses its start.
void DrawLabel(SDL_Surface* sheet, const std::string& name, int x, int y, int w, int h, TTF_Font* big,
               TTF_Font* small, SDL_Color ink) {
    // Two pixels stay free on either side. The larger font is used only when the whole name fits
    // on one line.
    if (TextWidth(big, name) <= w - 4) {
        BlitText(sheet, big, name, x + w / 2, y + (h - TTF_FontHeight(big)) / 2, ink);
        return;
    }
    size_t split = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        // The strict comparison keeps the earlier underscore on a tie. In tile_grass_dark the
        // middle is 7 and the underscores at 4 and 10 are equally far from it, so the lines become
        // tile_ and grass_dark.
        if (name[i] == '_' && (split == std::string::npos ||
                               std::abs(static_cast<int>(i) - static_cast<int>(name.size() / 2)) <
                                   std::abs(static_cast<int>(split) - static_cast<int>(name.size() / 2)))) {
            split = i;
        }
    }
    std::string first = split == std::string::npos ? name : name.substr(0, split + 1);
    std::string second = split == std::string::npos ? "" : name.substr(split + 1);
    // Each pass swaps three leading characters for two dots, a net loss of one: lantern_x becomes
    // ..tern_x, then ..ern_x. The size test ends the loop at four characters even if the text is
    // still too wide.
    for (std::string* line : {&first, &second}) {
        while (TextWidth(small, *line) > w - 4 && line->size() > 4) *line = ".." + line->substr(3);
    }
    const int lh = TTF_FontHeight(small);
    BlitText(sheet, small, first, x + w / 2, y + h / 2 - lh, ink);
    BlitText(sheet, small, second, x + w / 2, y + h / 2, ink);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path pngDir;
    fs::path outFile;
    int cell = 120;
    int cols = 10;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string title = "Quorvid sprites";
    std::vector<std::string> prefixes;
    std::vector<std::string> manifests;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advancing i here makes the loop step over the value, so it is not taken for another
        // option or a manifest.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Fail("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "--png-dir")
            pngDir = next();
        else if (arg == "--out")
            outFile = next();
        else if (arg == "--cell")
            cell = std::stoi(next());
        else if (arg == "--cols")
            cols = std::stoi(next());
        else if (arg == "--font")
            font = next();
        else if (arg == "--title")
            title = next();
        else if (arg == "--prefix") {
            // Repeated --prefix options add to the same list.
            std::stringstream list(next());
            for (std::string p; std::getline(list, p, ',');) prefixes.push_back(p);
        } else
            manifests.push_back(arg);
    }
    if (pngDir.empty() || outFile.empty() || manifests.empty()) {
        std::fprintf(
            stderr, "usage: contact_sheet --png-dir DIR --out FILE [--cell N] [--cols N] manifest.json...\n");
        return 2;
    }

    // The set drops names that several manifests share and fixes the drawing order as sorted by
    // name, whatever the manifest order.
    std::set<std::string> names;
    for (const std::string& path : manifests) {
        std::ifstream in(path);
        if (!in) Fail("cannot open manifest " + path);
        nlohmann::json doc;
        in >> doc;
        for (const auto& item : doc.at("sprites").items()) {
            const std::string& name = item.key();
            // No prefixes means every sprite is wanted. Searching backwards from position 0 can
            // match only at the start, so this is a starts-with test.
            const bool wanted =
                prefixes.empty() || std::any_of(prefixes.begin(), prefixes.end(),
                                                [&](const std::string& p) { return name.rfind(p, 0) == 0; });
            if (wanted) names.insert(name);
        }
    }
    if (names.empty()) Fail("no sprites to show");

    // IMG_Init returns the formats it loaded, so 0 is failure, whereas TTF_Init returns 0 on
    // success.
    if (IMG_Init(IMG_INIT_PNG) == 0 || TTF_Init() != 0) Fail("cannot start SDL_image or SDL_ttf");
    TTF_Font* label = TTF_OpenFont(font.c_str(), 11);
    TTF_Font* small = TTF_OpenFont(font.c_str(), 10);
    TTF_Font* head = TTF_OpenFont(font.c_str(), 20);
    if (label == nullptr || small == nullptr || head == nullptr) Fail("cannot open font " + font);

    const int labelH = 26;
    const int gap = 6;
    const int titleH = 36;
    const int count = static_cast<int>(names.size());
    // Rounds up so a partly filled last row gets its space: 23 sprites in 10 columns need 3 rows.
    const int rows = (count + cols - 1) / cols;
    const int cellW = cell + gap;
    const int cellH = cell + labelH + gap;
    // Each cell carries its own trailing gap, so one leading gap completes the border. The
    // defaults give 6 + 10 * 126 = 1266 pixels.
    const int sheetW = gap + cols * cellW;
    const int sheetH = titleH + gap + rows * cellH;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_RGBA32);
    if (sheet == nullptr) Fail(std::string("cannot make the sheet: ") + SDL_GetError());
    FillRect(sheet, 0, 0, sheetW, sheetH, 0x26, 0x2a, 0x3d);

    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color ink{0x1d, 0x1a, 0x2b, 255};
    const std::string heading = title + "  (" + std::to_string(count) + ")";
    if (SDL_Surface* t = TTF_RenderUTF8_Blended(head, heading.c_str(), white)) {
        SDL_Rect at{gap + 4, (titleH - t->h) / 2 + 2, t->w, t->h};
        SDL_BlitSurface(t, nullptr, sheet, &at);
        SDL_FreeSurface(t);
    }

    int index = 0;
    for (const std::string& name : names) {
        // Cells fill left to right, then down: with 10 columns, index 13 lands in column 3 of row
        // 1.
        const int cx = gap + (index % cols) * cellW;
        const int cy = titleH + gap + (index / cols) * cellH;
        ++index;
        // Light checker: ink outlines and dark lab colours both stay visible on it.
        const int check = 10;
        for (int y = 0; y < cell; y += check) {
            for (int x = 0; x < cell; x += check) {
                const bool odd = ((x / check) + (y / check)) % 2 == 1;
                // The last tile is cropped when the cell is not a multiple of 10, so the checker
                // does not spill into the gap or label strip.
                FillRect(sheet, cx + x, cy + y, std::min(check, cell - x), std::min(check, cell - y),
                         odd ? 0xc9 : 0xdc, odd ? 0xcd : 0xdf, odd ? 0xd8 : 0xe8);
            }
        }
        FillRect(sheet, cx, cy + cell, cell, labelH, 0xf4, 0xf4, 0xf8);

        const fs::path file = pngDir / (name + ".png");
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        // One unreadable sprite stops the run before the sheet is saved, so no sheet with holes is
        // written.
        if (raw == nullptr) Fail("sprite '" + name + "': cannot read " + file.string());
        // PNGs may load as palette or 24-bit surfaces, which Row and DrawShrunk cannot read.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        // The tighter axis decides, less a two-pixel margin per side. In a 120 cell, a 232 x 100
        // sprite gets 116 / 232 = 0.5 and is drawn at 116 x 50.
        const float scale =
            std::min(1.f, std::min(static_cast<float>(cell - 4) / static_cast<float>(rgba->w),
                                   static_cast<float>(cell - 4) / static_cast<float>(rgba->h)));
        // A very thin sprite could truncate to 0, which DrawShrunk would divide by.
        const int dw = std::max(1, static_cast<int>(static_cast<float>(rgba->w) * scale));
        const int dh = std::max(1, static_cast<int>(static_cast<float>(rgba->h) * scale));
        DrawShrunk(rgba, sheet, cx + (cell - dw) / 2, cy + (cell - dh) / 2, dw, dh);
        SDL_FreeSurface(rgba);

        DrawLabel(sheet, name, cx, cy + cell, cell, labelH, label, small, ink);
    }
    if (IMG_SavePNG(sheet, outFile.string().c_str()) != 0) Fail("cannot write " + outFile.string());
    std::printf("contact_sheet: %d sprites -> %s\n", count, outFile.string().c_str());
    SDL_FreeSurface(sheet);
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    TTF_CloseFont(label);
    TTF_CloseFont(small);
    TTF_CloseFont(head);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
