#pragma once
// Textures of one renderer: one per picture file and one per distinct text
// (string, font, pixel size), made once and reused. Textures that have not
// been drawn for a while are dropped when the cache grows past its budget.
#include "platform/sdl/sdl_handles.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace orv::sdl {

struct CachedTexture {
    SDL_Texture* texture = nullptr; // null: nothing to draw
    int w = 0, h = 0;
    bool opaque = false; // every pixel fully opaque: may be copied without blending
};

struct TextureStats {
    std::uint64_t imageTexturesMade = 0;
    std::uint64_t textTexturesMade = 0;
    std::size_t imageTextures = 0;
    std::size_t textTextures = 0;
};

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    [[nodiscard]] CachedTexture image(const std::string& file);
    [[nodiscard]] CachedTexture text(const std::string& text, const std::string& font,
                                     int pixelSize);
    // Call once per drawn frame: ages entries and drops old ones over budget.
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
    };
    // Drops entries not drawn lately when over budget; true when any went.
    bool evict(std::unordered_map<std::string, Entry>& map, std::size_t& bytes, std::size_t budget);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> images_, texts_;
    std::size_t imageBytes_ = 0, textBytes_ = 0;
    std::uint64_t frame_ = 1;
    TextureStats made_;
};

} // namespace orv::sdl
