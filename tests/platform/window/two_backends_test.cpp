// Two engines, each with its own headless backend and its own resources: the
// same picture name shows each engine its own file.
#include "platform/base/sdl/sdl_handles.h"
#include "tests/platform/backend_fixture.h"

#include <SDL_image.h>

namespace orv::testing {
namespace {

// A resources folder whose "images/p.png" is one solid colour.
void makeResources(const std::filesystem::path& dir, Uint8 r, Uint8 g, Uint8 b) {
    std::filesystem::create_directories(dir / "images");
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s.get(), (dir / "images/p.png").c_str()), 0);
}

// What the engine's backend shows at the stage point (x, y).
Rgba shownAt(Backend& backend, const std::filesystem::path& shot, float x, float y) {
    EXPECT_TRUE(backend.saveShot(shot));
    sdl::SurfacePtr s(IMG_Load(shot.c_str()));
    if (!s) return {};
    sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    return pixelAt(argb.get(), int(x / screenWidth * float(argb->w)),
                   int(y / screenHeight * float(argb->h)));
}

TEST(TwoBackends, EachEngineDrawsItsOwnFilesUnderTheSameName) {
    ScratchDir scratch;
    const auto& root = scratch.path();
    makeResources(root / "red", 255, 0, 0);
    makeResources(root / "blue", 0, 0, 255);
    // Files alike in size and time (as a copy that keeps times makes them):
    // only the path tells them apart.
    std::filesystem::last_write_time(root / "blue/images/p.png",
                                     std::filesystem::last_write_time(root / "red/images/p.png"));
    std::string error;

    Engine red;
    const Engine::Use onRed(red);
    setDirectories({root / "red", root / "docs-red", root / "tmp-red"});
    auto redBackend = createBackend(red, {true, "red"}, &error);
    ASSERT_TRUE(redBackend) << error;
    auto a = newImage(nullptr, "images/p.png", 100, 100);
    a->x = 160;
    a->y = 284;

    Engine blue;
    const Engine::Use onBlue(blue); // in use from here, inside red's
    setDirectories({root / "blue", root / "docs-blue", root / "tmp-blue"});
    auto blueBackend = createBackend(blue, {true, "blue"}, &error);
    ASSERT_TRUE(blueBackend) << error;
    auto b = newImage(nullptr, "images/p.png", 100, 100);
    b->x = 160;
    b->y = 284;

    // Drawn in turn, whichever engine is in use: each backend draws its own.
    EXPECT_TRUE(near(shownAt(*redBackend, root / "red.png", 160, 284), {255, 0, 0}));
    EXPECT_TRUE(near(shownAt(*blueBackend, root / "blue.png", 160, 284), {0, 0, 255}));
    EXPECT_TRUE(near(shownAt(*redBackend, root / "red2.png", 160, 284), {255, 0, 0}));
    blueBackend.reset();
    b.reset();
}

} // namespace
} // namespace orv::testing
