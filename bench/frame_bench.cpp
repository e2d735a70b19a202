// Frame cost of the game's screens as the window draws them (the software
// renderer at 640 x 1136, large still pictures kept at their drawn size),
// each against a plain SDL program doing the same work: the same pictures
// and texts, each made once at the size and angle it is drawn at (as a
// composed picture is, where the stage composes one), copied each frame in
// the same order with the same opacity, tint and clips, hidden ones left out
// as the stage leaves them out. Frames of both alternate in rounds (machines
// are noisy, so the median of the rounds' ratios is what counts). Each screen
// also tells how many frames a window would present over ten more seconds on
// it at rest (0 once it is still; the question screen's hint buttons pop
// every five seconds). Also: a second frame of the same texts makes no
// texture, and how long a headless start takes up to the first drawn frame.
// ORVINDA_BENCH_SHOTS=DIR saves each screen, and its plain twin, as
// DIR/<screen>.png and DIR/<screen>_plain.png; ORVINDA_BENCH_SCREEN=NAME
// measures only that screen (to count its instructions under callgrind).
#include "bench/game_player.h"
#include "platform/base/files.h"
#include "platform/base/sdl/sdl_handles.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/stage/display.h"
#include "platform/stage/redraw_gate.h"
#include "platform/stage/sdl/image_store.h"
#include "platform/stage/sdl/png_writer.h"
#include "platform/stage/sdl/rect_shape.h"
#include "platform/stage/sdl/stage_renderer.h"
#include "platform/stage/sdl/text_raster.h"
#include "platform/window/backend.h"
#include "startup/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 1136;
constexpr float kSx = kWidth / screenWidth, kSy = kHeight / screenHeight;
constexpr double kPi = 3.14159265358979;

// Set by main() before anything reads it and removed with all its contents at the end of the run.
fs::path g_scratch;

fs::path resources() {
    if (const char* r = std::getenv("ORVINDA_RESOURCES")) return r;
    return ORVINDA_TEST_RESOURCES;
}

// A software renderer over a surface of the window's picture size.
struct Target {
    // When the surface cannot be made the renderer stays null too, so callers need to test only
    // the renderer.
    Target()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr) {
        if (renderer) SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    }
    // Must stay ahead of renderer: members are built in this order and destroyed in reverse, and
    // the renderer draws into this surface for its whole life.
    sdl::SurfacePtr surface;
    sdl::RendererPtr renderer;
};

// The transform works in logical units and the pixel scale follows, one per axis. The result is
// not rounded; each caller picks its own way to snap to pixels.
SDL_FPoint toPixels(const Affine& m, Point p) {
    const Point s = m.apply(p);
    return {s.x * kSx, s.y * kSy};
}

// Clamped before scaling, so a value out of range cannot wrap around in eight bits. 0.5 becomes
// 127.5 and is rounded to 128.
Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The plain program: one copy (or fill) per drawn object.
class PlainTwin {
public:
    // The renderer is borrowed and must outlive this object, whose operations hold textures made
    // on it.
    explicit PlainTwin(SDL_Renderer* r) : r_(r) {}

