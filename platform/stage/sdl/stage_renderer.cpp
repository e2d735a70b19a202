#include "platform/stage/sdl/stage_renderer.h"

#include "platform/base/log.h"
#include "platform/stage/redraw_gate.h"
#include "platform/stage/sdl/image_store.h"
#include "platform/stage/sdl/rect_shape.h"
#include "platform/stage/sdl/text_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orv::sdl {

namespace {

// The smallest upright box round some points on screen.
struct Extent {
    float x0, y0, x1, y1;
};
Extent extentOf(const SDL_FPoint* pts, size_t n) {
    Extent e{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (size_t i = 1; i < n; ++i) {
        e.x0 = std::min(e.x0, pts[i].x);
        e.x1 = std::max(e.x1, pts[i].x);
        e.y0 = std::min(e.y0, pts[i].y);
        e.y1 = std::max(e.y1, pts[i].y);
    }
    return e;
}

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(Color c, float alpha) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

// How much the transform enlarges lengths (for choosing arc steps).
float linearScale(const Affine& m) {
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

bool upright(const Affine& m) {
    return m.b == 0 && m.c == 0;
}

// SDL's software renderer fills a tilted textured triangle with 32-bit
// integer sums: twice its area in half pixels times the texture's side must
// stay below 2^31, or the texture is read far outside its pixels (a photo
// enlarged to 1115 pixels on a tablet, tilted as it turns, crashed there).
// Half of that range is kept as a margin.
constexpr double kMaxTriangleWork = 1073741824.0; // 2^30
// Corners further off the target than this overflow the same sums.
constexpr float kMaxPixelCoordinate = 8192;

bool usable(SDL_FPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxPixelCoordinate &&
           std::fabs(p.y) <= kMaxPixelCoordinate;
}

// Twice the triangle's area in pixels, as the software filler reckons it
// (in half pixels: four times as much).
double triangleWork(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, int textureSide) {
    const double cross =
        (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    return 4.0 * std::fabs(cross) * textureSide;
}

// Two corners share each x and each y: half of an upright box, which SDL's
// software renderer copies as a rectangle instead of filling a triangle.
bool halfOfUprightBox(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
    const int distinctX = 1 + (b.x != a.x) + (c.x != a.x && c.x != b.x);
    const int distinctY = 1 + (b.y != a.y) + (c.y != a.y && c.y != b.y);
    return distinctX <= 2 && distinctY <= 2;
}

int textureSide(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
    return std::max(w, h);
}

} // namespace

StageRenderer::StageRenderer(SDL_Renderer* renderer, bool keepDrawnSizes)
    : renderer_(renderer), cache_(renderer), keepDrawnSizes_(keepDrawnSizes) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void StageRenderer::draw(const DisplayObject& root, int width, int height, const Bounds* only) {
    width_ = width;
    height_ = height;
    sx_ = static_cast<float>(width) / screenWidth;
    sy_ = static_cast<float>(height) / screenHeight;
    textScale_ = std::max(sx_, sy_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::optional<SDL_Rect>& part = part_;
    part.reset();
    if (only) {
        const int x0 = std::clamp(static_cast<int>(std::floor(only->xMin * sx_)), 0, width);
        const int y0 = std::clamp(static_cast<int>(std::floor(only->yMin * sy_)), 0, height);
        const int x1 = std::clamp(static_cast<int>(std::ceil(only->xMax * sx_)), 0, width);
        const int y1 = std::clamp(static_cast<int>(std::ceil(only->yMax * sy_)), 0, height);
        if (x1 <= x0 || y1 <= y0) return;
        part = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
        const Affine above = root.parent() ? root.parent()->localToStageTransform() : Affine{};
        const bool isStage = &root == &stage();
        // Each pass can reach further pictures; a part that keeps growing is
        // as good as the whole frame.
        bool grew = true;
        for (int pass = 0; grew && pass < 4; ++pass) {
            grew = false;
            if (isStage) {
                for (const auto& child : static_cast<const Group&>(root).children())
                    if (child)
                        grew |=
                            widenOverStretched(*child, Affine{}, root.alpha, std::nullopt, *part);
            } else {
                grew = widenOverStretched(root, above, 1.0f, std::nullopt, *part);
            }
        }
        // A picture taken in whole may reach off the target (a panel sliding
        // in from above): the part stays on it, for the window is sent only
        // pixels it has.
        const SDL_Rect target{0, 0, width, height};
        if (!SDL_IntersectRect(&*part, &target, &*part)) return;
        constexpr float kWholeShare = 0.5f;
        if (grew || static_cast<float>(part->w) * static_cast<float>(part->h) >
                        kWholeShare * static_cast<float>(width) * static_cast<float>(height))
            part.reset();
    }
    if (part) {
        clip_ = part;
        SDL_RenderSetClipRect(renderer_, &*clip_);
    }
    // The stage itself is the frame everything is placed in.
    const bool isStage = &root == &stage();
    cover_ = isStage ? findCover(root, Affine{}, 1.0f) : nullptr;
    // An opaque cover paints every pixel: clearing under it is work lost.
    if (!cover_ && part) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &*clip_); // a clear stops at no clip
    } else if (!cover_) {
        SDL_RenderClear(renderer_);
    }
    if (isStage) {
        coverPath_.clear();
        for (const DisplayObject* p = cover_; p; p = p->parent())
            coverPath_.push_back(p);
        hidden_ = cover_ != nullptr;
        if (root.isVisible && root.alpha > 0)
            drawGroup(static_cast<const Group&>(root), Affine{}, root.alpha);
        cover_ = nullptr;
        hidden_ = false;
    } else {
        const Affine above = root.parent() ? root.parent()->localToStageTransform() : Affine{};
        drawObject(root, above, 1.0f);
    }
    flush();
    cache_.endFrame();
    ++frame_;
    // Pictures made for this renderer live while they are drawn.
    std::erase_if(composed_, [this](const auto& kv) { return kv.second.frame + 1 < frame_; });
    std::erase_if(overlays_, [this](const Overlay& o) { return o.frame + 1 < frame_; });
}

bool StageRenderer::widenOverStretched(const DisplayObject& obj, const Affine& parent,
                                       float parentAlpha, std::optional<SDL_Rect> clip,
                                       SDL_Rect& box) {
    if (obj.isRemoved() || !obj.isVisible) return false;
    const float alpha = parentAlpha * obj.alpha;
    if (alpha <= 0.0f) return false;
    const Affine m = parent * obj.localToParent();
    auto pixelBox = [this, &m](float x0, float y0, float x1, float y1) {
        const SDL_FPoint p[4] = {toPixels(m, {x0, y0}), toPixels(m, {x1, y0}),
                                 toPixels(m, {x1, y1}), toPixels(m, {x0, y1})};
        const Extent e = extentOf(p, 4);
        SDL_Rect r{static_cast<int>(std::floor(e.x0)), static_cast<int>(std::floor(e.y0)), 0, 0};
        r.w = std::max(0, static_cast<int>(std::ceil(e.x1)) - r.x);
        r.h = std::max(0, static_cast<int>(std::ceil(e.y1)) - r.y);
        return r;
    };
    if (obj.type() == ObjectType::Group) {
        const auto& group = static_cast<const Group&>(obj);
        if (group.clip) {
            SDL_Rect c =
                pixelBox(group.clip->xMin, group.clip->yMin, group.clip->xMax, group.clip->yMax);
            if (clip && !SDL_IntersectRect(&c, &*clip, &c)) return false;
            clip = c;
        }
        bool grew = false;
        for (const auto& child : group.children())
            if (child) grew |= widenOverStretched(*child, m, alpha, clip, box);
        return grew;
    }
    if (!upright(m) || (obj.type() != ObjectType::Image && obj.type() != ObjectType::Text))
        return false; // filled, or drawn as triangles: the same pixels however cut
    SDL_Rect shown = pixelBox(0, 0, obj.width(), obj.height());
    if (clip && !SDL_IntersectRect(&shown, &*clip, &shown)) return false;
    SDL_Rect cut{};
    if (!SDL_IntersectRect(&shown, &box, &cut)) return false; // not in the part
    if (cut.w == shown.w && cut.h == shown.h) return false;   // in it whole already
    // Only a stretched copy samples differently when cut, and a picture
    // whose texture changed since its pixels were drawn differs from them.
    const float drawnW = obj.width() * std::fabs(m.a) * sx_,
                drawnH = obj.height() * std::fabs(m.d) * sy_;
    CachedTexture tex;
    if (obj.type() == ObjectType::Image) {
        const ImageDraw d = imageTexture(static_cast<const Image&>(obj), m);
        if (d.snapped) {
            const auto it = drawnWith_.find(&obj);
            if (it != drawnWith_.end() && it->second == d.tex.texture) return false;
            shown = *d.snapped;
            if (clip && !SDL_IntersectRect(&shown, &*clip, &shown)) return false;
            // Whole pixels may lie within a part its stretched extent leaves.
            const SDL_Rect before = box;
            SDL_UnionRect(&box, &shown, &box);
            return !SDL_RectEquals(&box, &before);
        }
        tex = d.tex;
    } else {
        tex = cache_.text(static_cast<const Text&>(obj),
                          fontPixelSize(static_cast<const Text&>(obj).fontSize(), textScale_));
    }
    if (!tex.texture) return false;
    constexpr float kSame = 1e-3f;
    if (std::fabs(drawnW - static_cast<float>(tex.w)) < kSame &&
        std::fabs(drawnH - static_cast<float>(tex.h)) < kSame)
        return false;
    SDL_UnionRect(&box, &shown, &box);
    return true;
}

bool StageRenderer::covers(const Affine& m, float w, float h) const {
    if (m.b != 0 || m.c != 0 || w <= 0 || h <= 0) return false;
    const SDL_FPoint p0 = toPixels(m, {0, 0}), p1 = toPixels(m, {w, h});
    return std::min(p0.x, p1.x) <= 0 && std::min(p0.y, p1.y) <= 0 &&
           std::max(p0.x, p1.x) >= static_cast<float>(width_) &&
           std::max(p0.y, p1.y) >= static_cast<float>(height_);
}

const DisplayObject* StageRenderer::findCover(const DisplayObject& obj, const Affine& parent,
                                              float parentAlpha) {
    if (obj.isRemoved() || !obj.isVisible) return nullptr;
    const float alpha = parentAlpha * obj.alpha;
    if (alpha < 1.0f) return nullptr;
    const Affine m = &obj == &stage() ? parent : parent * obj.localToParent();
    switch (obj.type()) {
    case ObjectType::Group: {
        const auto& group = static_cast<const Group&>(obj);
        if (group.clip) return nullptr; // its children show only through its box
        const auto& kids = group.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (*it)
                if (const DisplayObject* c = findCover(**it, m, alpha)) return c;
        return nullptr;
    }
    case ObjectType::Image: {
        const auto& image = static_cast<const Image&>(obj);
        if (toSdl(image.fillColor(), alpha).a != 255 || !covers(m, image.width(), image.height()))
            return nullptr;
        return imageStore().opaque(image.file()) ? &obj : nullptr;
    }
    case ObjectType::Rect: {
        const auto& rect = static_cast<const Rect&>(obj);
        if (rect.cornerRadius > 0 || toSdl(rect.fill_, alpha).a != 255) return nullptr;
        return covers(m, rect.width(), rect.height()) ? &obj : nullptr;
    }
    case ObjectType::Text:
        return nullptr;
    }
    return nullptr;
}

void StageRenderer::drawObject(const DisplayObject& obj, const Affine& parent, float parentAlpha) {
    if (obj.isRemoved() || !obj.isVisible) return;
    if (hidden_) {
        if (&obj == cover_)
            hidden_ = false;
        else if (std::find(coverPath_.begin(), coverPath_.end(), &obj) == coverPath_.end())
            return; // painted over by the cover
    }
    const float alpha = parentAlpha * obj.alpha;
    if (alpha <= 0.0f) return;
    const Affine m = parent * obj.localToParent();
    switch (obj.type()) {
    case ObjectType::Group:
        if (!drawComposed(static_cast<const Group&>(obj), m, alpha))
            drawGroup(static_cast<const Group&>(obj), m, alpha);
        break;
    case ObjectType::Image:
        drawImage(static_cast<const Image&>(obj), m, alpha);
        break;
    case ObjectType::Text:
        drawText(static_cast<const Text&>(obj), m, alpha);
        break;
    case ObjectType::Rect:
        drawRect(static_cast<const Rect&>(obj), m, alpha);
        break;
    }
}

void StageRenderer::drawGroup(const Group& group, const Affine& m, float alpha) {
    const std::optional<SDL_Rect> outer = clip_;
    if (group.clip) {
        // The clip box on screen; under rotation its bounding box stands in.
        const Bounds& b = *group.clip;
        const SDL_FPoint p[4] = {toPixels(m, {b.xMin, b.yMin}), toPixels(m, {b.xMax, b.yMin}),
                                 toPixels(m, {b.xMax, b.yMax}), toPixels(m, {b.xMin, b.yMax})};
        const Extent e = extentOf(p, 4);
        SDL_Rect box{static_cast<int>(std::floor(e.x0)), static_cast<int>(std::floor(e.y0)), 0, 0};
        box.w = std::max(0, static_cast<int>(std::ceil(e.x1)) - box.x);
        box.h = std::max(0, static_cast<int>(std::ceil(e.y1)) - box.y);
        if (outer) {
            SDL_Rect cut{};
            if (!SDL_IntersectRect(&box, &*outer, &cut)) cut = {0, 0, 0, 0};
            box = cut;
        }
        if (box.w == 0 || box.h == 0) return; // nothing of it can show
        flush();
        clip_ = box;
        SDL_RenderSetClipRect(renderer_, &box);
    }
    for (const auto& child : group.children())
        if (child) drawObject(*child, m, alpha);
    if (group.clip) {
        flush();
        clip_ = outer;
        SDL_RenderSetClipRect(renderer_, outer ? &*outer : nullptr);
    }
}

StageRenderer::ImageDraw StageRenderer::imageTexture(const Image& image, const Affine& m) {
    if (image.width() == 0 || image.height() == 0) return {};
    // Its size in target pixels along each of its sides.
    const float drawnW = image.width() * std::hypot(m.a * sx_, m.b * sy_);
    const float drawnH = image.height() * std::hypot(m.c * sx_, m.d * sy_);
    // Mirrored pictures keep being drawn as they are.
    const bool plain = keepDrawnSizes_ && upright(m) && m.a > 0 && m.d > 0;
    ImageDraw d{cache_.image(image, drawnW, drawnH, plain), std::nullopt};
    if (d.tex.texture && d.tex.atDrawnSize) {
        // Onto whole pixels, so the copy is a copy: at most half a pixel off.
        const SDL_FPoint p = toPixels(m, {0, 0});
        d.snapped = SDL_Rect{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)),
                             d.tex.w, d.tex.h};
    }
    return d;
}

