#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/sdl/HelperThread.h"

namespace qv {

namespace {
// Width and height from a PNG's header (signature, then the IHDR chunk), without decoding it.
bool ReadPngSize(const std::filesystem::path& file, int& w, int& h, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open it";
        return false;
    }
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
        !std::equal(head + 12, head + 16, "IHDR")) {
        why = "not a PNG file";
        return false;
    }
    auto be32 = [&](int at) {
        return (static_cast<uint32_t>(head[at]) << 24) | (static_cast<uint32_t>(head[at + 1]) << 16) |
               (static_cast<uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    const uint32_t bw = be32(16), bh = be32(20);
    if (bw == 0 || bh == 0 || bw > 16384 || bh > 16384) {
        why = "page size " + std::to_string(bw) + "x" + std::to_string(bh) + " out of range";
        return false;
    }
    w = static_cast<int>(bw);
    h = static_cast<int>(bh);
    return true;
}
// A 64-bit hash of bytes, four words at a time (a page's 16 MiB in a few milliseconds).
uint64_t HashBytes(const unsigned char* data, std::size_t size) {
    constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t lane[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull,
                        0xc2b2ae3d27d4eb4full};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int l = 0; l < 4; ++l) {
            uint64_t word;
            std::memcpy(&word, data + i + 8 * static_cast<std::size_t>(l), 8);
            lane[l] = (lane[l] ^ word) * kPrime;
        }
    uint64_t h = lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3) ^ size;
    for (; i < size; ++i) h = (h ^ data[i]) * kPrime;
    return (h ^ (h >> 29)) * kPrime;
}

// A page in the cache: this header, then height rows of width 32-bit pixels in `format`.
struct CachedPageHeader {
    char magic[8];
    uint32_t width, height, format, reserved;
    uint64_t key;       // the PNG's bytes (and the kind of surface made of them)
    uint64_t checksum;  // the pixels'
    char padding[24];   // the pixels start 64 bytes in, aligned for the blitter's wide loads
};
static_assert(sizeof(CachedPageHeader) == 64);
constexpr char kCachedPageMagic[8] = {'Q', 'V', 'P', 'A', 'G', 'E', '1', '\n'};

// The cache file of a page: its name kept to plain characters, then the key.
std::string CachedPageStem(const std::string& page) {
    std::string stem;
    for (char c : page) stem += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ? c : '-';
    return stem + "-";
}

std::filesystem::path CachedPageFile(const std::filesystem::path& dir, const std::string& page,
                                     uint64_t key) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return dir / (CachedPageStem(page) + hex + ".pixels");
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}
}  // namespace

SpriteAtlas::~SpriteAtlas() { Clear(); }

SDL_Surface* SpriteAtlas::ReadCached(Page& p, uint64_t key) const {
    const std::filesystem::path file = CachedPageFile(cacheDir_, p.name, key);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // The file is mapped, not read: its pixels are the page's, with nothing zeroed or copied.
    const std::size_t bytes = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
    const std::size_t size = sizeof(CachedPageHeader) + bytes;
    struct stat st {};
    void* map = ::fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) == size
                    ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0)
                    : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    CachedPageHeader h;
    std::memcpy(&h, map, sizeof h);
    const unsigned char* pixels = static_cast<const unsigned char*>(map) + sizeof h;
    SDL_Surface* s = nullptr;
    // Exactly the pixels of this PNG, and the checksum they were written with: a file cut short,
    // longer or changed is decoded again from the PNG.
    if (std::memcmp(h.magic, kCachedPageMagic, 8) == 0 && h.key == key &&
        static_cast<int>(h.width) == p.width && static_cast<int>(h.height) == p.height &&
        SDL_BYTESPERPIXEL(h.format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(h.format) &&
        HashBytes(pixels, bytes) == h.checksum)
        s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(pixels), p.width, p.height, 32,
                                               p.width * 4, h.format);
    if (!s) {
        ::munmap(map, size);
        return nullptr;
    }
    p.mapped = map;
    p.mappedSize = size;
    return s;
}