    // Flattens the tree into a list in painting order with place, opacity and clip already worked
    // out, so frame() only replays it. Later changes on the stage show only after another build().
    // Of the root itself the opacity and clip count, not its transform.
    void build(const Group& root) {
        ops_.clear();
        walkChildren(root, Affine{}, root.alpha, std::nullopt);
        // What the last opaque full-screen picture paints over is not drawn.
        for (size_t i = ops_.size(); i-- > 0;)
            if (ops_[i].coversAll) {
                // The search runs from the top, and the cover itself is kept. With covers at 2 and
                // 5 among eight operations, 0 to 4 go and three remain.
                ops_.erase(ops_.begin(), ops_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }

    void frame() {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_RenderClear(r_);
        for (const Op& op : ops_) {
            // Set for each operation, null included, since a clip stays in force until it is
            // replaced.
            SDL_RenderSetClipRect(r_, op.clip ? &*op.clip : nullptr);
            // A picture takes its tint and opacity as texture modulation; a fill uses the same
            // four numbers as its draw colour.
            if (op.texture) {
                SDL_SetTextureColorMod(op.texture.get(), op.mod.r, op.mod.g, op.mod.b);
                SDL_SetTextureAlphaMod(op.texture.get(), op.mod.a);
                SDL_SetTextureBlendMode(op.texture.get(),
                                        op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_RenderCopy(r_, op.texture.get(), nullptr, &op.dst);
            } else {
                SDL_SetRenderDrawBlendMode(r_, op.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(r_, op.mod.r, op.mod.g, op.mod.b, op.mod.a);
                SDL_RenderFillRect(r_, &op.dst);
            }
        }
        SDL_RenderPresent(r_);
    }
    [[nodiscard]] size_t copies() const { return ops_.size(); }

private:
    struct Op {
        sdl::TexturePtr texture; // null: a filled rectangle
        SDL_Rect dst{};
        SDL_Color mod{255, 255, 255, 255};
        bool blend = true;
        std::optional<SDL_Rect> clip;
        // Set only for an unblended, unclipped, upright operation that spans the whole target;
        // build() drops what lies beneath it.
        bool coversAll = false;
    };

    // The clip is passed by value, so narrowing it here holds for this group's subtree and leaves
    // its siblings alone.
    void walkChildren(const Group& g, const Affine& m, float alpha, std::optional<SDL_Rect> clip) {
        if (g.clip) {
            const SDL_FPoint a = toPixels(m, {g.clip->xMin, g.clip->yMin}),
                             b = toPixels(m, {g.clip->xMax, g.clip->yMax});
            // Rounded outwards, so pixels the clip covers in part stay in: edges at 10.4 and 20.2
            // give x 10 and width 11. Taking min and max first keeps the size positive for a
            // mirrored group.
            SDL_Rect box{static_cast<int>(std::floor(std::min(a.x, b.x))),
                         static_cast<int>(std::floor(std::min(a.y, b.y))), 0, 0};
            box.w = static_cast<int>(std::ceil(std::max(a.x, b.x))) - box.x;
            box.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - box.y;
            // Nested clips narrow each other; when nothing is common to both, the whole subtree is
            // skipped.
            if (clip && !SDL_IntersectRect(&box, &*clip, &box)) return;
            clip = box;
        }
        for (const auto& c : g.children())
            if (c) walk(*c, m, alpha, clip);
    }

    void walk(const DisplayObject& o, const Affine& parent, float parentAlpha,
              std::optional<SDL_Rect> clip) {
        if (o.isRemoved() || !o.isVisible) return;
        // Opacity multiplies on the way down: a child at 0.5 in a group at 0.5 is drawn at 0.25,
        // and a group at 0 takes its subtree out.
        const float alpha = parentAlpha * o.alpha;
        if (alpha <= 0) return;
        // The parent stands on the left, so a point passes through the object's own transform
        // first and those of its ancestors after.
        const Affine m = parent * o.localToParent();
        switch (o.type()) {
        case ObjectType::Group:
            walkChildren(static_cast<const Group&>(o), m, alpha, clip);
            break;
        case ObjectType::Image: {
            const auto& img = static_cast<const Image&>(o);
            SDL_Surface* pixels = sdl::imageStore().pixels(img.file());
            if (!pixels) return;
            const Color t = img.fillColor();
            const bool opaque = sdl::imageStore().opaque(img.file());
            addPicture(pixels, m, o.width(), o.height(),
                       {channel(t.r), channel(t.g), channel(t.b), channel(t.a * alpha)}, opaque,
                       clip);
            // Comes after addPicture(), which reads the store's pixels but keeps only a texture of
            // its own.
            sdl::imageStore().release(img.file());
            break;
        }
        case ObjectType::Text: {
            const auto& txt = static_cast<const Text&>(o);
            if (txt.text().empty()) return;
            sdl::SurfacePtr s = sdl::rasteriseText(
                txt.text(), txt.font(), sdl::fontPixelSize(txt.fontSize(), std::max(kSx, kSy)));
            if (!s) return;
            const Color c = txt.fillColor();
            // Without a positive size of its own the text takes the raster's, turned back into
            // logical units: 100 pixels at 2 pixels a unit are 50 units.
            const float w = txt.width() > 0 ? txt.width() : static_cast<float>(s->w) / kSx;
            const float h = txt.height() > 0 ? txt.height() : static_cast<float>(s->h) / kSy;
            // Passed as not opaque, so a text is blended and does not count as a cover in build().
            addPicture(s.get(), m, w, h,
                       {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)}, false,
                       clip);
            break;
        }
        case ObjectType::Rect:
            addRect(static_cast<const Rect&>(o), m, alpha, clip);
            break;
        }
    }

    // The picture made once at the size (and angle) it is drawn at.
    void addPicture(SDL_Surface* source, const Affine& m, float w, float h, SDL_Color mod,
                    bool opaque, std::optional<SDL_Rect> clip) {
        // The length of the transformed axis gives the drawn size at any angle. With a = 0, b = 1
        // (a quarter turn) and 2 pixels a unit, a width of 50 still makes 100 pixels.
        const int dw = static_cast<int>(std::lround(w * std::hypot(m.a * kSx, m.b * kSy)));
        const int dh = static_cast<int>(std::lround(h * std::hypot(m.c * kSx, m.d * kSy)));
        // A picture that rounds to nothing, or is over 2560 pixels wide or 4544 high, gets no
        // operation; the upper bound limits the memory one object can take.
        if (dw <= 0 || dh <= 0 || dw > 4 * kWidth || dh > 4 * kHeight) return;
        // SDL_SoftStretchLinear needs two 32-bit surfaces of the same format, so the source is
        // converted before it is scaled.
        sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
        sdl::SurfacePtr sized(
            SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!argb || !sized) return;
        SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_NONE);
        if (SDL_SoftStretchLinear(argb.get(), nullptr, sized.get(), nullptr) != 0) return;
        sdl::TexturePtr tex(SDL_CreateTextureFromSurface(r_, sized.get()));
        if (!tex) return;
        const SDL_FPoint p0 = toPixels(m, {0, 0});
        // Only this case can be copied straight into a rectangle; a turn or a mirroring has to be
        // drawn into the picture beforehand.
        const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
        Op op;
        op.mod = mod;
        op.clip = clip;
        if (upright) {
            op.dst = {static_cast<int>(std::lround(p0.x)), static_cast<int>(std::lround(p0.y)), dw,
                      dh};
            op.texture = std::move(tex);
            // Plain copying needs both an opaque picture and full opacity; at an alpha of 254 the
            // background still shows through.
            op.blend = !(opaque && mod.a == 255);
            // Reaching past the edges is fine: x = -2 with a width of 644 ends at 642 and covers
            // all 640 columns.
            op.coversAll = !op.blend && !clip && op.dst.x <= 0 && op.dst.y <= 0 &&
                           op.dst.x + dw >= kWidth && op.dst.y + dh >= kHeight;
        } else {
            // Turned or mirrored: made once at that angle, then copied.
            const SDL_FPoint c[4] = {p0, toPixels(m, {w, 0}), toPixels(m, {w, h}),
                                     toPixels(m, {0, h})};
            float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
            for (const auto& p : c) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            op.dst = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
            op.dst.w = static_cast<int>(std::ceil(x1)) - op.dst.x;
            op.dst.h = static_cast<int>(std::ceil(y1)) - op.dst.y;
            // The upright texture is needed only for this call and freed on return; the operation
            // keeps the turned one. It stays blended and is no cover, since the corners of its box
            // may be see-through.
            op.texture = turned(tex.get(), m, c, op.dst, dw, dh);
            if (!op.texture) return;
        }
        ops_.push_back(std::move(op));
    }

    // Gives back a new texture the size of box with the picture drawn at its angle on a
    // transparent ground, in coordinates relative to the box's corner, or null when the target
    // cannot be made or selected.
    sdl::TexturePtr turned(SDL_Texture* tex, const Affine& m, const SDL_FPoint* corners,
                           const SDL_Rect& box, int dw, int dh) {
        sdl::TexturePtr target(SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, box.w, box.h));
        if (!target || SDL_SetRenderTarget(r_, target.get()) != 0) return nullptr;
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        // The midpoint of two opposite corners is the centre at any angle. SDL turns about the
        // middle of dst when no pivot is given, so placing the unturned rectangle around that
        // centre is enough.
        const float cx = (corners[0].x + corners[2].x) / 2 - static_cast<float>(box.x);
        const float cy = (corners[0].y + corners[2].y) / 2 - static_cast<float>(box.y);
        const SDL_FRect dst{cx - static_cast<float>(dw) / 2, cy - static_cast<float>(dh) / 2,
                            static_cast<float>(dw), static_cast<float>(dh)};
        // The direction of the transformed x axis, in degrees. With y pointing down it grows
        // clockwise, as SDL counts it: a = 0, b = 1 at equal scales is 90.
        const double angle = std::atan2(m.b * kSy, m.a * kSx) * 180 / kPi;
        // A negative determinant means a mirroring, which the angle alone cannot express. For a =
        // -1, d = 1 the angle is 180, and the vertical flip with that half turn makes a left-right
        // mirror image.
        const bool mirrored = m.a * m.d - m.b * m.c < 0;
        // Copied as it is, alpha included. Blending here and again in frame() would weigh the
        // colours by their alpha twice.
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopyExF(r_, tex, nullptr, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        // Back to the renderer's own surface; otherwise the drawing that follows would land in
        // this texture.
        SDL_SetRenderTarget(r_, nullptr);
        return target;
    }

    // A filled outline (a fan) or, with `inner`, the ring between the two,
    // into the picture whose corner is at `box` on the target.
    void fan(const Affine& m, const SDL_Rect& box, const std::vector<Point>& outline,
             const std::vector<Point>* inner, SDL_Color col) {
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        auto vert = [&](Point p) {
            const SDL_FPoint q = toPixels(m, p);
            v.push_back(
                {{q.x - static_cast<float>(box.x), q.y - static_cast<float>(box.y)}, col, {0, 0}});
        };
        const int n = static_cast<int>(outline.size());
        for (int i = 0; i < n; ++i) {
            // With inner, the points alternate: outer i lies at index 2i and inner i at 2i + 1.
            // Both outlines must therefore have equally many points.
            vert(outline[static_cast<size_t>(i)]);
            if (inner) vert((*inner)[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < n; ++i) {
            if (!inner) {
                // All triangles share point 0, which fills a convex outline: four points give 0 1
                // 2 and 0 2 3.
                if (i >= 1 && i + 1 < n) idx.insert(idx.end(), {0, i, i + 1});
                continue;
            }
            // The remainder joins the last pair to the first and closes the ring: with four
            // points, i = 3 uses the indices 6, 7, 0 and 1.
            const int o0 = 2 * i, i0 = o0 + 1, o1 = 2 * ((i + 1) % n), i1 = o1 + 1;
            idx.insert(idx.end(), {o0, o1, i1, o0, i1, i0});
        }
        SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()));
    }

    void addRect(const Rect& rect, const Affine& m, float alpha, std::optional<SDL_Rect> clip) {
        const float w = rect.width(), h = rect.height();
        const Color f = rect.fill_, s = rect.stroke_;
        const bool stroked = rect.strokeWidth > 0 && s.a > 0;
        // Unlike in addPicture(), a mirrored box counts as upright, since a plain fill looks the
        // same either way; min and max below put its corners in order.
        const bool upright = m.b == 0 && m.c == 0;
        if (f.a * alpha <= 0 && !stroked) return;
        if (rect.cornerRadius <= 0 && !stroked && upright) {
            const SDL_FPoint a = toPixels(m, {0, 0}), b = toPixels(m, {w, h});
            Op op;
            op.dst = {static_cast<int>(std::lround(std::min(a.x, b.x))),
                      static_cast<int>(std::lround(std::min(a.y, b.y))), 0, 0};
            // The distance between the rounded edges, not the rounded width, so boxes that share
            // an edge meet without a gap. Edges at 10.4 and 20.6 become 10 and 21, a width of 11,
            // where 10.2 rounded would give 10.
            op.dst.w = static_cast<int>(std::lround(std::max(a.x, b.x))) - op.dst.x;
            op.dst.h = static_cast<int>(std::lround(std::max(a.y, b.y))) - op.dst.y;
            op.mod = {channel(f.r), channel(f.g), channel(f.b), channel(f.a * alpha)};
            op.blend = op.mod.a < 255;
            op.clip = clip;
            op.coversAll = !op.blend && !clip && op.dst.x <= 0 && op.dst.y <= 0 &&
                           op.dst.x + op.dst.w >= kWidth && op.dst.y + op.dst.h >= kHeight;
            ops_.push_back(std::move(op));
            return;
        }
        // A rounded or outlined box: its triangles drawn once into a picture.
        const float half = stroked ? rect.strokeWidth / 2 : 0;
        // One scale for both axes, from how much the transform enlarges an area: a = 2, d = 8
        // gives the root of 16, so 4. It only decides how finely the corners are divided.
        const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c)) * std::max(kSx, kSy);
        const int seg =
            rect.cornerRadius > 0 ? sdl::cornerSegments((rect.cornerRadius + half) * scale) : 0;
        // The stroke is centred on the edge, so a stroke of 4 reaches 2 units beyond the box on
        // each side and the picture must be that much larger.
        std::vector<Point> outer = sdl::roundedRectOutline(-half, -half, w + half, h + half,
                                                           rect.cornerRadius + half, seg);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Point& p : outer) {
            const SDL_FPoint q = toPixels(m, p);
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        SDL_Rect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
        box.w = static_cast<int>(std::ceil(x1)) - box.x;
        box.h = static_cast<int>(std::ceil(y1)) - box.y;
        if (box.w <= 0 || box.h <= 0 || box.w > 4 * kWidth || box.h > 4 * kHeight) return;
        sdl::TexturePtr target(SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, box.w, box.h));
        if (!target || SDL_SetRenderTarget(r_, target.get()) != 0) return;
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
        SDL_RenderClear(r_);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        // Drawn before the stroke, whose inner half lies on top of the fill.
        if (f.a > 0)
            fan(m, box,
                sdl::roundedRectOutline(
                    0, 0, w, h, rect.cornerRadius,
                    rect.cornerRadius > 0 ? sdl::cornerSegments(rect.cornerRadius * scale) : 0),
                nullptr, {channel(f.r), channel(f.g), channel(f.b), channel(f.a)});
        if (stroked) {
            // Stops the inner edge at the middle when the stroke is wider than the box, so it does
            // not turn inside out: with w = 6 and half = 5 both inner sides fall on 3.
            const float ix = std::min(half, w / 2), iy = std::min(half, h / 2);
            const std::vector<Point> inner =
                sdl::roundedRectOutline(ix, iy, w - ix, h - iy, rect.cornerRadius - half, seg);
            // fan() pairs the points by index, so outlines of different length cannot be joined
            // and the ring is left out. Asking for the same seg is what lets the counts agree.
            if (inner.size() == outer.size())
                fan(m, box, outer, &inner,
                    {channel(s.r), channel(s.g), channel(s.b), channel(s.a)});
        }
        SDL_SetRenderTarget(r_, nullptr);
        SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_BLEND);
        Op op;
        op.texture = std::move(target);
        op.dst = box;
        // The inherited opacity is applied once, to the finished picture. Applied to fill and
        // stroke apart, it would let the fill show through the stroke where they overlap.
        op.mod = {255, 255, 255, channel(alpha)};
        op.clip = clip;
        ops_.push_back(std::move(op));
    }

    SDL_Renderer* r_;
    std::vector<Op> ops_;
};

