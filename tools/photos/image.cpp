/*
 * Draws on float pictures with premultiplied alpha and converts them from and to image files. A
 * picture starts with paintBackground; pasteShadow and paste then add glyphs, and both walk the
 * destination pixels and look back into the source through Mapping and coverage, so a shadow lines
 * up with its glyph. The shadow darkens whatever is already there, so it has to be drawn before
 * the glyph that casts it. Colours may drift slightly outside 0..1 along the way and are clamped
 * only when saveImage turns them into bytes.
 */
#include "tools/photos/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orv::photos {

namespace {

constexpr float kPi = 3.14159265358979f;

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Blending alpha together with premultiplied colour lets a glyph's edge fade into transparent
// neighbours without a dark fringe.
Pixel mix(const Pixel& a, const Pixel& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

uint8_t toByte(float v) {
    // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128. The clamp comes before the cast
    // because gradient noise and the vignette can push a value below 0 or above 1.
    return uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
}

// Inverse of the placement: from a point on the picture to a point on the glyph.
struct Mapping {
    float cx, cy, inv, cosr, sinr, sw, sh;
    bool flip;
    // inv is source pixels per picture pixel: a glyph 512 high placed at height 128 gives 4. The
    // placement's height is a divisor here and must not be zero.
    Mapping(const Image& src, const Placement& p)
        : cx(p.cx), cy(p.cy), inv(float(src.height()) / p.height),
          cosr(std::cos(p.rotDeg * kPi / 180)), sinr(std::sin(p.rotDeg * kPi / 180)),
          sw(float(src.width())), sh(float(src.height())), flip(p.flip) {}
    // Undoes the placement in reverse order: centre, rotation, mirror, then scale. On the picture
    // the glyph is therefore mirrored first and rotated afterwards. With y pointing down, a
    // positive angle turns it clockwise.
    void apply(float x, float y, float& sx, float& sy) const {
        float dx = x - cx, dy = y - cy;
        float rx = dx * cosr + dy * sinr; // rotate back
        float ry = -dx * sinr + dy * cosr;
        if (flip) rx = -rx;
        sx = rx * inv + sw / 2;
        sy = ry * inv + sh / 2;
    }
    // The picture box that the glyph can touch.
    void bounds(int w, int h, int& x0, int& y0, int& x1, int& y1) const {
        // Half the source diagonal, in picture pixels, covers the glyph at any rotation; the 2
        // extra pixels leave room for the soft edge. A 300 x 400 source placed at height 200 has a
        // diagonal of 500 and inv 2, so r is 127.
        float r = std::sqrt(sw * sw + sh * sh) / 2 / inv + 2;
        x0 = std::max(0, int(cx - r));
        y0 = std::max(0, int(cy - r));
        x1 = std::min(w, int(cx + r) + 1);
        y1 = std::min(h, int(cy + r) + 1);
    }
};

// Coverage of the placed glyph at one picture pixel, averaged over n x n points
// so that shrinking a glyph does not make it grainy.
Pixel coverage(const Image& src, const Mapping& m, int x, int y, int n) {
    Pixel acc;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float sx, sy;
            // The points sit at the centres of an n x n grid inside the pixel: for n = 2 at 0.25
            // and 0.75, for n = 1 at the pixel centre.
            m.apply(float(x) + (float(i) + 0.5f) / float(n),
                    float(y) + (float(j) + 0.5f) / float(n), sx, sy);
            Pixel p = src.sample(sx, sy);
            acc.r += p.r;
            acc.g += p.g;
            acc.b += p.b;
            acc.a += p.a;
        }
    float k = 1.0f / float(n * n);
    return {acc.r * k, acc.g * k, acc.b * k, acc.a * k};
}

int samplesFor(const Image& src, const Placement& p) {
    // A scale of 0.5 takes 2 x 2 points and 0.3 takes 4 x 4. The cap of 4 bounds the cost at 16
    // samples per pixel, however small the glyph gets.
    float scale = p.height / float(src.height());
    if (scale >= 0.8f) return 1;
    return std::min(4, int(std::ceil(1.0f / scale)));
}

} // namespace

Pixel Image::sample(float x, float y) const {
    // Moves pixel centres onto whole numbers: sampling at 0.5 gives x0 = 0 and fx = 0, which is
    // exactly pixel 0.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    auto get = [&](int xx, int yy) -> Pixel {
        // Outside the source everything is transparent, which gives pasted glyphs a smooth rim and
        // lets callers sample beyond the edges.
        if (xx < 0 || yy < 0 || xx >= w_ || yy >= h_) return {};
        return at(xx, yy);
    };
    Pixel top = mix(get(x0, y0), get(x0 + 1, y0), fx);
    Pixel bottom = mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), fx);
    return mix(top, bottom, fy);
}

