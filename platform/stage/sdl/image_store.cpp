#include "platform/stage/sdl/image_store.h"

#include "platform/base/files.h"
#include "platform/base/sdl/sdl_runtime.h"
#include "platform/stage/media.h"
#include "platform/stage/sdl/half_size.h"
#include "platform/stage/sdl/png_reader.h"

#include <SDL_image.h>

#include <algorithm>
#include <vector>

namespace orv::sdl {

namespace fs = std::filesystem;

namespace {
std::size_t surfaceBytes(const SDL_Surface* s) {
    return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

std::vector<unsigned char> fileHead(const ReadableFile& in, std::uintmax_t offset = 0,
                                    std::size_t bytes = 64 * 1024) {
    const std::string head = in.read(offset, bytes);
    return {head.begin(), head.end()};
}

// Enough of the file's start for its size: a PNG's header is in its first
// bytes, and so is most JPEGs' frame header; the first 64 KB otherwise.
std::vector<unsigned char> headerBytes(const ReadableFile& in) {
    std::vector<unsigned char> head = fileHead(in, 0, 4 * 1024);
    if (!pictureSizeFromHeader(head) && in.size() > head.size()) head = fileHead(in);
    return head;
}

bool isPngHead(const std::vector<unsigned char>& head) {
    return head.size() >= 8 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' &&
           head[3] == 'G';
}

// What the decoder is allowed to see: a PNG or a JPEG whose header gives its
// size. A JPEG may carry more than 64 KB of metadata before its frame header.
struct Header {
    PixelSize size;
    bool png = false;
};
std::optional<Header> pictureHeader(const ReadableFile& in) {
    std::vector<unsigned char> head = headerBytes(in);
    std::optional<PixelSize> size = pictureSizeFromHeader(head);
    if (!size && head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8 &&
        in.size() > head.size()) {
        std::vector<unsigned char> more = fileHead(in, head.size(), 4 * 1024 * 1024);
        head.insert(head.end(), more.begin(), more.end());
        size = pictureSizeFromHeader(head);
    }
    if (!size) return std::nullopt;
    return Header{*size, isPngHead(head)};
}

// The size in a PNG or JPEG header, when the file also ends the way a whole
// file of its kind ends (a cut-off download is left to the decoder to refuse).
std::optional<PixelSize> wholeFileSize(const fs::path& path, std::uintmax_t bytes) {
    const auto in = ReadableFile::open(path, kPictureFileCap);
    if (!in) return std::nullopt;
    const std::vector<unsigned char> head = headerBytes(*in);
    const std::optional<PixelSize> size = pictureSizeFromHeader(head);
    if (!size || bytes < 16) return std::nullopt;
    unsigned char tail[12] = {};
    const std::string end = in->read(bytes - sizeof tail, sizeof tail);
    if (end.size() != sizeof tail) return std::nullopt;
    std::copy(end.begin(), end.end(), tail);
    static const unsigned char pngEnd[12] = {0,   0,   0,    0,    'I',  'E',
                                             'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    const bool png = head[0] == 0x89;
    const bool whole =
        png ? std::equal(tail, tail + 12, pngEnd) : tail[10] == 0xFF && tail[11] == 0xD9;
    return whole ? size : std::nullopt;
}

bool allOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & 0xFF000000u) != 0xFF000000u) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}
} // namespace

fs::path ImageStore::resolve(const std::string& file) {
    fs::path p(file);
    return p.is_absolute() ? p : pathFor(file, Dir::Resources);
}

std::string ImageStore::keyOf(const std::string& file) {
    return resolve(file).string();
}

SurfacePtr ImageStore::load(const fs::path& path, bool keepRgb, bool* opaque) {
    if (!ensureMediaLibraries()) return nullptr;
    // Only PNG and JPEG are decoded, and only when their header's size is
    // within the budget, checked before a byte of pixels is allocated. Other
    // formats the image library knows (GIF, BMP, TGA ...) would be decoded
    // whatever size they claim, and are refused like damaged files. The file
    // is read through the game's reader (a regular file, within the cap).
    const auto in = ReadableFile::open(path, kPictureFileCap);
    if (!in) return nullptr;
    const std::optional<Header> header = pictureHeader(*in);
    if (!header || !withinPixelBudget(header->size)) return nullptr;
    const std::optional<std::string> bytes = in->readAll();
    if (!bytes) return nullptr;
    SurfacePtr loaded = header->png ? decodeShippedPng(*bytes, keepRgb, opaque) : nullptr;
    if (loaded) return withinPixelBudget({loaded->w, loaded->h}) ? std::move(loaded) : nullptr;
    SDL_RWops* file = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!file) return nullptr;
    loaded.reset(header->png ? IMG_LoadPNG_RW(file) : IMG_LoadJPG_RW(file));
    SDL_RWclose(file);
    if (!loaded || !withinPixelBudget({loaded->w, loaded->h})) return nullptr;
    return loaded;
}