// The mean time of one call; times is the divisor and must be above 0.
double msOf(const std::function<void()>& fn, int times) {
    const auto t0 = Clock::now();
    for (int i = 0; i < times; ++i)
        fn();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / times;
}

// Sorts its own copy. An even count takes the mean of the middle two, so 1, 2, 4, 9 gives 3; an
// empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// How to reach one of the game's screens from a freshly started game, and
// the most its frame may cost against its plain twin (0: no goal).
struct GameScreen {
    const char* name;
    // True once the screen is up and ready to be measured; false marks the screen as not reached
    // and fails the bench.
    std::function<bool(bench::GamePlayer&)> reach;
    double goal = 0;
};

const std::vector<GameScreen>& gameScreens() {
    using P = bench::GamePlayer;
    // Each function goes the whole way from a newly started game. The form (wait, true) runs the
    // wait and then counts as success, and && keeps it from running once a tap has failed.
    static const std::vector<GameScreen> screens = {
        {"menu",
         [](P&) {
             P::wait(1500);
             return P::find("play") != nullptr;
         }},
        {"settings", [](P&) { return P::tapOn("settings") && (P::wait(800), true); }},
        {"question", [](P& p) { return p.pressPlay() && (P::wait(1000), true); }},
        {"hint menu",
         [](P& p) { return p.pressPlay() && P::tapOn("shopIcon") && (P::wait(1000), true); }},
        {"photo",
         [](P& p) {
             return p.pressPlay() && (P::wait(600), P::tapOn("photo")) && (P::wait(800), true);
         },
         1.1},
        {"win", [](P& p) { return p.pressPlay() && p.solve() && (P::wait(1000), true); }},
        {"completed",
         [](P& p) {
             p.jumpTo(p.words());
             return p.pressPlay() && p.solve() && P::pressNext() && (P::wait(1500), true);
         }},
    };
    return screens;
}

