/*
 * Paints a tree of display objects into an SDL renderer; presenting the result is left to the
 * caller. A full draw first looks for the frontmost opaque object that fills the whole output and
 * then skips what lies behind it. The walk down the tree multiplies transforms and alpha, and the
 * leaves add triangles to one shared batch. That batch holds a single texture and a single clip,
 * so it must be flushed before either changes and once more at the end. The texture cache is told
 * about the end of the frame last, so that it can age its entries.
 */
#include "platform/sdl/stage_renderer.h"

#include "platform/sdl/image_store.h"
#include "platform/sdl/rect_shape.h"
#include "platform/sdl/text_raster.h"

#include <algorithm>
#include <cmath>

namespace orv::sdl {

namespace {

// Out-of-range values are clamped before the conversion, and rounding is to nearest: 0.5 gives
// 127.5 and so 128.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Only alpha is multiplied; the colours stay as they are, which is what SDL_BLENDMODE_BLEND
// expects.
SDL_Color toSdl(Color c, float alpha) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

// How much the transform enlarges lengths (for choosing arc steps).
float linearScale(const Affine& m) {
    // The square root of the area factor: a scale of 2 by 8 gives 4. The absolute value keeps
    // mirrored objects, whose determinant is negative, from failing.
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

} // namespace

void StageRenderer::draw(const DisplayObject& root, int width, int height) {
    width_ = width;
    height_ = height;
    // The axes scale separately, so an output of other proportions stretches the stage instead of
    // leaving bars. Text is rasterised for the larger of the two, so this stretch does not magnify
    // it on either axis.
    sx_ = static_cast<float>(width) / screenWidth;
    sy_ = static_cast<float>(height) / screenHeight;
    textScale_ = std::max(sx_, sy_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // clip_ mirrors SDL's own clip rectangle, so the two are reset together here and changed
    // together in drawGroup.
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The stage itself is the frame everything is placed in.
    if (&root == &stage()) {
        cover_ = findCover(root, Affine{}, 1.0f);
        // Records the cover and its ancestors up to the root. While hidden_ is set, these are the
        // only objects drawObject lets through, because the walk has to pass the ancestors to
        // reach the cover.
        coverPath_.clear();
        for (const DisplayObject* p = cover_; p; p = p->parent())
            coverPath_.push_back(p);
        hidden_ = cover_ != nullptr;
        if (root.isVisible && root.alpha > 0)
            drawGroup(static_cast<const Group&>(root), Affine{}, root.alpha);
        // The cover is valid for this call only. Left set, hidden_ would make a later draw of a
        // single object skip it.
        cover_ = nullptr;
        hidden_ = false;
    } else {
        // A single object is drawn where it sits on the stage, so the transforms of its ancestors
        // are applied first. Their alpha is not: the object starts from 1.0.
        const Affine above = root.parent() ? root.parent()->localToStageTransform() : Affine{};
        drawObject(root, above, 1.0f);
    }
    flush();
    cache_.endFrame();
}

// Accepts only transforms without rotation or skew, for which two opposite corners describe the
// whole box. Taking the minimum and maximum allows for mirroring. The test is strict: on an output
// 100 wide, 0 to 100 covers it, while 0.5 to 100 leaves a strip visible and does not.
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
    // Alpha multiplies down the tree, so one translucent ancestor lets the background show through
    // everything in it.
    if (alpha < 1.0f) return nullptr;
    // The stage's own transform is left out, as in draw(), so both passes place objects alike.
    const Affine m = &obj == &stage() ? parent : parent * obj.localToParent();
    switch (obj.type()) {
    case ObjectType::Group: {
        const auto& group = static_cast<const Group&>(obj);
        if (group.clip) return nullptr; // its children show only through its box
        // Later children are painted on top, so searching from the back finds the frontmost cover
        // first and skips the most work.
        const auto& kids = group.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (*it)
                if (const DisplayObject* c = findCover(**it, m, alpha)) return c;
        return nullptr;
    }
    case ObjectType::Image: {
        const auto& image = static_cast<const Image&>(obj);
        // Opacity is judged on the 8-bit value that will be drawn: 0.999 rounds to 255 and passes.
        // The picture's own pixels must be opaque as well, which is checked last.
        if (toSdl(image.fillColor(), alpha).a != 255 || !covers(m, image.width(), image.height()))
            return nullptr;
        return imageStore().opaque(image.file()) ? &obj : nullptr;
    }
    case ObjectType::Rect: {
        const auto& rect = static_cast<const Rect&>(obj);
        // Rounded corners would let the background show at the edges of the screen.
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
    // In paint order, what comes before the cover is dropped. Reaching the cover clears the flag,
    // so the cover itself and what follows it are drawn.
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

// A clip applies to the group's whole subtree and is cut down to the clip already in force, so a
// nested group cannot draw outside its ancestor's box. The previous clip is put back on the way
// out.
void StageRenderer::drawGroup(const Group& group, const Affine& m, float alpha) {
    const std::optional<SDL_Rect> outer = clip_;
    if (group.clip) {
        // The clip box on screen; under rotation its bounding box stands in.
        const Bounds& b = *group.clip;
        const SDL_FPoint p[4] = {toPixels(m, {b.xMin, b.yMin}), toPixels(m, {b.xMax, b.yMin}),
                                 toPixels(m, {b.xMax, b.yMax}), toPixels(m, {b.xMin, b.yMax})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        // Rounded outwards so that partly covered pixels stay in: 10.2 to 20.1 becomes x = 10 with
        // a width of 11.
        SDL_Rect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
        box.w = std::max(0, static_cast<int>(std::ceil(x1)) - box.x);
        box.h = std::max(0, static_cast<int>(std::ceil(y1)) - box.y);
        if (outer) {
            SDL_Rect cut{};
            if (!SDL_IntersectRect(&box, &*outer, &cut)) cut = {0, 0, 0, 0};
            box = cut;
        }
        // Leaves before clip_ is touched, so there is nothing to restore.
        if (box.w == 0 || box.h == 0) return; // nothing of it can show
        // Triangles already collected belong to the old clip and must be drawn before it changes.
        // The flush after the children does the same for theirs.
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

void StageRenderer::drawImage(const Image& image, const Affine& m, float alpha) {
    if (image.width() == 0 || image.height() == 0) return;
    const CachedTexture tex = cache_.image(image.file());
    // An unknown picture or a failed upload has no texture and simply draws nothing.
    if (!tex.texture) return;
    quad(tex.texture, m, image.width(), image.height(), toSdl(image.fillColor(), alpha));
}

void StageRenderer::drawText(const Text& text, const Affine& m, float alpha) {
    if (text.text().empty()) return;
    // The pixel size follows the output scale but not the transform of the object, so text inside
    // an enlarged group is stretched from its texture.
    const int px = fontPixelSize(text.fontSize(), textScale_);
    const CachedTexture tex = cache_.text(text.text(), text.font(), px);
    if (!tex.texture) return;
    // The texture covers the measured box; it was measured with the same
    // fonts, so this is at most a fraction of a pixel of stretch.
    const float w = text.width() > 0 ? text.width() : static_cast<float>(tex.w) / textScale_;
    const float h = text.height() > 0 ? text.height() : static_cast<float>(tex.h) / textScale_;
    quad(tex.texture, m, w, h, toSdl(text.fillColor(), alpha));
}

void StageRenderer::drawRect(const Rect& rect, const Affine& m, float alpha) {
    const float w = rect.width(), h = rect.height();
    // Turns a radius in the rectangle's own units into approximate pixels, so that larger arcs on
    // screen can get more segments.
    const float onScreen = linearScale(m) * textScale_;
    const float half = rect.strokeWidth / 2;
    const SDL_Color fill = toSdl(rect.fill_, alpha);
    if (fill.a > 0 && w > 0 && h > 0) {
        if (rect.cornerRadius <= 0) {
            quad(nullptr, m, w, h, fill);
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
        // Stops the inner edge at the middle when the stroke is thicker than the rectangle. With a
        // width of 10 and a stroke of 30, half is 15 but ix is 5, so the hole closes up instead of
        // turning inside out.
        const float ix = std::min(half, w / 2), iy = std::min(half, h / 2);
        // Both outlines get the same segment count because ring() joins them point by point. A
        // stroke of 4 on a width of 100 runs from -2 to 102 outside and from 2 to 98 inside.
        ring(m, roundedRectOutline(-half, -half, w + half, h + half, r > 0 ? r + half : 0, seg),
             roundedRectOutline(ix, iy, w - ix, h - iy, r - half, seg), stroke);
    }
}

SDL_FPoint StageRenderer::toPixels(const Affine& m, Point p) const {
    const Point s = m.apply(p);
    return {s.x * sx_, s.y * sy_};
}

// Compares the bounding box with the whole output, not with the clip, so it may keep a shape that
// turns out invisible but does not drop a visible one. It needs at least one point.
bool StageRenderer::offScreen(const SDL_FPoint* pts, size_t n) const {
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x);
        x1 = std::max(x1, pts[i].x);
        y0 = std::min(y0, pts[i].y);
        y1 = std::max(y1, pts[i].y);
    }
    return x1 < 0 || y1 < 0 || x0 > static_cast<float>(width_) || y0 > static_cast<float>(height_);
}

// Call this before reading vertices_.size() for a base index: a change of texture flushes and
// empties the batch, and an index taken earlier would point past the new vertices. A null texture
// stands for plain coloured shapes, which share batches too.
void StageRenderer::useTexture(SDL_Texture* texture) {
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
}

void StageRenderer::flush() {
    if (!indices_.empty())
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void StageRenderer::quad(SDL_Texture* texture, const Affine& m, float w, float h, SDL_Color color) {
    const SDL_FPoint p[4] = {toPixels(m, {0, 0}), toPixels(m, {w, 0}), toPixels(m, {w, h}),
                             toPixels(m, {0, h})};
    if (offScreen(p, 4)) return;
    useTexture(texture);
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i)
        vertices_.push_back({p[i], color, uv[i]});
    // Two triangles share the diagonal from corner 0 to corner 2, so four vertices are enough.
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
}

void StageRenderer::polygonFan(const Affine& m, const std::vector<Point>& outline,
                               SDL_Color color) {
    if (outline.size() < 3) return;
    std::vector<SDL_FPoint> p;
    p.reserve(outline.size());
    for (const Point& q : outline)
        p.push_back(toPixels(m, q));
    if (offScreen(p.data(), p.size())) return;
    useTexture(nullptr);
    const int base = static_cast<int>(vertices_.size());
    for (const SDL_FPoint& q : p)
        vertices_.push_back({q, color, {0, 0}});
    // The outline is convex, so a fan from its first point covers it.
    for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) {
        // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4.
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
}

void StageRenderer::ring(const Affine& m, const std::vector<Point>& outer,
                         const std::vector<Point>& inner, SDL_Color color) {
    // Outlines that do not pair up point for point are not drawn at all.
    if (outer.size() != inner.size() || outer.size() < 3) return;
    std::vector<SDL_FPoint> po;
    po.reserve(outer.size());
    for (const Point& q : outer)
        po.push_back(toPixels(m, q));
    if (offScreen(po.data(), po.size())) return;
    useTexture(nullptr);
    const int n = static_cast<int>(outer.size());
    const int base = static_cast<int>(vertices_.size());
    // Outer and inner points alternate, so pair i sits at base + 2i and base + 2i + 1.
    for (int i = 0; i < n; ++i) {
        vertices_.push_back({po[static_cast<size_t>(i)], color, {0, 0}});
        vertices_.push_back({toPixels(m, inner[static_cast<size_t>(i)]), color, {0, 0}});
    }
    for (int i = 0; i < n; ++i) {
        const int o0 = base + 2 * i, i0 = o0 + 1;
        // The modulo closes the ring: with four pairs, the last one joins offset 6 to offset 0.
        const int o1 = base + 2 * ((i + 1) % n), i1 = o1 + 1;
        for (int k : {o0, o1, i1, o0, i1, i0})
            indices_.push_back(k);
    }
}

} // namespace orv::sdl