void StageRenderer::drawImage(const Image& image, const Affine& m, float alpha) {
    const ImageDraw d = imageTexture(image, m);
    if (!d.tex.texture) return;
    const SDL_Color tint = toSdl(image.fillColor(), alpha);
    // An opaque picture drawn upright at full opacity is a plain copy.
    const bool opaque = d.tex.opaque && tint.a == 255 && upright(m);
    if (!d.snapped) {
        quad(d.tex.texture, m, image.width(), image.height(), tint, opaque);
        return;
    }
    const SDL_Rect& r = *d.snapped;
    const SDL_FPoint corners[2] = {{static_cast<float>(r.x), static_cast<float>(r.y)},
                                   {static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h)}};
    if (offScreen(corners, 2)) return;
    pixelQuad(d.tex.texture, r, 1, tint, opaque);
    if (drawnWith_.size() > 4096) drawnWith_.clear(); // pictures long gone
    drawnWith_[&image] = d.tex.texture;
}

void StageRenderer::drawText(const Text& text, const Affine& m, float alpha) {
    if (text.text().empty()) return;
    const int px = fontPixelSize(text.fontSize(), textScale_);
    const CachedTexture tex = cache_.text(text, px);
    if (!tex.texture) return;
    // The texture covers the measured box; it was measured with the same
    // fonts, so this is at most a fraction of a pixel of stretch.
    const float w = text.width() > 0 ? text.width() : static_cast<float>(tex.w) / textScale_;
    const float h = text.height() > 0 ? text.height() : static_cast<float>(tex.h) / textScale_;
    quad(tex.texture, m, w, h, toSdl(text.fillColor(), alpha));
}