// Each screen against its plain twin, in interleaved rounds. False when a
// screen could not be reached, is over a frame at 60 fps or over its goal.
bool measureScreens() {
    constexpr double kBudgetMs = 1000.0 / 60;
    // Four frames a round for 15 rounds make 60 timed frames on each side.
    constexpr int kRounds = 15, kFrames = 4;
    const char* shots = std::getenv("ORVINDA_BENCH_SHOTS");
    bool ok = true;
    std::printf("\nframes as the window draws them, against plain SDL doing the same work (%d "
                "rounds, median ratio):\n",
                kRounds);
    std::printf("screen      stage ms   plain ms   copies   ratio (spread)     presented in 10 s   "
                "goal\n");
    const char* only = std::getenv("ORVINDA_BENCH_SCREEN");
    for (const GameScreen& s : gameScreens()) {
        // The name must match whole, blank included, as in "hint menu".
        if (only && s.name != std::string(only)) continue;
        bench::GamePlayer player(resources(), g_scratch / "game");
        Target stageTarget, plainTarget;
        if (!player.started() || !s.reach(player) || !stageTarget.renderer ||
            !plainTarget.renderer) {
            // The other screens are still measured, but the bench as a whole fails.
            std::printf("%-10s  could not be reached\n", s.name);
            ok = false;
            continue;
        }
        sdl::StageRenderer renderer(stageTarget.renderer.get(), true);
        // Includes the present, as the twin's frame() does, so both sides are timed over the same
        // span of work.
        auto stageFrame = [&] {
            renderer.draw(stage(), kWidth, kHeight);
            SDL_RenderPresent(stageTarget.renderer.get());
        };
        for (int i = 0; i < 3; ++i)
            stageFrame(); // pictures decoded, textures made, drawn sizes kept
        PlainTwin twin(plainTarget.renderer.get());
        // Built from the stage as it stands now. No frame of the game is advanced until the rounds
        // are over, so both sides keep drawing the same scene.
        twin.build(stage());
        twin.frame();
        if (shots) {
            (void)sdl::writePngFast(stageTarget.surface.get(),
                                    fs::path(shots) / (std::string(s.name) + ".png"));
            (void)sdl::writePngFast(plainTarget.surface.get(),
                                    fs::path(shots) / (std::string(s.name) + "_plain.png"));
        }
        std::vector<double> ratios, stageMs, plainMs;
        for (int r = 0; r < kRounds; ++r) {
            // The two blocks run back to back, so a slow spell tends to hit both halves of a
            // ratio; a round that still goes wrong spoils one ratio out of 15, which the median
            // passes over.
            const double a = msOf(stageFrame, kFrames);
            const double b = msOf([&] { twin.frame(); }, kFrames);
            stageMs.push_back(a);
            plainMs.push_back(b);
            ratios.push_back(a / b);
        }
        // Frames a window would present over ten more seconds on this screen.
        RedrawGate gate;
        gate.setPixelScale(kSx); // as the window's
        (void)gate.due(stage());
        int presented = 0;
        // 600 steps of 1/60 s are ten seconds of game time. They come after the timing, as they
        // may change what is on the stage.
        for (int f = 0; f < 600; ++f) {
            advanceFrame(1000.0 / 60);
            if (gate.due(stage())) ++presented;
        }
        const double ratio = median(ratios);
        const double frameMs = median(stageMs);
        // The frame budget holds for every screen, the ratio only where a goal is set. With a goal
        // of 1.1, a ratio of 1.08 passes at 5 ms a frame but not at 17 ms.
        const bool within = frameMs <= kBudgetMs && (s.goal <= 0 || ratio <= s.goal);
        ok = ok && within;
        char goal[64] = "frame <= 16.7 ms";
        if (s.goal > 0)
            std::snprintf(goal, sizeof goal, "<= %.2f x plain, frame <= 16.7 ms", s.goal);
        std::printf("%-10s  %8.2f   %8.2f   %6zu   %5.2f (%.2f-%.2f)   %8d           %s %s\n",
                    s.name, frameMs, median(plainMs), twin.copies(), ratio,
                    *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), presented, goal,
                    within ? "met" : "NOT MET");
    }
    return ok;
}

