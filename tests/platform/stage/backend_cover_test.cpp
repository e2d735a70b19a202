// A frame skips what an opaque full-screen picture or rectangle paints over
// (the splash over the menu being built beneath it): nothing beneath is
// decoded or drawn, and the frame looks exactly as if it had been.
#include "tests/platform/backend_fixture.h"

#include "platform/stage/sdl/offscreen_canvas.h"

#include <SDL_image.h>

#include <fstream>
#include <functional>

namespace orv::testing {
namespace {

// Draws the stage into memory at the device's pixel size. Tests read pixels for what a frame looks
// like and count textures made for what it decoded, since a skipped picture and a covered one look
// alike.
class CoverTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        const DeviceProfile& d = deviceProfile();
        std::string error;
        canvas = sdl::OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, &error);
        ASSERT_TRUE(canvas) << error;
    }
    void TearDown() override {
        canvas.reset();
        BackendTest::TearDown();
    }
    // An 8 x 8 picture of one colour; `holeAlpha` below 255 makes one pixel see-through.
    std::string picture(const std::string& name, Uint8 r, Uint8 g, Uint8 b, Uint8 holeAlpha = 255) {
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        const SDL_Rect hole{3, 3, 1, 1};
        // SDL_FillRect writes the alpha as it is, without blending, so 0 really leaves a hole.
        // With 255 the pixel gets the colour it already has.
        SDL_FillRect(s.get(), &hole, SDL_MapRGBA(s->format, r, g, b, holeAlpha));
        const auto path = scratch.path() / name;
        EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
        return path.string();
    }
    // x and y are the picture's centre, so the middle of the screen makes it cover edge to edge.
    std::shared_ptr<Image> fullScreen(Group* parent, const std::string& file) {
        auto img = newImage(parent, file, screenWidth, screenHeight);
        img->x = screenWidth / 2;
        img->y = screenHeight / 2;
        return img;
    }
    // Takes stage units and scales them to the surface: on one twice as wide as the stage, x 160
    // reads column 320.
    Rgba at(float x, float y) {
        SDL_Surface* s = canvas->surface();
        return pixelAt(s, static_cast<int>(x * static_cast<float>(s->w) / screenWidth),
                       static_cast<int>(y * static_cast<float>(s->h) / screenHeight));
    }
    // A running total for the life of the canvas, so tests with several frames compare it before
    // and after.
    std::uint64_t imagesMade() const { return canvas->stats().imageTexturesMade; }

    std::unique_ptr<sdl::OffscreenCanvas> canvas;
};

TEST_F(CoverTest, OpaqueFullScreenPictureHidesWhatIsBeneathUntilItFades) {
    auto beneath = newImage(nullptr, picture("red.png", 255, 0, 0), 100, 100);
    beneath->x = 160;
    beneath->y = 284;
    auto plate = newRect(nullptr, 160, 400, 200, 50);
    plate->setFillColor({0, 1, 0, 1});
    auto cover = fullScreen(nullptr, picture("blue.png", 0, 0, 255));
    auto above = newRect(nullptr, 40, 40, 20, 20); // drawn after the cover: still shows
    above->setFillColor({1, 1, 1, 1});

    canvas->draw(stage());
    EXPECT_EQ(imagesMade(), 1u) << "only the cover's picture is needed";
    EXPECT_TRUE(near(at(160, 284), {0, 0, 255}));
    EXPECT_TRUE(near(at(160, 400), {0, 0, 255}));
    EXPECT_TRUE(near(at(40, 40), {255, 255, 255}));

    cover->alpha = 0.5f; // fading: what is beneath shows through
    canvas->draw(stage());
    // The blue picture's texture is kept from the first frame and the red one is made now: 1 + 1.
    EXPECT_EQ(imagesMade(), 2u);
    // Half of 255 from each layer is about 128: red and blue here, green and blue on the plate.
    EXPECT_TRUE(near(at(160, 284), {128, 0, 128}));
    EXPECT_TRUE(near(at(160, 400), {0, 128, 128}));
}

