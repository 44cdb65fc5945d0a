// Packs the rasterised sprites named in the sprite manifests into atlas pages and writes atlas.json.
// Usage: pack_atlas --png-dir DIR --out-dir DIR [--max 2048] [--pad 2] manifest.json...
// Every sprite must exist as DIR/<name>.png at exactly the manifest size; anything else fails by name.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Filled in stages: ReadManifests sets the name and size, LoadPixels attaches the surface, and
// Pack sets the page and position. Here w, h, x and y describe the picture alone, without its
// padding. Copies share the surface pointer, and main frees it once the sprite's JSON entry is
// made.
struct Sprite {
    std::string name;
    int w = 0;
    int h = 0;
    SDL_Surface* pixels = nullptr;  // RGBA32
    int page = -1;
    int x = 0;
    int y = 0;
};

// A horizontal strip of a page. The first cell put on it fixes its height, and later cells are
// added at usedW. These measures include the padding.
struct Shelf {
    int y = 0;
    int h = 0;
    int usedW = 0;
};

// usedH is where the next shelf would start and usedW is the width of the widest shelf. Main
// creates the surface at exactly this size, so a page can be smaller than the maximum.
struct Page {
    std::vector<Shelf> shelves;
    int usedH = 0;
    int usedW = 0;
};

// Ends the process with status 1, so callers may use a checked pointer or value afterwards without
// an else branch. std::exit does not unwind the stack, so destructors of the callers' locals do
// not run.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "pack_atlas: %s\n", message.c_str());
    IMG_Quit();
    SDL_Quit();
    std::exit(1);
}

// Reads every manifest; a name defined twice with different sources is an authoring mistake.
std::vector<Sprite> ReadManifests(const std::vector<std::string>& manifests) {
    // Keyed by name, so the returned list is in name order whatever order the manifests were given
    // in.
    std::map<std::string, Sprite> byName;
    for (const std::string& path : manifests) {
        std::ifstream in(path);
        if (!in) Fail("cannot open manifest " + path);
        nlohmann::json doc;
        try {
            in >> doc;
        } catch (const std::exception& e) {
            Fail("manifest " + path + " is not valid JSON: " + e.what());
        }
        // contains comes first because operator[] on a non-const JSON object would insert a null
        // entry for a missing key.
        if (!doc.contains("sprites") || !doc["sprites"].is_object())
            Fail("manifest " + path + " has no \"sprites\" object");
        for (const auto& [name, entry] : doc["sprites"].items()) {
            const auto& size = entry.at("size");
            Sprite s;
            s.name = name;
            s.w = size.at(0).get<int>();
            s.h = size.at(1).get<int>();
            if (s.w <= 0 || s.h <= 0) Fail("sprite '" + name + "' has an empty size in " + path);
            // Any repeated name stops the run, even with an equal size, so passing the same
            // manifest twice fails here too.
            if (byName.count(name) != 0)
                Fail("sprite '" + name + "' is defined twice (again in " + path + ")");
            byName.emplace(name, s);
        }
    }
    std::vector<Sprite> sprites;
    for (auto& [name, s] : byName) sprites.push_back(s);
    return sprites;
}

// Converts to the same 32-bit format as the atlas pages, which lets Blit copy whole pixels without
// translating channels. On success the sprite holds the converted surface.
void LoadPixels(Sprite& s, const fs::path& pngDir) {
    const fs::path file = pngDir / (s.name + ".png");
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (raw == nullptr) Fail("sprite '" + s.name + "': cannot read " + file.string() + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr) Fail("sprite '" + s.name + "': cannot convert pixels: " + SDL_GetError());
    if (rgba->w != s.w || rgba->h != s.h) {
        Fail("sprite '" + s.name + "': picture is " + std::to_string(rgba->w) + "x" +
             std::to_string(rgba->h) + " but the manifest says " + std::to_string(s.w) + "x" +
             std::to_string(s.h));
    }
    s.pixels = rgba;
}

// Shelf packing, tallest first: shelves stay nearly uniform and the result is stable across runs.
int Pack(std::vector<Sprite>& sprites, int maxSize, int pad, std::vector<Page>& pages) {
    // Sorting pointers leaves the sprites themselves in name order while the results are written
    // straight into them. The vector must not grow or shrink while these pointers are in use.
    std::vector<Sprite*> order;
    for (Sprite& s : sprites) order.push_back(&s);
    std::stable_sort(order.begin(), order.end(), [](const Sprite* a, const Sprite* b) {
        if (a->h != b->h) return a->h > b->h;
        if (a->w != b->w) return a->w > b->w;
        // Names are unique by now, so this last tie-break leaves no two sprites equal.
        return a->name < b->name;
    });
    for (Sprite* s : order) {
        // A cell is the picture plus padding on both sides: with pad 2, a 100x60 sprite takes
        // 104x64. Alone on a new page it sits at (2, 2), and the next sprite on that shelf gets x
        // = 104 + 2 = 106.
        const int cw = s->w + 2 * pad;
        const int ch = s->h + 2 * pad;
        // Must precede the search, since the new-page branch below places a cell without checking
        // its size. With a maximum of 2048 and pad 2, the longest side accepted is 2044.
        if (cw > maxSize || ch > maxSize) {
            Fail("sprite '" + s->name + "' (" + std::to_string(s->w) + "x" + std::to_string(s->h) +
                 ") does not fit an atlas page of " + std::to_string(maxSize));
        }
        bool placed = false;
        // First fit: each page is tried in turn, first on its existing shelves and then with a new
        // shelf below them, before moving to the next page. Small sprites can therefore still fill
        // gaps on early pages.
        for (size_t p = 0; p < pages.size() && !placed; ++p) {
            for (Shelf& shelf : pages[p].shelves) {
                // Cell heights never rise in this order, so earlier shelves are tall enough and
                // the remaining width decides.
                if (shelf.h >= ch && shelf.usedW + cw <= maxSize) {
                    s->page = static_cast<int>(p);
                    s->x = shelf.usedW + pad;
                    s->y = shelf.y + pad;
                    shelf.usedW += cw;
                    pages[p].usedW = std::max(pages[p].usedW, shelf.usedW);
                    placed = true;
                    break;
                }
            }
            if (!placed && pages[p].usedH + ch <= maxSize) {
                pages[p].shelves.push_back({pages[p].usedH, ch, cw});
                s->page = static_cast<int>(p);
                s->x = pad;
                s->y = pages[p].usedH + pad;
                pages[p].usedH += ch;
                pages[p].usedW = std::max(pages[p].usedW, cw);
                placed = true;
            }
        }
        if (!placed) {
            Page page;
            page.shelves.push_back({0, ch, cw});
            page.usedH = ch;
            page.usedW = cw;
            pages.push_back(page);
            s->page = static_cast<int>(pages.size()) - 1;
            s->x = pad;
            s->y = pad;
        }
    }
    return static_cast<int>(pages.size());
}