// A second frame of the question screen makes no text texture.
bool secondFrameMakesNoText() {
    bench::GamePlayer player(resources(), g_scratch / "game");
    Target t;
    if (!player.started() || !player.pressPlay() || !t.renderer) return false;
    sdl::StageRenderer renderer(t.renderer.get(), true);
    renderer.draw(stage(), kWidth, kHeight);
    // The counter runs on from the first draw, so only the difference tells what the second one
    // made. The game is not advanced in between, so both draw the same texts.
    const auto before = renderer.stats().textTexturesMade;
    renderer.draw(stage(), kWidth, kHeight);
    const auto made = renderer.stats().textTexturesMade - before;
    std::printf("text textures made by a second frame of the question screen: %llu (goal 0)\n",
                static_cast<unsigned long long>(made));
    return made == 0;
}

// Start to the first drawn frame: SDL, fonts, the background and the game's
// start-up, the way a headless run begins.
double headlessStartMs() {
    // Taken before the engine is built, so that its construction counts too.
    const auto t0 = Clock::now();
    Engine engine; // what a starting app builds first
    const Engine::Use inUse(engine);
    setDirectories({resources(), g_scratch / "docs", g_scratch / "tmp"});
    std::string error;
    auto backend = createBackend(engine, {true, "bench"}, &error);
    if (!backend) {
        std::printf("no backend: %s\n", error.c_str());
        // Stands for no measurement; main() prints it like any other time.
        return -1;
    }
    useRecordingServices();
    double ms = 0;
    {
        // The game lives in its own block so that it is gone before the services are shut down and
        // before the backend and engine are destroyed.
        const Game game(engine, LaunchOptions{});
        backend->drawFrame();
        // Read right after the first drawn frame, so tearing the game down is not counted. A
        // failed start is reported, but its time is still given back.
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!game.started()) std::printf("start-up failed: %s\n", game.error().c_str());
    }
    shutdownServices();
    return ms;
}

} // namespace

