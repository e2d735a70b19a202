// Drawing the tree offscreen: stretch, nested transforms, rounded corners,
// outlines, opacity, tint, clipping, and the texture caches.
#include "tests/platform/backend_fixture.h"

#include "platform/base/trace.h"
#include "platform/stage/sdl/half_size.h"
#include "platform/stage/sdl/offscreen_canvas.h"

#include <SDL_image.h>

#include <limits>

namespace orv::testing {
namespace {

using sdl::OffscreenCanvas;

class RenderTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        const DeviceProfile& d = deviceProfile();
        std::string error;
        canvas = OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, &error);
        ASSERT_TRUE(canvas) << error;
    }
    void TearDown() override {
        canvas.reset();
        BackendTest::TearDown();
    }
    // Pixel at a logical stage point.
    Rgba at(float x, float y) {
        SDL_Surface* s = canvas->surface();
        const int px = static_cast<int>(x * static_cast<float>(s->w) / screenWidth);
        const int py = static_cast<int>(y * static_cast<float>(s->h) / screenHeight);
        return pixelAt(s, px, py);
    }
    void draw() { canvas->draw(stage()); }
    // A plain picture file of one colour.
    std::string picture(const std::string& name, Uint8 r, Uint8 g, Uint8 b, int size = 8) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        const auto path = scratch.path() / name;
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path.string();
    }

    std::unique_ptr<OffscreenCanvas> canvas;
    const Rgba black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255};
};

class Iphone4RenderTest : public RenderTest {
    [[nodiscard]] std::string device() const override { return "iphone4"; }
};

TEST_F(Iphone4RenderTest, StageIsStretchedInEachDirectionSeparately) {
    // The top-left quarter of the stage: 320 x 480 pixels on a 640 x 960 screen.
    auto r = newRect(nullptr, 80, 142, 160, 284);
    r->setFillColor({1, 0, 0, 1});
    draw();
    SDL_Surface* s = canvas->surface();
    ASSERT_EQ(s->w, 640);
    ASSERT_EQ(s->h, 960);
    EXPECT_TRUE(near(pixelAt(s, 315, 475), red));
    EXPECT_TRUE(near(pixelAt(s, 325, 475), black));
    EXPECT_TRUE(near(pixelAt(s, 315, 485), black));
}

TEST_F(RenderTest, NestedRotationAndNonUniformScaleCompose) {
    auto outer = newGroup(nullptr);
    outer->x = 160;
    outer->y = 284;
    outer->rotation = 90;
    auto inner = newGroup(outer.get());
    inner->xScale = 2;
    auto bar =
        newRect(inner.get(), 0, 0, 40, 10); // 80 x 10 after the scale, upright after the turn
    bar->setFillColor({0, 1, 0, 1});
    draw();
    EXPECT_TRUE(near(at(160, 284 + 35), green));
    EXPECT_TRUE(near(at(160, 284 - 35), green));
    EXPECT_TRUE(near(at(160 + 35, 284), black));
    EXPECT_TRUE(near(at(160 + 8, 284), black));
}

TEST_F(RenderTest, RoundedCornersAndCentredOutline) {
    auto r = newRect(nullptr, 160, 284, 100, 100);
    r->cornerRadius = 30;
    r->setFillColor({1, 0, 0, 1});
    r->strokeWidth = 4;
    r->setStrokeColor({0, 1, 0, 1});
    draw();
    EXPECT_TRUE(near(at(160, 284), red));
    EXPECT_TRUE(near(at(112, 240), black)) << "corner cut away";
    EXPECT_TRUE(near(at(160, 284 - 50), green)) << "outline on the edge";
    EXPECT_TRUE(near(at(160, 284 - 51.5f), green)) << "half outside";
    EXPECT_TRUE(near(at(160, 284 - 47), red)) << "fill inside the outline";
    EXPECT_TRUE(near(at(160, 284 - 53), black));
}