void paintBackground(Image& img, const std::vector<Rgb>& stops, Gradient g) {
    std::vector<Pixel> cols;
    for (auto c : stops)
        cols.push_back({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1});
    // No stops means plain white; a single stop fills the picture evenly, apart from the noise.
    if (cols.empty()) cols.push_back({1, 1, 1, 1});
    const float w = float(img.width()), h = float(img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float px = (float(x) + 0.5f) / w, py = (float(y) + 0.5f) / h, t = 0;
            switch (g) {
            case Gradient::Vertical:
                t = py;
                break;
            case Gradient::Horizontal:
                t = px;
                break;
            case Gradient::Diagonal:
                t = (px + py) / 2;
                break;
            case Gradient::Radial:
                // 0.7071 is the distance from the middle to a corner in these 0..1 coordinates, so
                // the last stop is reached at the corners. On a picture that is not square the
                // rings are ellipses.
                t = std::min(1.0f, std::hypot(px - 0.5f, py - 0.5f) / 0.7071f);
                break;
            }
            Pixel out = cols[0];
            if (cols.size() > 1) {
                // With three stops, t = 0.75 gives seg = 1.5, halfway between the second and
                // third. At t = 1 seg is 2, and the limit on i keeps i + 1 inside the list while
                // the mix still lands on the last stop.
                float seg = t * float(cols.size() - 1);
                size_t i = std::min(cols.size() - 2, size_t(seg));
                out = mix(cols[i], cols[i + 1], seg - float(i));
            }
            // A whisper of ordered noise keeps smooth gradients from banding in JPEG.
            float d = (float((x * 7 + y * 13) % 5) - 2.0f) / 1024.0f;
            // The offset is at most 2/1024, about half a step of an 8-bit channel, and the same
            // for all three channels, so it does not tint the colour.
            out.r += d;
            out.g += d;
            out.b += d;
            img.at(x, y) = out;
        }
}

void paste(Image& dst, const Image& src, const Placement& p) {
    Mapping m(src, p);
    int x0, y0, x1, y1;
    m.bounds(dst.width(), dst.height(), x0, y0, x1, y1);
    const int n = samplesFor(src, p);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Pixel s = coverage(src, m, x, y, n);
            if (s.a <= 0) continue;
            Pixel& d = dst.at(x, y);
            // Premultiplied "over": the source is added as it is, and only the destination is
            // scaled by what the source leaves uncovered.
            float k = 1 - s.a;
            d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
        }
}

void pasteShadow(Image& dst, const Image& src, const Placement& p, float opacity) {
    const int w = dst.width(), h = dst.height();
    // The mask spans the whole picture, not just the glyph's box, so that the blur can spread past
    // that box.
    std::vector<float> mask(size_t(w) * size_t(h), 0.0f);
    Placement sp = p;
    // The shadow falls slightly below the glyph: at height 250 it moves down 8.75 pixels, with a
    // blur radius of 7.
    sp.cy += p.height * 0.035f;
    Mapping m(src, sp);
    int x0, y0, x1, y1;
    m.bounds(w, h, x0, y0, x1, y1);
    const int n = samplesFor(src, sp);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            mask[size_t(y) * size_t(w) + size_t(x)] = coverage(src, m, x, y, n).a;
    // Two box blurs each way come close to a soft Gaussian edge.
    const int r = std::max(2, int(p.height * 0.03f));
    std::vector<float> tmp(mask.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                // Beyond the border the edge pixel is repeated, so the divisor stays 2r + 1 and a
                // shadow touching the border does not fade there.
                for (int k = -r; k <= r; ++k)
                    s += mask[size_t(y) * size_t(w) + size_t(std::clamp(x + k, 0, w - 1))];
                tmp[size_t(y) * size_t(w) + size_t(x)] = s / float(2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k)
                    s += tmp[size_t(std::clamp(y + k, 0, h - 1)) * size_t(w) + size_t(x)];
                mask[size_t(y) * size_t(w) + size_t(x)] = s / float(2 * r + 1);
            }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = mask[size_t(y) * size_t(w) + size_t(x)] * opacity;
            if (a <= 0) continue;
            Pixel& d = dst.at(x, y);
            // Only colour is scaled; alpha stays, so an opaque background remains opaque.
            d.r *= 1 - a;
            d.g *= 1 - a;
            d.b *= 1 - a;
        }
}

void addVignette(Image& img, float strength) {
    const float w = float(img.width()), h = float(img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            float dx = (float(x) + 0.5f) / w - 0.5f, dy = (float(y) + 0.5f) / h - 0.5f;
            float r2 = (dx * dx + dy * dy) * 2; // 0 in the middle, 1 in the corners
            // With strength 0.2 the middle is multiplied by 1.08 and the corners by 0.88;
            // brightness is unchanged where r2 is 0.4.
            float k = 1 + strength * 0.4f - strength * r2;
            Pixel& p = img.at(x, y);
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
}

bool saveImage(const Image& img, const std::string& path, int quality) {
    SurfacePtr s(
        SDL_CreateRGBSurfaceWithFormat(0, img.width(), img.height(), 24, SDL_PIXELFORMAT_RGB24));
    if (!s) return false;
    for (int y = 0; y < img.height(); ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < img.width(); ++x) {
            const Pixel& p = img.at(x, y);
            // Pictures are opaque; anything left see-through is shown on white.
            float k = 1 - p.a;
            row[x * 3 + 0] = toByte(p.r + k);
            row[x * 3 + 1] = toByte(p.g + k);
            row[x * 3 + 2] = toByte(p.b + k);
        }
    }
    // The test is case-sensitive; any other ending is written as JPEG, and quality matters only
    // there.
    bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    int rc = png ? IMG_SavePNG(s.get(), path.c_str()) : IMG_SaveJPG(s.get(), path.c_str(), quality);
    return rc == 0;
}

Image loadImage(const std::string& path) {
    SurfacePtr raw(IMG_Load(path.c_str()));
    if (!raw) return {};
    SurfacePtr s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) return {};
    Image img(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            // Decoded files carry straight alpha, unlike the glyphs from the emoji font, so colour
            // is multiplied by alpha here to match Pixel.
            float a = row[x * 4 + 3] / 255.0f;
            img.at(x, y) = {row[x * 4] / 255.0f * a, row[x * 4 + 1] / 255.0f * a,
                            row[x * 4 + 2] / 255.0f * a, a};
        }
    }
    return img;
}

} // namespace orv::photos