void StageRenderer::drawRect(const Rect& rect, const Affine& m, float alpha) {
    const float w = rect.width(), h = rect.height();
    const float onScreen = linearScale(m) * textScale_;
    const float half = rect.strokeWidth / 2;
    const SDL_Color fill = toSdl(rect.fill_, alpha);
    if (fill.a > 0 && w > 0 && h > 0) {
        if (rect.cornerRadius <= 0) {
            if (fill.a == 255 || !dimOverlay(m, w, h, fill))
                quad(nullptr, m, w, h, fill, fill.a == 255);
        } else {
            polygonFan(m,
                       roundedRectOutline(0, 0, w, h, rect.cornerRadius,
                                          cornerSegments(rect.cornerRadius * onScreen)),
                       fill);
        }
    }
    const SDL_Color stroke = toSdl(rect.stroke_, alpha);
    if (rect.strokeWidth > 0 && stroke.a > 0) {
        // The outline is centred on the rectangle's edge.
        const float r = std::clamp(rect.cornerRadius, 0.0f, std::min(w, h) / 2);
        const int seg = r > 0 ? cornerSegments((r + half) * onScreen) : 0;
        const float ix = std::min(half, w / 2), iy = std::min(half, h / 2);
        ring(m, roundedRectOutline(-half, -half, w + half, h + half, r > 0 ? r + half : 0, seg),
             roundedRectOutline(ix, iy, w - ix, h - iy, r - half, seg), stroke);
    }
}