TEST_F(RenderTest, OpacityTintAndHiddenObjects) {
    auto half = newRect(nullptr, 50, 50, 40, 40);
    half->setFillColor({1, 1, 1, 1});
    half->alpha = 0.5f;
    auto g = newGroup(nullptr);
    g->alpha = 0.5f;
    auto nested = newRect(g.get(), 150, 50, 40, 40);
    nested->setFillColor({1, 1, 1, 1});
    nested->alpha = 0.5f; // 0.25 on screen

    auto img = newImage(nullptr, picture("white.png", 255, 255, 255), 40, 40);
    ASSERT_TRUE(img);
    img->x = 250;
    img->y = 50;
    img->setFillColor({1, 0, 0, 1});

    auto hidden = newRect(nullptr, 50, 150, 40, 40);
    hidden->isVisible = false;
    auto clear = newRect(nullptr, 150, 150, 40, 40);
    clear->alpha = 0;
    clear->isHitTestable = true; // catches touches, still draws nothing
    draw();
    EXPECT_TRUE(near(at(50, 50), {128, 128, 128}));
    EXPECT_TRUE(near(at(150, 50), {64, 64, 64}));
    EXPECT_TRUE(near(at(250, 50), red));
    EXPECT_TRUE(near(at(50, 150), black));
    EXPECT_TRUE(near(at(150, 150), black));
}

TEST_F(RenderTest, ClippingGroupCutsItsChildren) {
    auto window = newGroup(nullptr);
    window->x = 100;
    window->y = 100;
    window->clip = Bounds{0, 0, 50, 50};
    auto big = newRect(window.get(), 50, 50, 100, 100); // reaches past the box
    big->setFillColor({0, 1, 0, 1});
    auto after = newRect(nullptr, 220, 120, 20, 20); // drawn after the clip is gone
    after->setFillColor({1, 0, 0, 1});
    draw();
    EXPECT_TRUE(near(at(125, 125), green));
    EXPECT_TRUE(near(at(175, 125), black));
    EXPECT_TRUE(near(at(125, 175), black));
    EXPECT_TRUE(near(at(220, 120), red));
}

TEST_F(RenderTest, PictureRewrittenOnDiskIsDrawnAnew) {
    // Downloads land under one name; the next picture made from it shows the new content.
    const std::string file = picture("p.png", 255, 0, 0);
    auto first = newImage(nullptr, file, 60, 60);
    first->x = 100;
    first->y = 100;
    draw();
    EXPECT_TRUE(near(at(100, 100), red));
    first->removeSelf();
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) -
                                               std::chrono::seconds(5));
    picture("p.png", 0, 255, 0);
    auto second = newImage(nullptr, file, 60, 60);
    second->x = 100;
    second->y = 100;
    draw();
    EXPECT_TRUE(near(at(100, 100), green));
}

TEST_F(RenderTest, MissingPictureGivesNoObjectAndOneTraceLine) {
    trace().clear();
    EXPECT_EQ(newImage(nullptr, "images/no_such_picture.png", 10, 10), nullptr);
    const auto lines = trace().linesOfKind("missing");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("file", ""), "images/no_such_picture.png");
}

TEST_F(RenderTest, TextTexturesAreMadeOncePerStringFontAndSize) {
    std::vector<std::shared_ptr<Text>> texts;
    for (int i = 0; i < 40; ++i) {
        auto t = newText(nullptr, "Word " + std::to_string(i), 160,
                         10.0f + static_cast<float>(i * 13), "Curse Casual JVE", 14);
        texts.push_back(t);
    }
    draw();
    const auto first = canvas->stats().textTexturesMade;
    EXPECT_EQ(first, 40u);
    draw();
    EXPECT_EQ(canvas->stats().textTexturesMade, first) << "second frame made textures";
    for (auto& t : texts)
        t->setFillColor({1, 0.5f, 0, 1});
    draw();
    EXPECT_EQ(canvas->stats().textTexturesMade, first) << "a colour change is not a new texture";
    texts[0]->setText("Changed");
    draw();
    EXPECT_EQ(canvas->stats().textTexturesMade, first + 1);
}

