/*
 * Keeps the textures of one renderer, so that pictures and texts are uploaded once and then looked
 * up. A lookup stamps its entry with the current frame number, and endFrame() uses those stamps to
 * drop old entries once a budget is exceeded. The pointers handed out still belong to the cache,
 * so callers should look them up again for each frame instead of storing them.
 */
#include "platform/sdl/texture_cache.h"

#include "platform/sdl/image_store.h"
#include "platform/sdl/text_raster.h"

#include <vector>

namespace orv::sdl {

namespace {
// About what two screens show: a full-screen background, four photos and
// their plate, the buttons and tiles (textures of a software renderer are
// plain memory, so this is memory too).
constexpr std::size_t kImageBudget = 6u << 20;
// Counted at 4 bytes per pixel, so this holds about 524,000 pixels of text.
constexpr std::size_t kTextBudget = 2u << 20;
// Entries drawn within this many frames are never dropped.
constexpr std::uint64_t kKeepFrames = 4;
} // namespace

TexturePtr TextureCache::upload(SDL_Surface* surface) {
    TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface));
    if (tex) {
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    }
    return tex;
}

CachedTexture TextureCache::image(const std::string& file) {
    const auto info = imageStore().known(file);
    if (!info) return {};
    auto it = images_.find(file);
    // The picture changed since it was uploaded. Its bytes are subtracted before the entry goes,
    // or the running total would drift upwards.
    if (it != images_.end() && it->second.version != info->version) {
        imageBytes_ -= it->second.bytes;
        images_.erase(it);
        it = images_.end();
    }
    if (it == images_.end()) {
        Entry e;
        e.version = info->version;
        // If there are no pixels, the empty entry is stored all the same, so the load is not tried
        // again while that entry stays and the version is unchanged.
        if (SDL_Surface* px = imageStore().pixels(file)) {
            e.texture = upload(px);
            e.opaque = imageStore().opaque(file);
            e.w = px->w;
            e.h = px->h;
            e.bytes = static_cast<std::size_t>(px->w) * px->h * 4;
            ++made_.imageTexturesMade;
            // The texture is the picture now: keep it once, not twice.
            imageStore().release(file);
        }
        imageBytes_ += e.bytes;
        it = images_.emplace(file, std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return {it->second.texture.get(), it->second.w, it->second.h, it->second.opaque};
}

CachedTexture TextureCache::text(const std::string& text, const std::string& font, int pixelSize) {
    // The separators keep the parts apart: without them, font "F1" at size 2 and font "F" at size
    // 12 would both start with "F12".
    std::string key;
    key.reserve(text.size() + font.size() + 8);
    key.append(font).push_back('\x1f');
    key.append(std::to_string(pixelSize)).push_back('\x1f');
    key.append(text);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        Entry e;
        if (SurfacePtr drawn = rasteriseText(text, font, pixelSize)) {
            e.texture = upload(drawn.get());
            e.w = drawn->w;
            e.h = drawn->h;
            e.bytes = static_cast<std::size_t>(drawn->w) * drawn->h * 4;
            ++made_.textTexturesMade;
        }
        textBytes_ += e.bytes;
        it = texts_.emplace(std::move(key), std::move(e)).first;
    }
    it->second.lastUsed = frame_;
    return {it->second.texture.get(), it->second.w, it->second.h};
}

bool TextureCache::evict(std::unordered_map<std::string, Entry>& map, std::size_t& bytes,
                         std::size_t budget) {
    // The entry limit also catches many tiny or empty entries, which add little or nothing to the
    // byte count.
    if (bytes <= budget && map.size() < 4096) return false;
    bool dropped = false;
    for (auto it = map.begin(); it != map.end();) {
        // An entry last used in frame 10 can go at the end of frame 15, since 10 + 4 is below 15.
        // Recent entries stay even if the total remains over budget.
        if (it->second.lastUsed + kKeepFrames < frame_) {
            bytes -= it->second.bytes;
            it = map.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

void TextureCache::endFrame() {
    (void)evict(images_, imageBytes_, kImageBudget);
    (void)evict(texts_, textBytes_, kTextBudget);
    ++frame_;
}

TextureStats TextureCache::stats() const {
    TextureStats s = made_;
    // The "made" counters only grow, while these two are the entries held now, including those
    // without a texture.
    s.imageTextures = images_.size();
    s.textTextures = texts_.size();
    return s;
}

} // namespace orv::sdl
