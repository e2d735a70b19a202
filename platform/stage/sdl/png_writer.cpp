/*
 * Encodes an SDL surface as an RGBA PNG, favouring speed over file size. writePngFast brings the
 * pixels into one byte order, locks them if needed and opens the file, then encodeBgraRows passes
 * the rows to libpng. Success means that the encoding, the flush and the close all worked.
 */
#include "platform/stage/sdl/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace orv::sdl {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct PngWriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngWriteStruct() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png) info = png_create_info_struct(png);
    }
    ~PngWriteStruct() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;
};

// libpng leaves by longjmp on an error, so nothing with a destructor may live
// in this function. The rows are in memory order B, G, R, A.
bool encodeBgraRows(png_structp png, png_infop info, std::FILE* out, const unsigned char* pixels,
                    int width, int height, int pitch) {
    // A libpng error in any call below lands here a second time, with a nonzero value, and becomes
    // a plain false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    // The lowest compression level above none, with no row filtering, keeps the time per row
    // short.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<std::ptrdiff_t>(y) * pitch);
    png_write_end(png, info);
    return true;
}

} // namespace

bool writePngFast(SDL_Surface* surface, const std::filesystem::path& file) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    // B, G, R, A in memory whatever the machine's byte order.
    SurfacePtr converted;
    SDL_Surface* src = surface;
    // On a little-endian machine this is the same format as ARGB8888, so such surfaces are written
    // without a copy.
    if (surface->format->format != SDL_PIXELFORMAT_BGRA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_BGRA32, 0));
        if (!converted) return false;
        src = converted.get();
    }
    if (SDL_MUSTLOCK(src) && SDL_LockSurface(src) != 0) return false;
    bool ok = false;
    {
        PngWriteStruct w;
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
        if (w.png && w.info && out) {
            ok = encodeBgraRows(w.png, w.info, out.get(),
                                static_cast<const unsigned char*>(src->pixels), src->w, src->h,
                                src->pitch);
            ok = std::fflush(out.get()) == 0 && ok;
            // release hands over the pointer so that FileCloser does not close it again. The call
            // stands before `&& ok` so that the file is closed even after a failed encode, and a
            // write error reported only at closing still counts.
            ok = std::fclose(out.release()) == 0 && ok;
        }
    }
    if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
    return ok;
}

} // namespace orv::sdl
