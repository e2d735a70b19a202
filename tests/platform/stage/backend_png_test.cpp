// Shots are written by our own PNG writer: what it writes must read back as
// the very pixels of the surface, whatever that surface's pixel layout. The
// game's own reader of shipped PNGs gives the very pixels SDL_image does, and
// leaves every other kind of PNG to it.
#include "tests/platform/backend_fixture.h"

#include "platform/stage/sdl/image_store.h"
#include "platform/stage/sdl/png_reader.h"
#include "platform/stage/sdl/png_writer.h"

#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace orv::testing {
namespace {

// Holds the PNG writer and the PNG reader each against SDL_image rather than against each other,
// so a mistake they shared could not cancel out. For the writer, a surface goes to a scratch file,
// is loaded back and compared channel by channel. For the reader, encodePng makes files in memory
// with libpng, viaSdlImage decodes the same bytes to ARGB8888 and samePixels compares the rows.
// What decodeShippedPng turns down must still come through ImageStore::decode with SDL_image's
// pixels, while a damaged file must give nothing.
TEST(PngWriterTest, ReadsBackPixelForPixelFromEitherLayout) {
    ScratchDir dir;
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, format));
        ASSERT_TRUE(s);
        // Every channel differs from the others, so a swapped channel shows.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                // The values stay within a byte, so none wraps: the last pixel, at 6,4, is red
                // 181, green 162, blue 200, alpha 165. Alpha falls below 255 everywhere but in the
                // first corner, so a writer that dropped it or multiplied it into the colours
                // would show.
                const SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s.get(), &px,
                             SDL_MapRGBA(s->format, static_cast<Uint8>(30 * x + 1),
                                         static_cast<Uint8>(40 * y + 2), 200,
                                         static_cast<Uint8>(255 - 9 * (x + y))));
            }
        // The format number keeps the two files apart in the shared directory.
        const auto file = dir.path() / ("shot" + std::to_string(format) + ".png");
        ASSERT_TRUE(sdl::writePngFast(s.get(), file));

        sdl::SurfacePtr back(IMG_Load(file.c_str()));
        ASSERT_TRUE(back) << IMG_GetError();
        // The loop below walks the size of s, so a smaller picture read back would be sampled
        // outside its pixels.
        ASSERT_EQ(back->w, 7);
        ASSERT_EQ(back->h, 5);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                // Compared by channel and not by raw bytes, because the loaded surface need not
                // have the layout of the one written.
                const Rgba want = pixelAt(s.get(), x, y), got = pixelAt(back.get(), x, y);
                EXPECT_EQ(std::tie(got.r, got.g, got.b, got.a),
                          std::tie(want.r, want.g, want.b, want.a))
                    << "format " << SDL_GetPixelFormatName(format) << " at " << x << "," << y;
            }
    }
}

TEST(PngWriterTest, UnwritablePlaceFails) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(s);
    EXPECT_FALSE(sdl::writePngFast(s.get(), "/nonexistent-dir/shot.png"));
    // The directory here is an ordinary one, so it is the null surface that makes this call fail.
    EXPECT_FALSE(sdl::writePngFast(nullptr, "/tmp/never.png"));
}

// A PNG of the given kind in memory, 5 x 3 pixels whose samples all differ.
struct PngKind {
    const char* name;
    int colorType;
    // Bits per sample, not per pixel: 4 with a palette puts two pixels in each byte.
    int depth = 8;
    bool interlaced = false;
    bool transparentColor = false; // a tRNS chunk
};

// libpng's write callback, which may be called many times for one picture. The io pointer is the
// string handed to png_set_write_fn, and each piece is added at its end.
void appendTo(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), n);
}

