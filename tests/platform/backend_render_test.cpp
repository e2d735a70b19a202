// Drawing the tree offscreen: stretch, nested transforms, rounded corners,
// outlines, opacity, tint, clipping, and the texture caches.
#include "backend_fixture.h"

#include "platform/sdl/offscreen_canvas.h"
#include "platform/trace.h"

#include <SDL_image.h>

namespace orv::testing {
namespace {

using sdl::OffscreenCanvas;

// Gives the tests below an offscreen canvas of the device profile's pixel size and the means to
// fill, draw and sample it. A test builds objects on the stage, calls draw(), then reads colours
// back through at() in stage units, so the same numbers hold for whatever pixel size the profile
// has.
class RenderTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        const DeviceProfile& d = deviceProfile();
        std::string error;
        // Made after the base class's SetUp, since the size comes from the device profile, and
        // released before its TearDown, so the two nest.
        canvas = OffscreenCanvas::create(d.pixelWidth, d.pixelHeight, &error);
        ASSERT_TRUE(canvas) << error;
    }
    void TearDown() override {
        canvas.reset();
        BackendTest::TearDown();
    }
    // Pixel at a logical stage point.
    Rgba at(float x, float y) {
        // Each axis has its own factor, as the stage may be stretched unevenly; the cast then
        // drops the fraction, which picks the pixel the point falls in.
        SDL_Surface* s = canvas->surface();
        const int px = static_cast<int>(x * static_cast<float>(s->w) / screenWidth);
        const int py = static_cast<int>(y * static_cast<float>(s->h) / screenHeight);
        return pixelAt(s, px, py);
    }
    void draw() { canvas->draw(stage()); }
    // A plain picture file of one colour.
    std::string picture(const std::string& name, Uint8 r, Uint8 g, Uint8 b, int size = 8) {
        // An existing file of the same name is overwritten, which the rewritten picture test
        // relies on. A failed save is only an EXPECT, because ASSERT needs a function returning
        // void.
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

// Across, 320 stage units become 640 pixels (factor 2); down, 568 become 960 (about 1.69). With
// 1.69 both ways the red would end near x = 270 and miss 315; with 2 both ways it would reach y =
// 568 and cover 485.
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

// The inner scale must act before the outer turn. The bar then covers x 155 to 165 and y 244 to
// 324, so 35 up or down is green and 8 to the side is black. Turned first and scaled after, it
// would be 20 wide and 40 high, and both results would flip.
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

// The square runs from 110 to 210 across and 234 to 334 down. The top-left arc has its centre at
// (140, 264); the point (112, 240) lies about 37 from it, past the radius of 30 plus 2 of outline.
// On the straight top edge the 4 wide outline covers 48 to 52 from the centre, hence the probes at
// 47, 51.5 and 53.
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
    // A group's alpha multiplies into its children: 0.5 x 0.5 x 255 is about 64 over the black
    // background, against 128 for the rectangle outside the group.
    g->alpha = 0.5f;
    auto nested = newRect(g.get(), 150, 50, 40, 40);
    nested->setFillColor({1, 1, 1, 1});
    nested->alpha = 0.5f; // 0.25 on screen

    // An image's fill colour multiplies its pixels, so a white picture shows the tint itself.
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
    // The box is in the group's own coordinates: with the group at (100, 100) it covers 100 to 150
    // on the stage. The child covers 100 to 200, so the probes at 175 lie inside the child but
    // outside the box.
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
    // Draws the red version first, so that its texture has been made and could wrongly be used
    // again.
    draw();
    EXPECT_TRUE(near(at(100, 100), red));
    first->removeSelf();
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) -
                                               std::chrono::seconds(5));
    // Same name and same 8 x 8 size: neither the path nor the dimensions tell the two pictures
    // apart.
    picture("p.png", 0, 255, 0);
    auto second = newImage(nullptr, file, 60, 60);
    second->x = 100;
    second->y = 100;
    draw();
    EXPECT_TRUE(near(at(100, 100), green));
}

TEST_F(RenderTest, MissingPictureGivesNoObjectAndOneTraceLine) {
    // The test counts lines exactly, so whatever setup recorded has to go first.
    trace().clear();
    EXPECT_EQ(newImage(nullptr, "images/no_such_picture.png", 10, 10), nullptr);
    const auto lines = trace().linesOfKind("missing");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("file", ""), "images/no_such_picture.png");
}

TEST_F(RenderTest, TextTexturesAreMadeOncePerStringFontAndSize) {
    std::vector<std::shared_ptr<Text>> texts;
    for (int i = 0; i < 40; ++i) {
        // Forty different strings, spaced from y = 10 to 517 so that all stand on the stage.
        auto t = newText(nullptr, "Word " + std::to_string(i), 160, 10.0f + static_cast<float>(i * 13),
                         "Curse Casual JVE", 14);
        texts.push_back(t);
    }
    draw();
    // The counter runs on over frames and is not reset by draw(), so later checks compare with
    // this value.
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
    // One string of the forty changed, so one texture is added and the other 39 are used again.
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
    // Every second pixel each way is enough here and costs a quarter of the reads.
    for (int y = 0; y < s->h; y += 2)
        for (int x = 0; x < s->w; x += 2) {
            // Faint pixels, such as the soft edges of letters, count neither as lit nor as
            // outside.
            if (pixelAt(s, x, y).r < 128) continue;
            // The reverse of at(): from a pixel back to stage units, in which contentBounds() is
            // given.
            const float lx = static_cast<float>(x) * screenWidth / static_cast<float>(s->w), ly = static_cast<float>(y) * screenHeight / static_cast<float>(s->h);
            (b.contains(lx, ly) ? lit : outside)++;
        }
    // Without this a text that drew nothing would pass the check for stray pixels.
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
    // A fractional position and a small tilt put edges between pixels, where a composed picture is
    // most likely to differ from its pieces.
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
    // Covers the full width from y = 280 to 560, below the photo, so the two short cuts are
    // compared in separate areas.
    dim->setFillColor({0, 0, 0, 0.7f});

    // Piece by piece: the group is new, so it is not at rest yet.
    draw();
    SDL_Surface* s = canvas->surface();
    // A copy, because the next draw() writes over the same surface. It reads w x h values in one
    // run, so rows must follow each other without padding; the shifts below take red from bits 16
    // to 23, green from 8 to 15 and blue from 0 to 7.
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
            // Keeps the largest difference of a single channel anywhere, so one bad pixel cannot
            // hide in an average.
            worst = std::max({worst, d[0], d[1], d[2]});
        }
    // Blending in another order rounds differently; 3 steps out of 255 are allowed for that.
    EXPECT_LE(worst, 3);

    // Moved, it is drawn where it now is (piece by piece until it rests).
    photo->x += 60;
    draw();
    // The blue picture's middle: 120.3 + 60 across and 140.7 - 4 down. The 3 degree turn shifts it
    // by only about 0.2, and the dark strip starts some 44 units lower.
    EXPECT_TRUE(near(at(180.3f, 136.7f), {20, 60, 200}));
    // Two frames without a change bring the group to rest again, so the last check sees the
    // composed picture at the new place.
    draw();
    draw();
    EXPECT_TRUE(near(at(180.3f, 136.7f), {20, 60, 200}));
}

} // namespace
} // namespace orv::testing
