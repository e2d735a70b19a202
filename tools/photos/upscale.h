// Enlarging the emoji bitmaps. The colour font carries its emoji as bitmaps
// of about 128 pixels, and a picture shows them up to 430 pixels high: plain
// bilinear enlarging would blur every edge over three or four pixels. The art
// is flat colour with clean edges, so a sharp cubic enlargement followed by
// an edge-tightening pass looks close to drawing it at that size.
#pragma once

#include "tools/photos/image.h"

namespace orv::photos {

// `src` enlarged `factor` times in each direction (premultiplied in and out).
Image upscaleSharp(const Image& src, int factor);

} // namespace orv::photos