std::string encodePng(const PngKind& kind) {
    constexpr int w = 5, h = 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string out;
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_IHDR(png, info, w, h, kind.depth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    // The palette and the transparent colour have to be set before png_write_info, which writes
    // those chunks ahead of the pixel data. Sixteen entries are as many as a 4-bit index can
    // reach.
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = {static_cast<png_byte>(16 * i), static_cast<png_byte>(255 - 9 * i),
                          static_cast<png_byte>(40 + 7 * i)};
        png_set_PLTE(png, info, palette, 16);
    }
    // Samples within a row go up in steps of 11, so no pixel has the colour 1, 2, 3. It is the
    // presence of the chunk that makes this a different kind of file.
    if (kind.transparentColor) {
        png_color_16 key{};
        key.red = 1;
        key.green = 2;
        key.blue = 3;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    const int channels = png_get_channels(png, info);
    // Rounded up to whole bytes: 5 palette pixels of 4 bits are 20 bits and take 3 bytes, while 5
    // RGBA pixels of 8 bits take 20.
    const int bytesPerRow = (w * channels * kind.depth + 7) / 8; // whole bytes
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(size_t(bytesPerRow)));
    // Palette bytes stay below 16, so each holds index 0 followed by the value itself: the second
    // byte of the second row is 6, for indices 0 and 6. For other kinds the fourth byte of the
    // last row is 74 + 33 + 1 = 108; larger sums wrap to a byte.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < bytesPerRow; ++i)
            rows[size_t(y)][size_t(i)] = static_cast<png_byte>(
                kind.colorType == PNG_COLOR_TYPE_PALETTE ? (y * 5 + i) % 16 : 37 * y + 11 * i + 1);
    // These point into rows, which must not be resized until the picture is written.
    std::vector<png_bytep> pointers;
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_info(png, info);
    // Takes the whole picture at once and makes the passes of an interlaced one by itself, so both
    // cases share this call.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// SDL_image's decode, put in the one layout pictures are kept in.
sdl::SurfacePtr viaSdlImage(const std::string& bytes) {
    // The memory is read in place and not copied, so bytes has to outlive the decoding.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    sdl::SurfacePtr loaded(IMG_LoadPNG_RW(rw));
    // IMG_LoadPNG_RW leaves its source open, whether or not it succeeds.
    SDL_RWclose(rw);
    if (!loaded) return nullptr;
    return sdl::SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

::testing::AssertionResult samePixels(SDL_Surface* got, SDL_Surface* want) {
    // Two missing pictures count as a failure as well, so a test cannot pass because both decoders
    // gave up.
    if (!got || !want) return ::testing::AssertionFailure() << "no picture";
    if (got->w != want->w || got->h != want->h || got->format->format != want->format->format)
        return ::testing::AssertionFailure() << "not the same size or layout";
    // Just the bytes that hold pixels are compared, 20 for a row of 5 in ARGB8888. The pitch may
    // be larger, and the padding after them may hold anything.
    const int rowBytes = got->w * got->format->BytesPerPixel;
    for (int y = 0; y < got->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(got->pixels) + y * got->pitch,
                        static_cast<const Uint8*>(want->pixels) + y * want->pitch,
                        size_t(rowBytes)) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

TEST(PngReaderTest, ShippedKindsReadAsSdlImageReadsThem) {
    for (const PngKind& kind :
         {PngKind{"rgba", PNG_COLOR_TYPE_RGB_ALPHA}, PngKind{"rgb", PNG_COLOR_TYPE_RGB}}) {
        const std::string bytes = encodePng(kind);
        const sdl::SurfacePtr want = viaSdlImage(bytes);
        bool opaque = false;
        EXPECT_TRUE(samePixels(sdl::decodeShippedPng(bytes, false, &opaque).get(), want.get()))
            << kind.name;
        // A file without an alpha channel is reported opaque; the RGBA one is not, since its
        // samples include alpha below 255.
        EXPECT_EQ(opaque, kind.colorType == PNG_COLOR_TYPE_RGB) << kind.name;
        // Kept in three bytes a pixel, as SDL_image gives it, when asked.
        const sdl::SurfacePtr rgb = sdl::decodeShippedPng(bytes, true);
        ASSERT_TRUE(rgb) << kind.name;
        EXPECT_EQ(rgb->format->format, kind.colorType == PNG_COLOR_TYPE_RGB
                                           ? SDL_PIXELFORMAT_RGB24
                                           : SDL_PIXELFORMAT_ARGB8888)
            << kind.name;
        // Brought to the layout of want, because samePixels refuses surfaces whose formats differ.
        const sdl::SurfacePtr widened(
            SDL_ConvertSurfaceFormat(rgb.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        EXPECT_TRUE(samePixels(widened.get(), want.get())) << kind.name;
    }
}

// Whatever the reader leaves, or refuses, the picture store still decodes
// the way it always did: the same pixels as SDL_image, and nothing for a
// damaged file.
TEST(PngReaderTest, OtherKindsAndDamagedFilesAreLeftToSdlImage) {
    ScratchDir dir;
    const PngKind others[] = {
        {"interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 4},
        {"grey", PNG_COLOR_TYPE_GRAY},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA},
        {"16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
    };
    // Each kind is tried twice from the same bytes: the reader must decline it, and the store must
    // then give the picture SDL_image gives.
    for (const PngKind& kind : others) {
        const std::string bytes = encodePng(kind);
        EXPECT_FALSE(sdl::decodeShippedPng(bytes, false)) << kind.name;
        const auto file = dir.path() / (std::string(kind.name) + ".png");
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_TRUE(samePixels(sdl::ImageStore::decode(file).get(), viaSdlImage(bytes).get()))
            << kind.name;
    }
    std::string damaged = encodePng({"rgba", PNG_COLOR_TYPE_RGB_ALPHA});
    // The chunk's data starts 4 bytes after the start of its name, so idat + 6 is the third byte
    // of data, just past the two-byte zlib header. The chunk's length and name stay intact.
    const size_t idat = damaged.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    damaged[idat + 6] = static_cast<char>(damaged[idat + 6] ^ 0x5A); // its CRC no longer holds
    EXPECT_FALSE(sdl::decodeShippedPng(damaged, false));
    EXPECT_FALSE(sdl::decodeShippedPng(damaged.substr(0, damaged.size() / 2), false));
    const auto file = dir.path() / "damaged.png";
    std::ofstream(file, std::ios::binary) << damaged;
    EXPECT_FALSE(sdl::ImageStore::decode(file));
}

} // namespace
} // namespace orv::testing
