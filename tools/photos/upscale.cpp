#include "tools/photos/upscale.h"

#include <algorithm>
#include <cmath>

namespace orv::photos {

namespace {

// Catmull-Rom weights: sharper than bilinear, and exact at the pixels.
void cubicWeights(float t, float w[4]) {
    const float t2 = t * t, t3 = t2 * t;
    w[0] = 0.5f * (-t3 + 2 * t2 - t);
    w[1] = 0.5f * (3 * t3 - 5 * t2 + 2);
    w[2] = 0.5f * (-3 * t3 + 4 * t2 + t);
    w[3] = 0.5f * (t3 - t2);
}

Pixel clampPremultiplied(Pixel p) {
    p.a = std::clamp(p.a, 0.0f, 1.0f);
    p.r = std::clamp(p.r, 0.0f, p.a);
    p.g = std::clamp(p.g, 0.0f, p.a);
    p.b = std::clamp(p.b, 0.0f, p.a);
    return p;
}

Image cubic(const Image& src, int f) {
    Image out(src.width() * f, src.height() * f);
    auto get = [&](int x, int y) -> Pixel {
        if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) return {};
        return src.at(x, y);
    };
    for (int y = 0; y < out.height(); ++y) {
        const float sy = (float(y) + 0.5f) / float(f) - 0.5f;
        const int y0 = int(std::floor(sy));
        float wy[4];
        cubicWeights(sy - float(y0), wy);
        for (int x = 0; x < out.width(); ++x) {
            const float sx = (float(x) + 0.5f) / float(f) - 0.5f;
            const int x0 = int(std::floor(sx));
            float wx[4];
            cubicWeights(sx - float(x0), wx);
            Pixel acc;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const Pixel p = get(x0 - 1 + i, y0 - 1 + j);
                    const float w = wx[i] * wy[j];
                    acc.r += p.r * w;
                    acc.g += p.g * w;
                    acc.b += p.b * w;
                    acc.a += p.a * w;
                }
            out.at(x, y) = clampPremultiplied(acc);
        }
    }
    return out;
}

// A box blur of radius r each way, twice: near enough a Gaussian.
Image blurred(const Image& src, int r) {
    Image a = src, b = src;
    const int w = src.width(), h = src.height();
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Pixel s;
                for (int k = -r; k <= r; ++k) {
                    const Pixel& p = a.at(std::clamp(x + k, 0, w - 1), y);
                    s.r += p.r, s.g += p.g, s.b += p.b, s.a += p.a;
                }
                const float n = float(2 * r + 1);
                b.at(x, y) = {s.r / n, s.g / n, s.b / n, s.a / n};
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Pixel s;
                for (int k = -r; k <= r; ++k) {
                    const Pixel& p = b.at(x, std::clamp(y + k, 0, h - 1));
                    s.r += p.r, s.g += p.g, s.b += p.b, s.a += p.a;
                }
                const float n = float(2 * r + 1);
                a.at(x, y) = {s.r / n, s.g / n, s.b / n, s.a / n};
            }
    }
    return a;
}

} // namespace

Image upscaleSharp(const Image& src, int factor) {
    if (factor <= 1 || src.width() == 0) return src;
    Image up = cubic(src, factor);
    // Unsharp masking at about the width that the enlargement smeared an
    // edge over gives colour boundaries back their step.
    const Image soft = blurred(up, std::max(1, factor / 2));
    constexpr float kAmount = 0.9f;
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x) {
            Pixel p = up.at(x, y);
            const Pixel& s = soft.at(x, y);
            // Inside the emoji only: at its rim the mask would throw a light
            // seam (colour brighter than the coverage allows).
            if (p.a > 0.98f && s.a > 0.98f) {
                p.r += kAmount * (p.r - s.r);
                p.g += kAmount * (p.g - s.g);
                p.b += kAmount * (p.b - s.b);
                p = clampPremultiplied(p);
            } else if (p.a > 0) {
                // The rim: colours as they were, the coverage ramp made
                // steeper so the silhouette is crisp at the enlarged size.
                const float a = std::clamp((p.a - 0.5f) * 1.6f + 0.5f, 0.0f, 1.0f);
                const float k = a / p.a;
                p = clampPremultiplied({p.r * k, p.g * k, p.b * k, a});
            }
            up.at(x, y) = p;
        }
    return up;
}

} // namespace orv::photos