TEST_F(CoverTest, OnlyWhatHidesEveryPixelCompletelyCounts) {
    struct Case {
        const char* name;
        bool hides;
        std::function<void()> build; // on top of one small picture
    };
    // Several misses are very close to full cover: alpha 254 in one pixel, 0.99 for the whole,
    // half a unit to the side. None of them may be rounded up to a cover.
    const std::vector<Case> cases = {
        {"opaque picture", true, [this] { fullScreen(nullptr, picture("c.png", 0, 0, 255)); }},
        {"tinted opaque picture", true,
         [this] {
             fullScreen(nullptr, picture("c.png", 255, 255, 255))->setFillColor({0, 1, 0, 1});
         }},
        {"square opaque rectangle in a group", true,
         [] {
             auto g = newGroup(nullptr);
             newRect(g.get(), 160, 284, 320, 568)->setFillColor({0, 0, 1, 1});
         }},
        {"one see-through pixel", false,
         [this] { fullScreen(nullptr, picture("c.png", 0, 0, 255, 0)); }},
        {"one pixel not quite opaque", false,
         [this] { fullScreen(nullptr, picture("c.png", 0, 0, 255, 254)); }},
        {"almost opaque", false,
         [this] { fullScreen(nullptr, picture("c.png", 0, 0, 255))->alpha = 0.99f; }},
        {"almost opaque tint", false,
         [this] {
             fullScreen(nullptr, picture("c.png", 0, 0, 255))->setFillColor({1, 1, 1, 0.99f});
         }},
        {"in an almost opaque group", false,
         [this] {
             auto g = newGroup(nullptr);
             g->alpha = 0.99f;
             fullScreen(g.get(), picture("c.png", 0, 0, 255));
         }},
        {"in a clipping group", false,
         [this] {
             auto g = newGroup(nullptr);
             // The picture itself is opaque and full size, but the clip lets only part of it
             // through.
             g->clip = Bounds{0, 0, 320, 300};
             fullScreen(g.get(), picture("c.png", 0, 0, 255));
         }},
        {"slightly turned", false,
         [this] { fullScreen(nullptr, picture("c.png", 0, 0, 255))->rotation = 0.5f; }},
        {"a pixel short", false,
         [this] { fullScreen(nullptr, picture("c.png", 0, 0, 255))->x += 0.5f; }},
        {"rounded rectangle", false,
         [] {
             auto r = newRect(nullptr, 160, 284, 320, 568);
             r->setFillColor({0, 0, 1, 1});
             r->cornerRadius = 4;
         }},
        {"half-transparent rectangle", false,
         [] {
             newRect(nullptr, 160, 284, 320, 568)->setFillColor({0, 0, 1, 0.5f});
         }},
    };
    for (const Case& c : cases) {
        // Walks a copy, because removeSelf changes the list of children during the loop.
        for (const auto& k : std::vector(stage().children()))
            k->removeSelf(); // the case before
        auto beneath = newImage(nullptr, picture("red.png", 255, 0, 0), 100, 100);
        ASSERT_TRUE(beneath);
        beneath->x = 160;
        beneath->y = 284;
        c.build();
        const auto before = imagesMade();
        // Looks inside groups too, as some cases put their cover in one. A std::function, so that
        // the lambda can call itself by name.
        const std::function<std::uint64_t(const Group&)> pictures = [&](const Group& g) {
            std::uint64_t n = 0;
            for (const auto& o : g.children())
                n += o->type() == ObjectType::Image   ? 1
                     : o->type() == ObjectType::Group ? pictures(static_cast<const Group&>(*o))
                                                      : 0;
            return n;
        };
        const std::uint64_t all = pictures(stage());
        canvas->draw(stage());
        // Two pictures with a real cover make 1 texture; a covering rectangle over the one picture
        // makes 0; a miss makes them all.
        const auto made = imagesMade() - before;
        if (c.hides)
            EXPECT_EQ(made, all - 1) << c.name << ": the picture beneath was drawn";
        else
            EXPECT_EQ(made, all) << c.name << ": the picture beneath was skipped";
    }
}

TEST_F(CoverTest, CutOffPictureIsRefusedAtOnce) {
    const std::string file = picture("whole.png", 10, 20, 30);
    // Shows that the whole file loads, so the null below can only come from the cut.
    ASSERT_TRUE(newImage(nullptr, file, 10, 10));
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto cut = scratch.path() / "cut.png";
    // The closing IEND chunk of a PNG takes 12 bytes, so 20 also cut 8 from the chunk before it.
    // The stream is a temporary, closed at the end of this statement and so flushed before the
    // file is read.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    EXPECT_EQ(newImage(nullptr, cut.string(), 10, 10), nullptr);
}

} // namespace
} // namespace orv::testing