void SpriteAtlas::WriteCached(Page& p, uint64_t key, SDL_Surface* s) const {
    if (s->format->BytesPerPixel != 4 || s->pitch != s->w * 4) return;
    const std::filesystem::path file = CachedPageFile(cacheDir_, p.name, key);
    std::error_code ec;
    std::filesystem::create_directories(cacheDir_, ec);
    // Written whole under a name of this process and thread, then renamed: a reader sees the old
    // file or the new one, never half of one; a write cut short leaves only the temporary file.
    const std::filesystem::path temp =
        file.string() + ".tmp" + std::to_string(getpid()) + "-" +
        std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 1000000);
    const std::size_t bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
    CachedPageHeader h{};
    std::memcpy(h.magic, kCachedPageMagic, 8);
    h.width = static_cast<uint32_t>(s->w);
    h.height = static_cast<uint32_t>(s->h);
    h.format = s->format->format;
    h.key = key;
    h.checksum = HashBytes(static_cast<const unsigned char*>(s->pixels), bytes);
    FILE* out = std::fopen(temp.c_str(), "wb");
    bool ok = out && std::fwrite(&h, sizeof h, 1, out) == 1 && std::fwrite(s->pixels, 1, bytes, out) == bytes;
    if (out) ok = std::fclose(out) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        p.note = std::string(std::strerror(errno));
        std::filesystem::remove(temp, ec);
        return;
    }
    // The page's files of earlier pictures go.
    const std::string stem = CachedPageStem(p.name);
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem, 0) == 0 && name.size() > 7 && name.compare(name.size() - 7, 7, ".pixels") == 0 &&
            entry.path() != file)
            std::filesystem::remove(entry.path(), ec);
    }
}

void SpriteAtlas::StopHelpers() {
    stopping_ = true;
    for (std::thread& t : helpers_) t.join();  // each finishes at most the page in its hands
    helpers_.clear();
    stopping_ = false;
}

void SpriteAtlas::Clear() {
    StopHelpers();
    for (auto& p : pages_) {
        if (p->texture) SDL_DestroyTexture(p->texture);
        if (p->surface) SDL_FreeSurface(p->surface);
        if (p->decoded) SDL_FreeSurface(p->decoded);
        if (p->mapped) ::munmap(p->mapped, p->mappedSize);
    }
    pages_.clear();
    sprites_.clear();
    renderer_ = nullptr;
}