bool StageRenderer::dimOverlay(const Affine& m, float w, float h, SDL_Color fill) {
    constexpr int kMinPixels = 256 * 256; // below this, blending the plain colour is as fast
    constexpr size_t kKept = 2;
    if (!software_ || !upright(m)) return false;
    const SDL_FPoint p0 = toPixels(m, {0, 0}), p1 = toPixels(m, {w, h});
    // Only the part on the target is made (a dimmer may reach far below it).
    const float x0 = std::max(0.0f, std::min(p0.x, p1.x)),
                x1 = std::min(static_cast<float>(width_), std::max(p0.x, p1.x));
    const float y0 = std::max(0.0f, std::min(p0.y, p1.y)),
                y1 = std::min(static_cast<float>(height_), std::max(p0.y, p1.y));
    const SDL_Rect box{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                       static_cast<int>(std::lround(x1)) - static_cast<int>(std::lround(x0)),
                       static_cast<int>(std::lround(y1)) - static_cast<int>(std::lround(y0))};
    if (box.w <= 0 || box.h <= 0) return true;
    if (box.w * box.h < kMinPixels) return false;
    // One band of the colour, copied down the box: the copies cost what one
    // full-size picture would, in a fraction of its memory.
    const int band = std::min(box.h, 64);
    auto same = [&](const Overlay& o) {
        return o.w == box.w && o.h == band && o.color.r == fill.r && o.color.g == fill.g &&
               o.color.b == fill.b && o.color.a == fill.a;
    };
    auto it = std::find_if(overlays_.begin(), overlays_.end(), same);
    if (it == overlays_.end()) {
        TexturePtr tex(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, box.w, band));
        void* pixels = nullptr;
        int pitch = 0;
        if (!tex || SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) return false;
        const Uint32 px =
            (Uint32{fill.a} << 24) | (Uint32{fill.r} << 16) | (Uint32{fill.g} << 8) | fill.b;
        for (int y = 0; y < band; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            std::fill(row, row + box.w, px);
        }
        SDL_UnlockTexture(tex.get());
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
        if (overlays_.size() >= kKept) overlays_.pop_back();
        overlays_.insert(overlays_.begin(), Overlay{box.w, band, fill, std::move(tex)});
        it = overlays_.begin();
    }
    it->frame = frame_;
    for (int y = 0; y < box.h; y += band) {
        const int rows = std::min(band, box.h - y);
        pixelQuad(it->texture.get(), {box.x, box.y + y, box.w, rows},
                  static_cast<float>(rows) / static_cast<float>(band));
    }
    return true;
}

