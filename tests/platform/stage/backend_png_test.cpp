// Shots are written by our own PNG writer: what it writes must read back as
// the very pixels of the surface, whatever that surface's pixel layout.
#include "tests/platform/backend_fixture.h"

#include "platform/stage/sdl/png_writer.h"

#include <SDL_image.h>

#include <tuple>

namespace orv::testing {
namespace {

TEST(PngWriterTest, ReadsBackPixelForPixelFromEitherLayout) {
    ScratchDir dir;
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, format));
        ASSERT_TRUE(s);
        // Every channel differs from the others, so a swapped channel shows.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const SDL_Rect px{x, y, 1, 1};
                SDL_FillRect(s.get(), &px,
                             SDL_MapRGBA(s->format, static_cast<Uint8>(30 * x + 1),
                                         static_cast<Uint8>(40 * y + 2), 200,
                                         static_cast<Uint8>(255 - 9 * (x + y))));
            }
        const auto file = dir.path() / ("shot" + std::to_string(format) + ".png");
        ASSERT_TRUE(sdl::writePngFast(s.get(), file));

        sdl::SurfacePtr back(IMG_Load(file.c_str()));
        ASSERT_TRUE(back) << IMG_GetError();
        ASSERT_EQ(back->w, 7);
        ASSERT_EQ(back->h, 5);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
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
    EXPECT_FALSE(sdl::writePngFast(nullptr, "/tmp/never.png"));
}

} // namespace
} // namespace orv::testing