TEST_F(RenderTest, TextDrawsInsideItsMeasuredBox) {
    auto t = newText(nullptr, "HHHH", 160, 284, "Helvetica", 40);
    t->setFillColor({1, 1, 1, 1});
    // Measured with the real font: wider than tall, and about the font size high.
    EXPECT_GT(t->width(), t->height());
    EXPECT_NEAR(t->height(), 46, 8);
    draw();
    const Bounds b = t->contentBounds();
    int lit = 0, outside = 0;
    SDL_Surface* s = canvas->surface();
    for (int y = 0; y < s->h; y += 2)
        for (int x = 0; x < s->w; x += 2) {
            if (pixelAt(s, x, y).r < 128) continue;
            const float lx = static_cast<float>(x) * screenWidth / static_cast<float>(s->w),
                        ly = static_cast<float>(y) * screenHeight / static_cast<float>(s->h);
            (b.contains(lx, ly) ? lit : outside)++;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace orv::testing

namespace orv::testing {
namespace {

// The software renderer's short cuts (a resting tilted group drawn as one
// composed picture, opaque pictures copied, a large dimmer blended as a
// picture) show what drawing piece by piece showed.
TEST_F(RenderTest, ShortCutsDrawWhatThePiecesDrew) {
    auto bg = newImage(nullptr, "images/bgr.png", screenWidth, screenHeight);
    ASSERT_TRUE(bg);
    bg->x = screenWidth / 2;
    bg->y = screenHeight / 2;
    auto photo = newGroup(nullptr);
    photo->x = 120.3f;
    photo->y = 140.7f;
    photo->rotation = -3;
    ASSERT_TRUE(newImage(photo.get(), "images/image_plate.png", 150, 150));
    auto inner = newImage(photo.get(), picture("blue.png", 20, 60, 200, 64), 120, 120);
    ASSERT_TRUE(inner);
    inner->y = -4;
    auto shade = newRect(photo.get(), 0, 50, 120, 20);
    shade->setFillColor({0, 0, 0, 0.55f});
    auto dim = newRect(nullptr, 160, 420, 320, 280);
    dim->setFillColor({0, 0, 0, 0.7f});

    // Piece by piece: the group is new, so it is not at rest yet.
    draw();
    SDL_Surface* s = canvas->surface();
    std::vector<Uint32> pieces(static_cast<Uint32*>(s->pixels),
                               static_cast<Uint32*>(s->pixels) + s->w * s->h);
    draw();
    draw(); // composed now
    int worst = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Rgba a = pixelAt(s, x, y);
            const Uint32 p = pieces[static_cast<size_t>(y * s->w + x)];
            const int d[3] = {std::abs(a.r - static_cast<int>((p >> 16) & 0xFF)),
                              std::abs(a.g - static_cast<int>((p >> 8) & 0xFF)),
                              std::abs(a.b - static_cast<int>(p & 0xFF))};
            worst = std::max({worst, d[0], d[1], d[2]});
        }
    EXPECT_LE(worst, 3);

    // Moved, it is drawn where it now is (piece by piece until it rests).
    photo->x += 60;
    draw();
    EXPECT_TRUE(near(at(180.3f, 136.7f), {20, 60, 200}));
    draw();
    draw();
    EXPECT_TRUE(near(at(180.3f, 136.7f), {20, 60, 200}));
}

} // namespace
} // namespace orv::testing

namespace orv::testing {
namespace {

struct HalfCase {
    const char* what;
    bool threeBytes; // decoded as RGB24, as a JPEG is
    int w, h;
    std::vector<Uint32> pixels; // ARGB, row by row
    int x, y;                   // the half-size pixel looked at
    Uint32 want;
};

TEST(HalfSize, EachPixelIsTheOpacityWeightedMeanOfItsTwoByTwo) {
    const HalfCase cases[] = {
        {"opaque colours mix",
         false,
         2,
         2,
         {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF},
         0,
         0,
         0xFF800080},
        {"see-through pixels lend no colour",
         false,
         2,
         2,
         {0xFFFF0000, 0x0000FF00, 0x0000FF00, 0x0000FF00},
         0,
         0,
         0x40FF0000},
        {"all see-through stays clear",
         false,
         2,
         2,
         {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF},
         0,
         0,
         0x00000000},
        {"an odd last column and row stand alone",
         false,
         3,
         3,
         {0xFF000000, 0xFF000000, 0xFF00FF00, 0xFF000000, 0xFF000000, 0xFF00FF00, 0xFF0000FF,
          0xFF0000FF, 0xFFFFFFFF},
         1,
         1,
         0xFFFFFFFF},
        {"three bytes a pixel are opaque",
         true,
         2,
         2,
         {0xFF102030, 0xFF102030, 0xFF305070, 0xFF305070},
         0,
         0,
         0xFF203850},
    };
    for (const HalfCase& c : cases) {
        sdl::SurfacePtr in(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, c.threeBytes ? 24 : 32,
                                                          c.threeBytes ? SDL_PIXELFORMAT_RGB24
                                                                       : SDL_PIXELFORMAT_ARGB8888));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Uint32 p = c.pixels[static_cast<size_t>(y * c.w + x)];
                Uint8* at = static_cast<Uint8*>(in->pixels) + y * in->pitch;
                if (!c.threeBytes) {
                    std::memcpy(at + x * 4, &p, 4);
                    continue;
                }
                at[x * 3] = static_cast<Uint8>(p >> 16);
                at[x * 3 + 1] = static_cast<Uint8>(p >> 8);
                at[x * 3 + 2] = static_cast<Uint8>(p);
            }
        const sdl::SurfacePtr half = sdl::halfSize(in.get());
        ASSERT_TRUE(half) << c.what;
        EXPECT_EQ(half->w, (c.w + 1) / 2) << c.what;
        EXPECT_EQ(half->h, (c.h + 1) / 2) << c.what;
        Uint32 got = 0;
        std::memcpy(&got, static_cast<Uint8*>(half->pixels) + c.y * half->pitch + c.x * 4, 4);
        EXPECT_EQ(got, c.want) << c.what << std::hex << ": got " << got;
    }
}

// Stripes one pixel wide, black and white, as a `size` x `size` picture file.
std::string stripes(const std::filesystem::path& dir, int size) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = x % 2 ? 0xFFFFFFFF : 0xFF000000;
    const auto path = dir / "stripes.png";
    EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
    return path.string();
}