SDL_FPoint StageRenderer::toPixels(const Affine& m, Point p) const {
    const Point s = m.apply(p);
    return {s.x * sx_ - originX_, s.y * sy_ - originY_};
}

namespace {
// Nothing under the group is cut by a clip box (those are drawn as they are).
bool clipFree(const Group& g) {
    if (g.clip) return false;
    for (const auto& c : g.children())
        if (c && c->type() == ObjectType::Group && !clipFree(static_cast<const Group&>(*c)))
            return false;
    return true;
}

std::uint64_t mix(std::uint64_t h, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return (h ^ bits) * 0x100000001b3ull;
}
} // namespace

bool StageRenderer::drawComposed(const Group& group, const Affine& m, float alpha) {
    // Group opacity is applied child by child, so only fully opaque groups
    // look the same as one picture.
    if (!software_ || upright(m) || alpha < 1.0f || hidden_ || originX_ != 0 || originY_ != 0 ||
        group.numChildren() == 0 || !clipFree(group))
        return false;
    // Pixel box of the group's content, and where within a pixel it starts,
    // so the composed picture matches the pieces to the pixel.
    const Bounds b = group.childBounds();
    const SDL_FPoint p[4] = {toPixels(m, {b.xMin, b.yMin}), toPixels(m, {b.xMax, b.yMin}),
                             toPixels(m, {b.xMax, b.yMax}), toPixels(m, {b.xMin, b.yMax})};
    if (offScreen(p, 4)) return true;
    const Extent e = extentOf(p, 4);
    SDL_Rect box{static_cast<int>(std::floor(e.x0)) - 1, static_cast<int>(std::floor(e.y0)) - 1, 0,
                 0};
    box.w = static_cast<int>(std::ceil(e.x1)) + 1 - box.x;
    box.h = static_cast<int>(std::ceil(e.y1)) + 1 - box.y;
    if (box.w <= 0 || box.h <= 0 || box.w > 4 * width_ || box.h > 4 * height_) return false;
    const SDL_FPoint origin = toPixels(m, {0, 0});
    std::uint64_t key = contentSignature(group);
    for (float v : {m.a, m.b, m.c, m.d, origin.x - static_cast<float>(box.x),
                    origin.y - static_cast<float>(box.y), sx_, sy_})
        key = mix(key, v);

    Composed& c = composed_[&group];
    const bool steady = c.key == key && c.frame + 1 == frame_;
    c.frame = frame_;
    if (!steady) {
        c.key = key;
        c.texture.reset();
        return false; // moving or changing: drawn piece by piece until it rests
    }
    if (!c.texture || c.box.w != box.w || c.box.h != box.h)
        c.texture = compose(group, m, alpha, box);
    if (!c.texture) return false;
    c.box = box;
    pixelQuad(c.texture.get(), box);
    return true;
}