bool SpriteAtlas::Load(SDL_Renderer* renderer, const std::filesystem::path& assetDir, std::string* error,
                       bool asSurfaces, int helperThreads) {
    Clear();
    renderer_ = renderer;
    asSurfaces_ = asSurfaces;
    const auto file = assetDir / "atlas.json";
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
        for (const Json& page : j["atlases"]) {
            if (!page.is_string()) return fail("atlas.json: atlas pages are file names");
            auto p = std::make_unique<Page>();
            p->name = page.get<std::string>();
            p->file = assetDir / p->name;
            std::string why;
            if (!ReadPngSize(p->file, p->width, p->height, why))
                return fail("atlas.json: cannot load " + p->name + ": " + why);
            pages_.push_back(std::move(p));
        }
        for (auto it = j["sprites"].begin(); it != j["sprites"].end(); ++it) {
            const Json& e = it.value();
            const int page = e.value("atlas", -1);
            const Json& r = e.contains("rect") ? e["rect"] : Json();
            if (page < 0 || page >= static_cast<int>(pages_.size()) || !r.is_array() || r.size() != 4)
                return fail("atlas.json: sprite \"" + it.key() +
                            "\" needs \"atlas\" and \"rect\": [x, y, w, h]");
            AtlasSprite s;
            s.pageIndex = page;
            s.rect = {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
            s.pageWidth = pages_[static_cast<std::size_t>(page)]->width;
            s.pageHeight = pages_[static_cast<std::size_t>(page)]->height;
            sprites_[it.key()] = s;
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const int helpers = kHelperThreads ? std::min(helperThreads, static_cast<int>(pages_.size())) : 0;
    for (int i = 0; i < helpers; ++i)
        helpers_.emplace_back([this] {
            // SDL keeps a thread's error text (a broken page sets one) until told the thread ends.
            struct ForgetSdlThreadData {
                ~ForgetSdlThreadData() { SDL_TLSCleanup(); }
            } forget;
            for (auto& p : pages_) {
                if (stopping_) return;
                int expected = kWaiting;
                if (p->state.compare_exchange_strong(expected, kDecoding)) Decode(*p, true);
            }
        });
    return true;
}

// Runs on a helper or the drawing thread, whichever claimed the page; touches only the page.
void SpriteAtlas::Decode(Page& p, bool helper) {
    std::string png;
    uint64_t key = 0;
    const bool cached = !cacheDir_.empty() && ReadWholeFile(p.file, png);
    if (cached) {
        // The pixels depend on the PNG and on the kind of surface made of it.
        key = HashBytes(reinterpret_cast<const unsigned char*>(png.data()), png.size()) ^
              (asSurfaces_ ? 1u : 2u);
        if (SDL_Surface* s = ReadCached(p, key)) {
            ++fromCache_;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                p.decoded = s;
                p.state = kDecoded;
            }
            decodedSignal_.notify_all();
            return;
        }
    }
    // Pages from the cache come at full speed (the first frame may be waiting for one); inflating a
    // PNG is long work, which a helper does at a lower priority than the drawing thread from then on.
    if (helper) LowerThisThreadsPriority();
    SDL_Surface* raw = cached ? IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1)
                              : IMG_Load(p.file.string().c_str());
    SDL_Surface* s = raw;
    std::string error;
    if (!raw) {
        error = IMG_GetError();
    } else if (raw->w != p.width || raw->h != p.height) {
        error = "decoded size differs from its header";
    } else if (asSurfaces_ && raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!s) error = SDL_GetError();
    }
    if (raw && s != raw) SDL_FreeSurface(raw);
    if (!error.empty() && s) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (s && cached) WriteCached(p, key, s);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        p.decoded = s;
        p.error = error.empty() && !s ? "cannot decode it" : error;
        p.state = kDecoded;
    }
    decodedSignal_.notify_all();
}

bool SpriteAtlas::MakeReady(std::size_t index) {
    Page& p = *pages_[index];
    if (p.ready) return p.texture || p.surface;
    int expected = kWaiting;
    if (p.state.compare_exchange_strong(expected, kDecoding)) Decode(p, false);
    SDL_Surface* s = nullptr;
    std::string error;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        decodedSignal_.wait(lock, [&] { return p.state == kDecoded; });
        s = std::exchange(p.decoded, nullptr);
        error = p.error;
    }
    p.ready = true;
    if (!p.note.empty() && note_)
        note_("atlas page " + p.name + " not kept in the page cache (" + p.note + ")");
    if (s && asSurfaces_) {
        p.surface = s;
    } else if (s) {
        p.texture = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (p.mapped) {
            ::munmap(p.mapped, p.mappedSize);
            p.mapped = nullptr;
        }
        if (p.texture)
            SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        else
            error = SDL_GetError();
    }
    if (!p.texture && !p.surface) {
        if (note_)
            note_("atlas page " + p.name + " cannot be loaded (" + error +
                  "): its sprites draw as rectangles");
        return false;
    }
    for (auto& [name, sprite] : sprites_)
        if (sprite.pageIndex == static_cast<int>(index)) {
            sprite.texture = p.texture;
            sprite.page = p.surface;
        }
    return true;
}

const AtlasSprite* SpriteAtlas::Find(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) return nullptr;
    if (!MakeReady(static_cast<std::size_t>(it->second.pageIndex))) return nullptr;
    return &it->second;
}

void SpriteAtlas::DecodeAll() {
    for (std::size_t i = 0; i < pages_.size(); ++i) MakeReady(i);
}

std::size_t SpriteAtlas::readyPageCount() const {
    return static_cast<std::size_t>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p->texture || p->surface; }));
}

}  // namespace qv
