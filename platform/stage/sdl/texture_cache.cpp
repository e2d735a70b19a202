#include "platform/stage/sdl/texture_cache.h"

#include "platform/stage/sdl/image_store.h"
#include "platform/stage/sdl/text_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv::sdl {

namespace {
// What two screens in a row draw, say a question and the next one: the
// full-screen background (2.9 MB at 640 x 1136), twice four photos at half
// size (0.36 MB each), their plate, the bars, buttons and tiles (textures of a
// software renderer are plain memory, so this is memory too).
constexpr std::size_t kImageBudget = 8u << 20;
constexpr std::size_t kTextBudget = 2u << 20;
constexpr std::size_t kMaxEntries = 4096;
// Cache key of a picture's half-size texture.
constexpr char kHalfSuffix[] = "\x1fhalf";
// Pictures drawn at least this large (in pixels) are kept at their drawn
// size: below it, stretching costs less than the memory.
constexpr int kDrawnSizeMinPixels = 128 * 128;
constexpr int kDrawnSizeMaxSide = 4096;
} // namespace

TexturePtr TextureCache::upload(SDL_Surface* surface) {
    TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface));
    if (tex) {
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    }
    return tex;
}

void TextureCache::use(Entry& e, const DisplayObject& user) const {
    e.lastUsed = frame_;
    if (e.user == &user && !e.userAlive.expired()) return;
    e.userAlive = user.weak_from_this();
    e.user = e.userAlive.expired() ? nullptr : &user;
}

CachedTexture TextureCache::image(const Image& image, float drawnW, float drawnH,
                                  bool keepDrawnSize) {
    const std::string& file = image.file();
    const auto info = imageStore().known(file);
    if (!info) return {};
    const bool half = drawnW > 0 && drawnH > 0 && 2 * drawnW <= static_cast<float>(info->w) &&
                      2 * drawnH <= static_cast<float>(info->h);
    const std::string key = half ? file + kHalfSuffix : file;
    auto it = images_.find(key);
    if (it != images_.end() && it->second.version != info->version) {
        imageBytes_ -= it->second.bytes;
        images_.erase(it);
        it = images_.end();
    }
    // A picture at rest is copied from its texture of the drawn size; the
    // texture of the file is not needed for it, and may go when the budget
    // is short. A file already found unreadable is not read again.
    if (keepDrawnSize && (it == images_.end() || it->second.texture)) {
        const int fileW = half ? (info->w + 1) / 2 : info->w;
        const int fileH = half ? (info->h + 1) / 2 : info->h;
        if (const auto size = stillSize(key, drawnW, drawnH, fileW, fileH))
            if (const CachedTexture sized = drawnSize(key, info->version, size->x, size->y, image);
                sized.texture)
                return sized;
    }
    if (it == images_.end()) {
        Entry e;
        e.version = info->version;
        SurfacePtr halved = half ? imageStore().halfPixels(file) : nullptr;
        if (SDL_Surface* made = half ? halved.get() : imageStore().pixels(file)) {
            e.texture = upload(made);
            e.opaque = imageStore().opaque(file);
            e.w = made->w;
            e.h = made->h;
            e.bytes = static_cast<std::size_t>(made->w) * made->h * 4;
            ++made_.imageTexturesMade;
            // The texture is the picture now: keep it once, not twice.
            imageStore().release(file);
        }
        imageBytes_ += e.bytes;
        it = images_.emplace(key, std::move(e)).first;
    }
    Entry& base = it->second;
    use(base, image);
    return {base.texture.get(), base.w, base.h, base.opaque};
}

