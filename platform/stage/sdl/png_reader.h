#pragma once
// Decodes the PNG files the game ships (8-bit RGB or RGBA, not interlaced)
// straight into the pixel layout pictures are kept in, in one pass: no second
// whole-size copy to convert, and zlib's checksum left to the chunks' own
// CRCs, which libpng checks anyway. Any other PNG is left to SDL_image.
#include "platform/base/sdl/sdl_handles.h"

#include <string_view>

namespace orv::sdl {

// The picture in `bytes` as ARGB8888 pixels, or as RGB24 when `keepRgb` and
// it has no alpha (what SDL_image gives for such a file). Null when it is not
// such a file or cannot be decoded: the caller then decodes it as before.
// `opaque`, when given, tells whether the file has no alpha channel (every
// pixel fully opaque).
[[nodiscard]] SurfacePtr decodeShippedPng(std::string_view bytes, bool keepRgb,
                                          bool* opaque = nullptr);

} // namespace orv::sdl
