/*
 * Caches decoded pictures by file name and drops the pixels of the least recently used ones when
 * their total goes over a budget. probe() decodes again when the file's time or size has changed,
 * pixels() decodes again what was dropped, and known() answers from memory alone. touch() must
 * come before trim(), so that the picture just asked for is the one kept.
 */
#include "platform/sdl/image_store.h"

#include "platform/files.h"
#include "platform/sdl/sdl_runtime.h"

#include <SDL_image.h>

#include <algorithm>

namespace orv::sdl {

namespace fs = std::filesystem;

namespace {
std::size_t surfaceBytes(const SDL_Surface* s) {
    // A missing surface counts as 0, so callers can subtract an entry's bytes without asking
    // whether its pixels are loaded.
    return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}
} // namespace

fs::path ImageStore::resolve(const std::string& file) {
    fs::path p(file);
    return p.is_absolute() ? p : pathFor(file, Dir::Resources);
}

SurfacePtr ImageStore::decode(const fs::path& path) {
    if (!ensureMediaLibraries()) return nullptr;
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    // One pixel layout for every picture, so textures and blending agree.
    if (loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

std::optional<ImageStore::Info> ImageStore::probe(const std::string& file) {
    const fs::path path = resolve(file);
    std::error_code ec;
    const auto mtime = fs::last_write_time(path, ec);
    // Skipped after an error, since a successful file_size() would clear ec and hide it.
    const auto bytes = ec ? 0 : fs::file_size(path, ec);
    if (ec) {
        entries_.erase(file);
        lru_.remove(file);
        return std::nullopt;
    }
    // A match returns the info without decoding, even if the pixels were dropped, and does not
    // count as a use.
    if (auto it = entries_.find(file);
        it != entries_.end() && it->second.mtime == mtime && it->second.bytes == bytes)
        return it->second.info;

    SurfacePtr surface = decode(path);
    if (!surface) {
        if (auto it = entries_.find(file); it != entries_.end()) {
            decodedBytes_ -= surfaceBytes(it->second.surface.get());
            entries_.erase(it);
            lru_.remove(file);
        }
        return std::nullopt;
    }
    Entry& e = entries_[file];
    decodedBytes_ -= surfaceBytes(e.surface.get());
    e.info = Info{surface->w, surface->h, nextVersion_++};
    e.mtime = mtime;
    e.bytes = bytes;
    e.surface = std::move(surface);
    decodedBytes_ += surfaceBytes(e.surface.get());
    touch(file);
    trim();
    return e.info;
}

std::optional<ImageStore::Info> ImageStore::known(const std::string& file) const {
    if (auto it = entries_.find(file); it != entries_.end()) return it->second.info;
    return std::nullopt;
}

// The store keeps ownership; a later call that trims may free the surface, so the pointer is not
// for keeping.
SDL_Surface* ImageStore::pixels(const std::string& file) {
    auto it = entries_.find(file);
    if (it == entries_.end()) {
        if (!probe(file)) return nullptr;
        it = entries_.find(file);
    }
    Entry& e = it->second;
    if (!e.surface) {
        e.surface = decode(resolve(file));
        if (!e.surface) return nullptr;
        decodedBytes_ += surfaceBytes(e.surface.get());
    }
    touch(file);
    trim();
    return e.surface.get();
}

void ImageStore::touch(const std::string& file) {
    lru_.remove(file);
    lru_.push_front(file);
}

// With a budget of 100 and pictures of 60, 50 and 30 bytes, newest first, the 30 goes, then the
// 50, and the loop stops at 60. Entries are not erased, so the callers' references to them stay
// valid.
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

// nextVersion_ runs on, so a picture loaded afterwards does not repeat an earlier version.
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