TEST_F(RenderTest, PictureDrawnAtHalfItsSizeOrLessGetsAHalfSizeTexture) {
    // 64 x 64 pixels drawn 32 pixels wide (16 units on a screen of 2 pixels a unit).
    auto img = newImage(nullptr, stripes(scratch.path(), 64), 16, 16);
    ASSERT_TRUE(img);
    img->x = img->y = 100;
    draw();
    EXPECT_EQ(canvas->stats().imageBytes, 32u * 32 * 4);
    EXPECT_TRUE(near(at(100, 100), {128, 128, 128}, 10)) << "the stripes average to grey";

    // Enlarged, it is drawn from the whole picture, stripe by stripe.
    img->xScale = img->yScale = 2;
    draw();
    EXPECT_EQ(canvas->stats().imageBytes, 32u * 32 * 4 + 64 * 64 * 4);
    SDL_Surface* s = canvas->surface();
    const int px = 200, py = 200; // stage (100, 100) is pixel (200, 200)
    const int a = pixelAt(s, px, py).r, b = pixelAt(s, px + 1, py).r;
    EXPECT_GT(std::abs(a - b), 200) << a << " next to " << b;
}

// A 512 x 512 picture of one colour, 1 MB as a texture.
std::string bigPicture(const std::filesystem::path& dir, int i) {
    sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, static_cast<Uint8>(18 * i), 0, 0, 255));
    const auto path = dir / ("big" + std::to_string(i) + ".png");
    EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
    return path.string();
}

TEST_F(RenderTest, TexturesGoWithTheirObjectsAndStayWithinTwoScreensWorth) {
    constexpr std::size_t kMB = 1u << 20;
    auto shown = newImage(nullptr, bigPicture(scratch.path(), 0), 150, 150);
    auto closed = newImage(nullptr, bigPicture(scratch.path(), 1), 150, 150);
    ASSERT_TRUE(shown && closed);
    draw();
    EXPECT_EQ(canvas->stats().imageBytes, 2 * kMB);
    // A closed screen's picture goes; a hidden one of a screen still open stays.
    closed->removeSelf();
    shown->isVisible = false;
    draw();
    EXPECT_EQ(canvas->stats().imageBytes, kMB);

    // Screen after screen of new pictures: the oldest go past the budget, never
    // one on screen now.
    std::vector<std::shared_ptr<Image>> kept;
    for (int i = 2; i < 14; ++i) {
        if (!kept.empty()) kept.back()->isVisible = false;
        kept.push_back(newImage(nullptr, bigPicture(scratch.path(), i), 150, 150));
        kept.back()->x = 160;
        kept.back()->y = 284;
        draw();
        EXPECT_LE(canvas->stats().imageBytes, 8 * kMB) << "screen " << i;
        EXPECT_TRUE(near(at(160, 284), {18 * i, 0, 0})) << "screen " << i;
    }
    const auto made = canvas->stats().imageTexturesMade;
    draw();
    EXPECT_EQ(canvas->stats().imageTexturesMade, made) << "the picture on screen was kept";
    kept.back()->isVisible = false;
    shown->isVisible = true;
    draw();
    EXPECT_EQ(canvas->stats().imageTexturesMade, made + 1) << "the oldest went";
}

} // namespace
} // namespace orv::testing

