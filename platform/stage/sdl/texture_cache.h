#pragma once
// Textures of one renderer: one per picture file (and one of it at half size
// for where it is drawn that small) and one per distinct text (string, font,
// pixel size), made once and reused. A texture not drawn in a frame goes when
// the object that drew it last is gone (its screen was closed); past its
// budget in bytes, the cache also drops the textures drawn longest ago, never
// one the frame being drawn uses.
#include "platform/base/sdl/sdl_handles.h"
#include "platform/stage/display.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace orv::sdl {

struct CachedTexture {
    SDL_Texture* texture = nullptr; // null: nothing to draw
    int w = 0, h = 0;
    bool opaque = false;      // every pixel fully opaque: may be copied without blending
    bool atDrawnSize = false; // made at the size asked for: drawn as a plain copy
};

struct TextureStats {
    std::uint64_t imageTexturesMade = 0;
    std::uint64_t textTexturesMade = 0;
    std::size_t imageTextures = 0;
    std::size_t textTextures = 0;
    std::size_t imageBytes = 0; // pixels the image textures hold
    std::size_t textBytes = 0;
};

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    // `drawnW` x `drawnH`: the picture's size on the target in pixels, which
    // chooses the texture (the whole picture, or half of it when that is
    // still as large as drawn). With `keepDrawnSize` (an upright picture), a
    // large picture drawn at the same size as the last time it was drawn gets
    // a texture of that size, so each later frame copies it instead of
    // stretching it again.
    [[nodiscard]] CachedTexture image(const Image& image, float drawnW, float drawnH,
                                      bool keepDrawnSize = false);
    [[nodiscard]] CachedTexture text(const Text& text, int pixelSize);
    // Call once per drawn frame: drops the textures of objects gone and the
    // oldest ones over budget.
    void endFrame();
    [[nodiscard]] TextureStats stats() const;
    // A blended, smoothly scaled texture of `surface` (owned by the caller).
    [[nodiscard]] TexturePtr upload(SDL_Surface* surface);

private:
    struct Entry {
        TexturePtr texture;
        int w = 0, h = 0;
        bool opaque = false;
        std::uint64_t version = 0; // of the picture file
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
        // The object that drew it last (when owned by a shared pointer).
        const DisplayObject* user = nullptr;
        std::weak_ptr<const DisplayObject> userAlive;
    };
    // The drawn size a picture was last asked for, as the renderer worked it
    // out, the frame it was asked in, and whether that frame found it still.
    struct Ask {
        float w = 0, h = 0;
        std::uint64_t frame = 0;
        bool steady = false;
    };
    using Map = std::unordered_map<std::string, Entry>;
    // The whole pixels to keep the picture of `key` at, drawn at `drawnW` x
    // `drawnH`: none while its size changes, or where it is small or drawn
    // at its texture's own size (`fileW` x `fileH`) anyway.
    [[nodiscard]] std::optional<SDL_Point> stillSize(const std::string& key, float drawnW,
                                                     float drawnH, int fileW, int fileH);
    // The picture of `key` (at `version` of its file) at `w` x `h` pixels,
    // stretched once; nothing when it cannot be made.
    [[nodiscard]] CachedTexture drawnSize(const std::string& key, std::uint64_t version, int w,
                                          int h, const Image& user);
    // Marks the entry drawn this frame by `user`.
    void use(Entry& e, const DisplayObject& user) const;
    // Drops the entries whose last object is gone, then those drawn longest
    // ago until the map is within budget.
    void evict(Map& map, std::size_t& bytes, std::size_t budget) const;

    SDL_Renderer* renderer_;
    Map images_, texts_;
    std::unordered_map<std::string, Ask> asks_;
    std::size_t imageBytes_ = 0, textBytes_ = 0;
    std::uint64_t frame_ = 1;
    TextureStats made_;
};

} // namespace orv::sdl