TexturePtr StageRenderer::compose(const Group& group, const Affine& m, float alpha,
                                  const SDL_Rect& box) {
    flush();
    TexturePtr target(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, box.w, box.h));
    if (!target) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target.get()) != 0) return nullptr;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    const int w = width_, h = height_;
    const std::optional<SDL_Rect> clip = clip_;
    width_ = box.w;
    height_ = box.h;
    originX_ = static_cast<float>(box.x);
    originY_ = static_cast<float>(box.y);
    clip_.reset();
    for (const auto& child : group.children())
        if (child) drawObject(*child, m, alpha);
    flush();
    // Blending onto a clear picture leaves colours multiplied by their
    // opacity; dividing it out gives the picture that, blended once onto the
    // screen, shows what the pieces blended one by one would.
    SurfacePtr pixels(
        SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888));
    const bool read = pixels && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                     pixels->pixels, pixels->pitch) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    width_ = w;
    height_ = h;
    originX_ = originY_ = 0;
    clip_ = clip;
    if (clip_) SDL_RenderSetClipRect(renderer_, &*clip_);
    if (!read) return nullptr;
    for (int y = 0; y < box.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < box.w; ++x) {
            const Uint32 px = row[x];
            const Uint32 a = px >> 24;
            if (a == 0 || a == 255) continue;
            auto un = [a](Uint32 v) { return std::min<Uint32>(255, (v * 255 + a / 2) / a); };
            row[x] = (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) |
                     un(px & 0xFF);
        }
    }
    // The target becomes the picture: no third copy of its pixels.
    if (SDL_UpdateTexture(target.get(), nullptr, pixels->pixels, pixels->pitch) != 0)
        return nullptr;
    SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(target.get(), SDL_ScaleModeLinear);
    return target;
}

