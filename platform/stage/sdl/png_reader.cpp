#include "platform/stage/sdl/png_reader.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace orv::sdl {

namespace {

// A file refused here is decoded again by SDL_image, which says what is
// wrong with it, if anything: nothing is printed here.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

struct PngReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReadStruct() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReadStruct() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;
};

struct Source {
    const unsigned char* data;
    size_t size;
    size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (n > src->size - src->at) png_error(png, "truncated");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

// The header, read: whether the file is one decoded here, and its layout.
struct Layout {
    png_uint_32 w = 0, h = 0;
    bool alpha = false;
};

// libpng leaves by longjmp on an error, so nothing with a destructor may live
// in these two functions.
bool readHeader(png_structp png, png_infop info, Source* src, Layout* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, src, readFromMemory);
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth != 8 || png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    out->w = png_get_image_width(png, info);
    out->h = png_get_image_height(png, info);
    out->alpha = type == PNG_COLOR_TYPE_RGB_ALPHA;
    return true;
}

bool readRows(png_structp png, png_infop info, bool bgra, bool addAlpha, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    if (bgra) png_set_bgr(png);
    if (addAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    return true;
}

} // namespace

SurfacePtr decodeShippedPng(std::string_view bytes, bool keepRgb, bool* opaque) {
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN || bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return nullptr;
    PngReadStruct s;
    if (!s.info) return nullptr;
    Source src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    Layout layout;
    if (!readHeader(s.png, s.info, &src, &layout)) return nullptr;
    const bool rgb24 = keepRgb && !layout.alpha;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(layout.w), static_cast<int>(layout.h), rgb24 ? 24 : 32,
        rgb24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return nullptr;
    std::vector<png_bytep> rows(layout.h);
    for (png_uint_32 y = 0; y < layout.h; ++y)
        rows[y] = static_cast<png_bytep>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    // ARGB8888 is B, G, R, A in memory on this byte order.
    if (!readRows(s.png, s.info, !rgb24, !rgb24 && !layout.alpha, rows.data())) return nullptr;
    if (opaque) *opaque = !layout.alpha;
    return surface;
}

} // namespace orv::sdl