int main() {
    // Must be set before SDL starts, which reads them then. The 0 leaves a video driver chosen by
    // the caller in place; the 1 forces the silent audio driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // mkdtemp() replaces the six X in place, so it needs a writable string of its own.
    std::string pattern = (fs::temp_directory_path() / "orv-bench-XXXXXX").string();
    g_scratch = ::mkdtemp(pattern.data());

    // Done first, while no other engine exists in this run. The time is only printed and does not
    // touch the exit code.
    std::printf("headless start to first frame: %.1f ms (goal < 100 ms)\n", headlessStartMs());

    Engine engine;
    const Engine::Use inUse(engine);
    setDirectories({resources(), g_scratch / "docs", g_scratch / "tmp"});
    DeviceProfile phone;
    (void)deviceProfileByName("iphone5", phone);
    setDeviceProfile(phone);
    std::string error;
    auto backend = createBackend(engine, {true, "bench"}, &error); // the real fonts and pictures
    int code = 0;
    // Both checks run even if the first fails, so one run reports everything; either failure makes
    // the exit code 1.
    if (!secondFrameMakesNoText()) code = 1;
    if (!measureScreens()) code = 1;
    // Dropped by hand so that it is gone before the scratch folder is removed; the engine, made
    // earlier, outlives it.
    backend.reset();
    fs::remove_all(g_scratch);
    return code;
}