void StageRenderer::pixelQuad(SDL_Texture* texture, const SDL_Rect& box, float v1, SDL_Color color,
                              bool opaque) {
    useTexture(texture, opaque);
    const float x0 = static_cast<float>(box.x), y0 = static_cast<float>(box.y);
    const float x1 = x0 + static_cast<float>(box.w), y1 = y0 + static_cast<float>(box.h);
    const SDL_FPoint p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, v1}, {0, v1}};
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({p[i], color, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

bool StageRenderer::offScreen(const SDL_FPoint* pts, size_t n) const {
    // A corner that is no number (a transform of zero size inverted) shows nothing.
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return true;
    const Extent e = extentOf(pts, n);
    if (clip_) {
        // Cut away by a clip, or outside the part being drawn again.
        const auto& c = *clip_;
        return e.x1 < static_cast<float>(c.x) || e.y1 < static_cast<float>(c.y) ||
               e.x0 > static_cast<float>(c.x + c.w) || e.y0 > static_cast<float>(c.y + c.h);
    }
    return e.x1 < 0 || e.y1 < 0 || e.x0 > static_cast<float>(width_) ||
           e.y0 > static_cast<float>(height_);
}

void StageRenderer::useTexture(SDL_Texture* texture, bool opaque) {
    if (texture != batchTexture_ || opaque != batchOpaque_) {
        flush();
        batchTexture_ = texture;
        batchOpaque_ = opaque;
    }
}

int StageRenderer::quadPieces(SDL_Texture* texture, const SDL_FPoint* p) const {
    if (!software_ || !texture) return 1;
    const double work = triangleWork(p[0], p[1], p[3], textureSide(texture));
    if (work < kMaxTriangleWork) return 1;
    // Each piece a side shares the work by its square.
    const double pieces = std::ceil(std::sqrt(work / kMaxTriangleWork));
    return static_cast<int>(std::min(pieces, 64.0));
}

void StageRenderer::dropUnsafeTriangles() {
    const int side = software_ ? textureSide(batchTexture_) : 0;
    const int count = static_cast<int>(vertices_.size());
    size_t kept = 0;
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        const int ia = indices_[i], ib = indices_[i + 1], ic = indices_[i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
        const SDL_FPoint a = vertices_[size_t(ia)].position, b = vertices_[size_t(ib)].position,
                         c = vertices_[size_t(ic)].position;
        if (!usable(a) || !usable(b) || !usable(c)) continue;
        if (side > 0 && !halfOfUprightBox(a, b, c) &&
            triangleWork(a, b, c, side) >= 1.5 * kMaxTriangleWork)
            continue;
        indices_[kept++] = ia;
        indices_[kept++] = ib;
        indices_[kept++] = ic;
    }
    if (kept == indices_.size()) return;
    if (!toldDropped_) {
        toldDropped_ = true;
        logLine("render: " + std::to_string((indices_.size() - kept + 2) / 3) +
                " triangles SDL cannot draw safely were left out");
    }
    indices_.resize(kept);
}

void StageRenderer::flush() {
    if (indices_.empty()) return;
    dropUnsafeTriangles();
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    const SDL_BlendMode blend = batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, blend);
    else
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void StageRenderer::quad(SDL_Texture* texture, const Affine& m, float w, float h, SDL_Color color,
                         bool opaque) {
    const SDL_FPoint p[4] = {toPixels(m, {0, 0}), toPixels(m, {w, 0}), toPixels(m, {w, h}),
                             toPixels(m, {0, h})};
    if (offScreen(p, 4)) return;
    useTexture(texture, opaque);
    const int n = upright(m) ? 1 : quadPieces(texture, p);
    if (n == 1) {
        SDL_FPoint at[4] = {p[0], p[1], p[2], p[3]};
        SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        if (upright(m) && !(usable(p[0]) && usable(p[2]))) {
            // A box reaching far off the target (a long backdrop) is cut to
            // the target's edges, its picture with it, so SDL gets numbers it
            // can work with.
            const float limX = static_cast<float>(width_) + 1,
                        limY = static_cast<float>(height_) + 1;
            const float x0 = p[0].x, y0 = p[0].y, dx = p[2].x - x0, dy = p[2].y - y0;
            for (int i = 0; i < 4; ++i) {
                at[i] = {std::clamp(p[i].x, -1.0f, limX), std::clamp(p[i].y, -1.0f, limY)};
                uv[i] = {dx != 0 ? (at[i].x - x0) / dx : uv[i].x,
                         dy != 0 ? (at[i].y - y0) / dy : uv[i].y};
            }
        }
        const int base = static_cast<int>(vertices_.size());
        for (int i = 0; i < 4; ++i)
            vertices_.push_back({at[i], color, uv[i]});
        for (int i : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + i);
        return;
    }
    // A grid of n x n pieces over the same picture; the transform is affine,
    // so each corner and its texture point lie on the whole quad's lines.
    const float ex = p[1].x - p[0].x, ey = p[1].y - p[0].y;
    const float fx = p[3].x - p[0].x, fy = p[3].y - p[0].y;
    const int base = static_cast<int>(vertices_.size());
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(n);
            const float v = static_cast<float>(j) / static_cast<float>(n);
            vertices_.push_back(
                {{p[0].x + u * ex + v * fx, p[0].y + u * ey + v * fy}, color, {u, v}});
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int k = base + j * (n + 1) + i;
            for (int q : {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1})
                indices_.push_back(q);
        }
    }
}

