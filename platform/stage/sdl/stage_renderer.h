#pragma once
// Draws the display tree with one SDL renderer, into a window or a surface.
// Every object is a set of triangles through SDL_RenderGeometry with its full
// affine transform (nested rotation and non-uniform scale included); the
// 320 x 568 stage is stretched to the target in each direction separately.
#include "platform/base/sdl/sdl_handles.h"
#include "platform/stage/display.h"
#include "platform/stage/sdl/texture_cache.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orv::sdl {

class StageRenderer {
public:
    // `keepDrawnSizes`: large still pictures get textures of the size they
    // are drawn at (a window, redrawn often; not worth it for single shots).
    explicit StageRenderer(SDL_Renderer* renderer, bool keepDrawnSizes = false);

    // Clears the target and draws `root` and everything under it onto a
    // target of `width` x `height` pixels. With `only`, just that part of the
    // stage is cleared and drawn again: the rest of the target keeps the
    // last frame.
    void draw(const DisplayObject& root, int width, int height, const Bounds* only = nullptr);
    [[nodiscard]] TextureStats stats() const { return cache_.stats(); }
    // The pixels the last draw() cleared and drew again; none: all of them.
    [[nodiscard]] const std::optional<SDL_Rect>& lastPart() const { return part_; }

private:
    // The topmost object under `obj` hiding the whole target behind it: an
    // unrotated opaque picture or square-cornered rectangle over every pixel.
    [[nodiscard]] const DisplayObject* findCover(const DisplayObject& obj, const Affine& parent,
                                                 float parentAlpha);
    [[nodiscard]] bool covers(const Affine& m, float w, float h) const;
    // SDL's software renderer copies an upright picture as a stretched blit,
    // which samples a clipped part differently from the whole: every such
    // picture or text the part `box` cuts is taken into it whole, so the
    // part looks exactly as in a full frame. False when nothing grew.
    bool widenOverStretched(const DisplayObject& obj, const Affine& parent, float parentAlpha,
                            std::optional<SDL_Rect> clip, SDL_Rect& box);
    void drawObject(const DisplayObject& obj, const Affine& parent, float parentAlpha);
    void drawGroup(const Group& group, const Affine& m, float alpha);
    // A tilted group that looked the same last frame is drawn as one upright
    // picture composed once (the software renderer rotates pixels slowly);
    // false when it is to be drawn piece by piece.
    bool drawComposed(const Group& group, const Affine& m, float alpha);
    [[nodiscard]] TexturePtr compose(const Group& group, const Affine& m, float alpha,
                                     const SDL_Rect& box);
    // An upright copy onto the target's pixels `box`, of the texture's rows
    // down to `v1` (0..1).
    void pixelQuad(SDL_Texture* texture, const SDL_Rect& box, float v1 = 1,
                   SDL_Color color = {255, 255, 255, 255}, bool opaque = false);
    // The texture a picture is drawn with under `m`, and the whole pixels it
    // is copied onto when it has a texture of its drawn size.
    struct ImageDraw {
        CachedTexture tex;
        std::optional<SDL_Rect> snapped;
    };
    [[nodiscard]] ImageDraw imageTexture(const Image& image, const Affine& m);
    void drawImage(const Image& image, const Affine& m, float alpha);
    void drawText(const Text& text, const Affine& m, float alpha);
    void drawRect(const Rect& rect, const Affine& m, float alpha);
    // A textured (or plain, with a null texture) quad over the object's local
    // box (0,0)-(w,h); `opaque` ones are copied without blending. A tilted
    // textured quad goes to the software renderer in pieces small enough for
    // its triangle filler (see kMaxTriangleWork).
    void quad(SDL_Texture* texture, const Affine& m, float w, float h, SDL_Color color,
              bool opaque = false);
    // The software renderer blends a large plain rectangle (a screen dimmer)
    // much faster as a picture of that colour: false when it draws no such.
    bool dimOverlay(const Affine& m, float w, float h, SDL_Color fill);
    void polygonFan(const Affine& m, const std::vector<Point>& outline, SDL_Color color);
    void ring(const Affine& m, const std::vector<Point>& outer, const std::vector<Point>& inner,
              SDL_Color color);
    [[nodiscard]] SDL_FPoint toPixels(const Affine& m, Point p) const;
    [[nodiscard]] bool offScreen(const SDL_FPoint* pts, size_t n) const;
    void useTexture(SDL_Texture* texture, bool opaque);
    // Into how many pieces a side a tilted quad with these corners is cut.
    [[nodiscard]] int quadPieces(SDL_Texture* texture, const SDL_FPoint* p) const;
    // Takes out of the batch every triangle SDL cannot draw safely: a
    // corner not a finite number or too far off the target, an index out of
    // range, a tilted textured triangle too large for the software filler.
    void dropUnsafeTriangles();
    void flush();

    SDL_Renderer* renderer_;
    TextureCache cache_;
    bool software_ = false;
    bool keepDrawnSizes_ = false;
    // The texture each picture copied at its drawn size was last drawn with:
    // one that changes must be drawn again whole.
    std::unordered_map<const DisplayObject*, SDL_Texture*> drawnWith_;
    // Dimmer bands by pixel size and colour, the most recent first.
    struct Overlay {
        int w = 0, h = 0;
        SDL_Color color{};
        TexturePtr texture;
        std::uint64_t frame = 0;
    };
    std::vector<Overlay> overlays_;
    // Composed tilted groups: what they held and how they were placed, the
    // picture once the same was seen twice running.
    struct Composed {
        std::uint64_t key = 0;
        SDL_Rect box{};
        TexturePtr texture;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const DisplayObject*, Composed> composed_;
    std::uint64_t frame_ = 0;
    // Pixel origin of the target being drawn (a composed picture's corner).
    float originX_ = 0, originY_ = 0;
    float sx_ = 1, sy_ = 1, textScale_ = 1;
    int width_ = 0, height_ = 0;
    // Everything drawn before the cover would be painted over: until it is
    // reached, only groups on its way are entered and nothing is drawn.
    const DisplayObject* cover_ = nullptr;
    std::vector<const DisplayObject*> coverPath_;
    bool hidden_ = false;
    // Pixel box children of clipping groups are cut to (nested clips intersect).
    std::optional<SDL_Rect> clip_;
    std::optional<SDL_Rect> part_;
    // Consecutive triangles with the same texture go to SDL in one call.
    SDL_Texture* batchTexture_ = nullptr;
    bool batchOpaque_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    bool toldDropped_ = false;
};

} // namespace orv::sdl
