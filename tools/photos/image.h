// A plain RGBA picture in memory, premultiplied alpha, with the drawing the
// picture renderer needs: backgrounds, scaled/rotated pasting, soft shadows.
#pragma once

#include "tools/photos/recipe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::photos {

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0; // premultiplied, 0..1
};

class Image {
public:
    Image() = default;
    Image(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h)) {}
    [[nodiscard]] int width() const { return w_; }
    [[nodiscard]] int height() const { return h_; }
    Pixel& at(int x, int y) { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
    [[nodiscard]] const Pixel& at(int x, int y) const {
        return px_[size_t(y) * size_t(w_) + size_t(x)];
    }
    // Bilinear sample at a point in pixel coordinates (pixel centres at +0.5).
    [[nodiscard]] Pixel sample(float x, float y) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<Pixel> px_;
};

// Fills the whole picture with the recipe's background.
void paintBackground(Image& img, const std::vector<Rgb>& stops, Gradient g);

// Where and how one emoji goes: centre, height in pixels, rotation, mirror.
struct Placement {
    float cx = 0, cy = 0, height = 0, rotDeg = 0;
    bool flip = false;
};

// Pastes `src` over `dst`, scaled so its height is `p.height`.
void paste(Image& dst, const Image& src, const Placement& p);

// A soft dark copy of `src`'s outline under where `paste` would put it.
void pasteShadow(Image& dst, const Image& src, const Placement& p, float opacity);

// A slightly lighter glow in the middle, darker rim: keeps plain colours alive.
void addVignette(Image& img, float strength);

// Saves as JPEG (quality 0..100) or PNG (by extension); false on failure.
bool saveImage(const Image& img, const std::string& path, int quality);

// Loads a JPEG/PNG; empty image on failure.
Image loadImage(const std::string& path);

} // namespace orv::photos