namespace orv::testing {
namespace {

class TabletRenderTest : public RenderTest {
    [[nodiscard]] std::string device() const override { return "android-tablet"; }
};

// A photo enlarged on a tablet while it turns: 1100 pixels a side, a few
// degrees off upright, from a 600-pixel texture. SDL's software renderer
// fills such a triangle with sums that overflow and read far outside the
// texture (the shot crashed); it is drawn in pieces, and drawn whole.
TEST_F(TabletRenderTest, AnEnlargedTiltedPhotoIsDrawnWhole) {
    for (float turn : {-0.38f, 3.0f, 45.0f, -89.0f}) {
        SCOPED_TRACE(turn);
        auto photo = newImage(nullptr, picture("photo.png", 255, 0, 0, 600), 112, 112);
        ASSERT_TRUE(photo);
        photo->x = 160;
        photo->y = 284;
        photo->xScale = photo->yScale = 2;
        photo->rotation = turn;
        draw();
        EXPECT_TRUE(near(at(160, 284), red));
        EXPECT_TRUE(near(at(160 - 70, 284 - 70), red));
        EXPECT_TRUE(near(at(160 + 70, 284 + 70), red));
        EXPECT_TRUE(near(at(4, 4), black)) << "nothing outside it";
        photo->removeSelf();
    }
}

// Upright boxes reaching far past any screen (a long backdrop, a picture
// stretched ten thousand times) are still drawn where they show.
TEST_F(TabletRenderTest, AnUprightBoxFarLargerThanTheScreenIsDrawn) {
    auto backdrop = newRect(nullptr, 160, 5000, 320, 10000);
    backdrop->setFillColor({0, 1, 0, 1});
    draw();
    EXPECT_TRUE(near(at(160, 284), green));
    EXPECT_TRUE(near(at(2, 2), green));
    backdrop->removeSelf();
    auto photo = newImage(nullptr, picture("photo.png", 255, 0, 0, 600), 112, 112);
    ASSERT_TRUE(photo);
    photo->x = 160;
    photo->y = 284;
    photo->xScale = photo->yScale = 10000;
    draw();
    EXPECT_TRUE(near(at(160, 284), red));
    EXPECT_TRUE(near(at(2, 2), red));
}

// Transforms no picture can be drawn with (no size, no number, beyond any
// screen) draw nothing of it, and everything else as usual.
TEST_F(TabletRenderTest, DegenerateAndHugeGeometryIsNeverHandedToSdl) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x, y, scale, rotation;
    };
    const Case cases[] = {
        {"scale 0", 160, 284, 0, 10},        {"NaN place", nan, 284, 1, 0},
        {"NaN scale", 160, 284, nan, 0},     {"NaN turn", 160, 284, 1, nan},
        {"infinite place", inf, -inf, 1, 5}, {"infinite scale", 160, 284, inf, 0},
        {"huge scale", 160, 284, 1e6f, 0},   {"huge tilted scale", 160, 284, 1e6f, 30},
        {"huge place", 1e30f, 1e30f, 1, 3},  {"far and tilted", 20000, 284, 40, 7},
    };
    auto marker = newRect(nullptr, 300, 540, 20, 20);
    marker->setFillColor({0, 1, 0, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto photo = newImage(nullptr, picture("photo.png", 255, 0, 0, 600), 112, 112);
        ASSERT_TRUE(photo);
        auto rect = newRect(nullptr, 0, 0, 50, 50);
        rect->setFillColor({1, 1, 1, 1});
        for (DisplayObject* o :
             {static_cast<DisplayObject*>(photo.get()), static_cast<DisplayObject*>(rect.get())}) {
            o->x = c.x;
            o->y = c.y;
            o->xScale = o->yScale = c.scale;
            o->rotation = c.rotation;
        }
        marker->toFront();
        draw();
        EXPECT_TRUE(near(at(300, 540), green)) << "the rest is drawn";
        photo->removeSelf();
        rect->removeSelf();
    }
}

} // namespace
} // namespace orv::testing