SurfacePtr ImageStore::inOneLayout(SurfacePtr loaded) {
    // One pixel layout for every picture, so textures and blending agree.
    if (!loaded || loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

SurfacePtr ImageStore::decode(const fs::path& path) {
    return inOneLayout(load(path, false));
}

std::optional<ImageStore::Info> ImageStore::probe(const std::string& file) {
    const fs::path path = resolve(file);
    const std::string key = path.string();
    std::error_code ec;
    const auto mtime = fs::last_write_time(path, ec);
    const auto bytes = ec ? 0 : fs::file_size(path, ec);
    if (ec) {
        forget(key);
        return std::nullopt;
    }
    if (auto it = entries_.find(key);
        it != entries_.end() && it->second.mtime == mtime && it->second.bytes == bytes)
        return it->second.info;

    std::optional<PixelSize> size = wholeFileSize(path, bytes);
    if (size && !withinPixelBudget(*size)) {
        forget(key); // refused like a damaged picture
        return std::nullopt;
    }
    SurfacePtr surface;
    if (!size) {
        // Not a plain whole PNG or JPEG: only decoding tells.
        surface = decode(path);
        if (!surface) {
            forget(key);
            return std::nullopt;
        }
        size = PixelSize{surface->w, surface->h};
    }
    Entry& e = entries_[key];
    decodedBytes_ -= surfaceBytes(e.surface.get());
    e.surface.reset();
    e.info = Info{size->w, size->h, nextVersion_++};
    e.mtime = mtime;
    e.bytes = bytes;
    e.opaque = -1;
    lru_.remove(key);
    if (surface) keep(key, e, std::move(surface));
    return e.info;
}

std::optional<ImageStore::Info> ImageStore::known(const std::string& file) const {
    if (auto it = entries_.find(keyOf(file)); it != entries_.end()) return it->second.info;
    return std::nullopt;
}

ImageStore::Entry* ImageStore::probed(const std::string& file) {
    auto it = entries_.find(file);
    if (it != entries_.end()) return &it->second;
    if (!probe(file)) return nullptr;
    it = entries_.find(file);
    return it == entries_.end() ? nullptr : &it->second;
}

SDL_Surface* ImageStore::pixels(const std::string& file) {
    const std::string key = keyOf(file);
    Entry* known = probed(key);
    if (!known) return nullptr;
    Entry& e = *known;
    if (!e.surface) {
        bool opaque = false;
        SurfacePtr surface = inOneLayout(load(resolve(key), false, &opaque));
        if (!surface) return nullptr;
        if (opaque) e.opaque = 1;
        keep(key, e, std::move(surface));
        return e.surface.get(); // kept even when it alone is over the budget
    }
    touch(key);
    trim();
    return e.surface.get();
}

SurfacePtr ImageStore::halfPixels(const std::string& file) {
    const std::string key = keyOf(file);
    Entry* known = probed(key);
    if (!known) return nullptr;
    Entry& e = *known;
    if (!e.surface) {
        // Three bytes a pixel (a JPEG, an opaque PNG) are halved as they are:
        // no whole-size copy in four bytes a pixel on the way.
        SurfacePtr loaded = load(resolve(key), true);
        if (loaded && loaded->format->format == SDL_PIXELFORMAT_RGB24) {
            e.opaque = 1;
            return halfSize(loaded.get());
        }
        loaded = inOneLayout(std::move(loaded));
        if (!loaded) return nullptr;
        keep(key, e, std::move(loaded));
    }
    if (e.opaque < 0) e.opaque = allOpaque(e.surface.get()) ? 1 : 0;
    return halfSize(e.surface.get());
}

bool ImageStore::opaque(const std::string& file) {
    const std::string key = keyOf(file);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.opaque >= 0) return it->second.opaque == 1;
    SDL_Surface* s = pixels(key);
    if (!s) return false;
    it = entries_.find(key);
    if (it->second.opaque < 0) it->second.opaque = allOpaque(s) ? 1 : 0; // unless its file said
    return it->second.opaque == 1;
}

void ImageStore::keep(const std::string& file, Entry& e, SurfacePtr surface) {
    e.surface = std::move(surface);
    decodedBytes_ += surfaceBytes(e.surface.get());
    touch(file);
    trim();
}

void ImageStore::release(const std::string& file) {
    const std::string key = keyOf(file);
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.surface) return;
    decodedBytes_ -= surfaceBytes(it->second.surface.get());
    it->second.surface.reset();
    lru_.remove(key);
}

void ImageStore::forget(const std::string& file) {
    if (auto it = entries_.find(file); it != entries_.end()) {
        decodedBytes_ -= surfaceBytes(it->second.surface.get());
        entries_.erase(it);
    }
    lru_.remove(file);
}

void ImageStore::touch(const std::string& file) {
    lru_.remove(file);
    lru_.push_front(file);
}

void ImageStore::trim() {
    // Keep the most recent picture even when it alone is over the budget.
    while (decodedBytes_ > budget_ && lru_.size() > 1) {
        auto it = entries_.find(lru_.back());
        lru_.pop_back();
        if (it == entries_.end()) continue;
        decodedBytes_ -= surfaceBytes(it->second.surface.get());
        it->second.surface.reset();
    }
}

void ImageStore::clear() {
    entries_.clear();
    lru_.clear();
    decodedBytes_ = 0;
}

ImageStore& imageStore() {
    static ImageStore store;
    return store;
}

} // namespace orv::sdl