std::optional<SDL_Point> TextureCache::stillSize(const std::string& key, float drawnW, float drawnH,
                                                 int fileW, int fileH) {
    // NaN and sizes past any texture fail here, before they are rounded.
    if (!(drawnW <= kDrawnSizeMaxSide && drawnH <= kDrawnSizeMaxSide)) return std::nullopt;
    const int w = static_cast<int>(std::lround(drawnW)), h = static_cast<int>(std::lround(drawnH));
    if (w * h < kDrawnSizeMinPixels || (w == fileW && h == fileH)) return std::nullopt;
    if (asks_.size() > kMaxEntries) asks_.clear(); // pictures long gone
    Ask& ask = asks_[key];
    // Asked for twice in a frame (the renderer looks before it draws), a
    // picture gets the same answer both times.
    // Still: drawn at this very size when it was last drawn (a frame that
    // redraws only a part may pass it by), so a picture growing or shrinking
    // through sizes is stretched as it goes, and kept once it rests. The size
    // as worked out, not as whole pixels: at the turns of an elastic pop two
    // frames in a row round to the same pixels, and a texture made there
    // would be drawn once and never again.
    if (ask.frame != frame_) {
        ask.steady = ask.w == drawnW && ask.h == drawnH && ask.frame != 0;
        ask.w = drawnW;
        ask.h = drawnH;
        ask.frame = frame_;
    } else if (ask.w != drawnW || ask.h != drawnH) {
        ask.steady = false; // drawn at two sizes at once: stretched as before
    }
    if (!ask.steady) return std::nullopt;
    return SDL_Point{w, h};
}

CachedTexture TextureCache::drawnSize(const std::string& key, std::uint64_t version, int w, int h,
                                      const Image& user) {
    std::string sizedKey = key;
    sizedKey.append("\x1f").append(std::to_string(w)).push_back('x');
    sizedKey.append(std::to_string(h));
    auto it = images_.find(sizedKey);
    if (it != images_.end() && it->second.version != version) {
        imageBytes_ -= it->second.bytes;
        images_.erase(it);
        it = images_.end();
    }
    if (it == images_.end()) {
        Entry e;
        e.version = version;
        // The same smooth stretch a frame would make, made once from the
        // file's pixels: each frame after only copies it.
        SDL_Surface* pixels = imageStore().pixels(user.file());
        SurfacePtr sized(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (pixels && sized && SDL_SoftStretchLinear(pixels, nullptr, sized.get(), nullptr) == 0) {
            e.texture = upload(sized.get());
            e.opaque = imageStore().opaque(user.file());
            e.w = w;
            e.h = h;
            e.bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
            ++made_.imageTexturesMade;
        }
        imageStore().release(user.file());
        if (!e.texture) return {};
        imageBytes_ += e.bytes;
        it = images_.emplace(std::move(sizedKey), std::move(e)).first;
    }
    use(it->second, user);
    return {it->second.texture.get(), it->second.w, it->second.h, it->second.opaque, true};
}

CachedTexture TextureCache::text(const Text& shown, int pixelSize) {
    const std::string& text = shown.text();
    const std::string& font = shown.font();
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
    use(it->second, shown);
    return {it->second.texture.get(), it->second.w, it->second.h};
}

void TextureCache::evict(Map& map, std::size_t& bytes, std::size_t budget) const {
    std::vector<Map::iterator> old;
    for (auto it = map.begin(); it != map.end();) {
        Entry& e = it->second;
        if (e.lastUsed == frame_) {
            ++it;
            continue;
        }
        const auto user = e.userAlive.lock();
        if (e.user && (!user || user->isRemoved())) {
            bytes -= e.bytes;
            it = map.erase(it);
        } else {
            old.push_back(it++);
        }
    }
    if (bytes <= budget && map.size() <= kMaxEntries) return;
    std::sort(old.begin(), old.end(),
              [](const auto& x, const auto& y) { return x->second.lastUsed < y->second.lastUsed; });
    for (const auto& it : old) {
        if (bytes <= budget && map.size() <= kMaxEntries) break;
        bytes -= it->second.bytes;
        map.erase(it);
    }
}

void TextureCache::endFrame() {
    evict(images_, imageBytes_, kImageBudget);
    evict(texts_, textBytes_, kTextBudget);
    ++frame_;
}

TextureStats TextureCache::stats() const {
    TextureStats s = made_;
    s.imageTextures = images_.size();
    s.textTextures = texts_.size();
    s.imageBytes = imageBytes_;
    s.textBytes = textBytes_;
    return s;
}

} // namespace orv::sdl