// The pitch counts bytes and may include padding at the row's end, so the step is made on a byte
// pointer before the cast to pixels.
std::uint32_t* Row(SDL_Surface* surface, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
}

// Copies the sprite and repeats its edge pixels into the padding, so filtering at the border
// (floor tiles laid end to end) never pulls in a neighbour's colour.
void Blit(const Sprite& s, SDL_Surface* page, int pad) {
    // With pad 2 and height 10, y runs from -2 to 11: rows -2 and -1 repeat row 0, and rows 10 and
    // 11 repeat row 9. The pad must be the one given to Pack, which kept that margin free around
    // s.x and s.y.
    for (int y = -pad; y < s.h + pad; ++y) {
        const int sy = std::clamp(y, 0, s.h - 1);
        const std::uint32_t* src = Row(s.pixels, sy);
        std::uint32_t* dst = Row(page, s.y + y);
        for (int x = -pad; x < s.w + pad; ++x) {
            dst[s.x + x] = src[std::clamp(x, 0, s.w - 1)];
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    fs::path pngDir;
    fs::path outDir;
    int maxSize = 2048;
    int pad = 2;
    std::vector<std::string> manifests;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own index, so the value is not read again as an argument.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Fail("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "--png-dir")
            pngDir = next();
        else if (arg == "--out-dir")
            outDir = next();
        else if (arg == "--max")
            maxSize = std::stoi(next());
        else if (arg == "--pad")
            pad = std::stoi(next());
        else
            manifests.push_back(arg);
    }
    if (pngDir.empty() || outDir.empty() || manifests.empty()) {
        std::fprintf(stderr,
                     "usage: pack_atlas --png-dir DIR --out-dir DIR [--max N] [--pad N] manifest.json...\n");
        return 2;
    }
    if (IMG_Init(IMG_INIT_PNG) == 0) Fail(std::string("cannot start the PNG reader: ") + IMG_GetError());

    std::vector<Sprite> sprites = ReadManifests(manifests);
    // Every picture is loaded and its size checked before packing, so a bad sprite stops the run
    // before any output is written.
    for (Sprite& s : sprites) LoadPixels(s, pngDir);

    std::vector<Page> pages;
    const int pageCount = Pack(sprites, maxSize, pad, pages);

    fs::create_directories(outDir);
    nlohmann::json doc;
    doc["atlases"] = nlohmann::json::array();
    for (int p = 0; p < pageCount; ++p) {
        SDL_Surface* page =
            SDL_CreateRGBSurfaceWithFormat(0, pages[p].usedW, pages[p].usedH, 32, SDL_PIXELFORMAT_RGBA32);
        if (page == nullptr) Fail(std::string("cannot make an atlas page: ") + SDL_GetError());
        // Areas no cell covers, such as the space to the right of a short shelf, stay fully
        // transparent.
        std::memset(page->pixels, 0, static_cast<size_t>(page->pitch) * page->h);
        for (const Sprite& s : sprites) {
            if (s.page == p) Blit(s, page, pad);
        }
        const std::string file = "atlas_" + std::to_string(p) + ".png";
        if (IMG_SavePNG(page, (outDir / file).string().c_str()) != 0) {
            Fail("cannot write " + (outDir / file).string() + ": " + IMG_GetError());
        }
        SDL_FreeSurface(page);
        // Pages are added in index order, so a sprite's "atlas" number is its position in this
        // array.
        doc["atlases"].push_back(file);
    }
    // Pages left over from a bigger earlier pack would confuse anyone browsing the folder.
    for (int p = pageCount;; ++p) {
        const fs::path stale = outDir / ("atlas_" + std::to_string(p) + ".png");
        // Pages are numbered without gaps, so the first missing number ends the sweep. After
        // packing 2 pages, it removes atlas_2.png, atlas_3.png and so on.
        if (!fs::exists(stale)) break;
        fs::remove(stale);
    }
    doc["sprites"] = nlohmann::json::object();
    for (const Sprite& s : sprites) {
        // The nested braces become an object with "atlas" and "rect", where rect is the array x,
        // y, width, height and leaves out the padding.
        doc["sprites"][s.name] = {{"atlas", s.page}, {"rect", {s.x, s.y, s.w, s.h}}};
        SDL_FreeSurface(s.pixels);
    }
    std::ofstream out(outDir / "atlas.json");
    out << doc.dump(1) << "\n";
    if (!out) Fail("cannot write " + (outDir / "atlas.json").string());
    std::printf("pack_atlas: %zu sprites in %d atlas page(s)\n", sprites.size(), pageCount);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