void StageRenderer::polygonFan(const Affine& m, const std::vector<Point>& outline,
                               SDL_Color color) {
    if (outline.size() < 3) return;
    std::vector<SDL_FPoint> p;
    p.reserve(outline.size());
    for (const Point& q : outline)
        p.push_back(toPixels(m, q));
    if (offScreen(p.data(), p.size())) return;
    useTexture(nullptr, false);
    const int base = static_cast<int>(vertices_.size());
    for (const SDL_FPoint& q : p)
        vertices_.push_back({q, color, {0, 0}});
    // The outline is convex, so a fan from its first point covers it.
    for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void StageRenderer::ring(const Affine& m, const std::vector<Point>& outer,
                         const std::vector<Point>& inner, SDL_Color color) {
    if (outer.size() != inner.size() || outer.size() < 3) return;
    std::vector<SDL_FPoint> po;
    po.reserve(outer.size());
    for (const Point& q : outer)
        po.push_back(toPixels(m, q));
    if (offScreen(po.data(), po.size())) return;
    useTexture(nullptr, false);
    const int n = static_cast<int>(outer.size());
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < n; ++i) {
        vertices_.push_back({po[static_cast<size_t>(i)], color, {0, 0}});
        vertices_.push_back({toPixels(m, inner[static_cast<size_t>(i)]), color, {0, 0}});
    }
    for (int i = 0; i < n; ++i) {
        const int o0 = base + 2 * i, i0 = o0 + 1;
        const int o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
        for (int k : {o0, o1, i1, o0, i1, i0})
            indices_.push_back(k);
    }
}

} // namespace orv::sdl
