// Drawing only the changed part over the last frame gives the very pixels a
// whole new frame would: a pop, a fade, a move, a removal, a list scrolled,
// under a clip and beneath a dimmer.
#include "tests/platform/backend_fixture.h"

#include "platform/stage/redraw_gate.h"
#include "platform/stage/scroll_view.h"
#include "platform/stage/sdl/stage_renderer.h"

#include <SDL_image.h>

#include <functional>
#include <utility>
#include <vector>

namespace orv::testing {
namespace {

// A software renderer drawing into a surface of its own.
struct Target {
    Target(int w, int h, bool keepDrawnSizes)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())),
          stage(renderer.get(), keepDrawnSizes) {}
    sdl::SurfacePtr surface;
    sdl::RendererPtr renderer;
    sdl::StageRenderer stage;
};

class PartialRedrawTest : public BackendTest {
protected:
    // A picture with a pattern, so that a picture sampled off by a pixel shows.
    std::string picture(const std::string& name, Uint8 r, Uint8 g, Uint8 b, int w = 16,
                        int h = 16) {
        sdl::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        for (int y = 0; y < h; y += 4)
            for (int x = (y / 4) % 2 * 2; x < w; x += 4) {
                const SDL_Rect dot{x, y, 2, 2};
                SDL_FillRect(s.get(), &dot, SDL_MapRGBA(s->format, b, r, g, 128));
            }
        const auto path = scratch.path() / name;
        EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
        return path.string();
    }
    // How many pixels of the two surfaces differ.
    static int differing(SDL_Surface* a, SDL_Surface* b) {
        int n = 0;
        for (int y = 0; y < a->h; ++y) {
            const auto* ra =
                reinterpret_cast<const Uint32*>(static_cast<Uint8*>(a->pixels) + y * a->pitch);
            const auto* rb =
                reinterpret_cast<const Uint32*>(static_cast<Uint8*>(b->pixels) + y * b->pitch);
            for (int x = 0; x < a->w; ++x)
                n += ra[x] != rb[x];
        }
        return n;
    }
};

// `keepDrawnSizes` as the window draws: the background is stretched to the
// screen and then kept at that size, and each frame is held against a twin
// renderer drawing every frame whole (the same pictures made at the same
// frames); without, against a frame drawn whole from nothing.
class PartialRedrawModes : public PartialRedrawTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PartialRedrawModes, ThePartDrawnAgainMatchesAWholeFrame) {
    const bool keep = GetParam();
    const DeviceProfile& d = deviceProfile();
    Target kept(d.pixelWidth, d.pixelHeight, keep), twin(d.pixelWidth, d.pixelHeight, keep);
    auto back = newImage(nullptr,
                         keep ? picture("back.png", 200, 180, 40, 300, 500)
                              : picture("back.png", 200, 180, 40, d.pixelWidth, d.pixelHeight),
                         screenWidth, screenHeight);
    back->x = screenWidth / 2;
    back->y = screenHeight / 2;
    auto panel = newGroup(nullptr);
    panel->clip = Bounds{0, 300, 320, 420};
    auto tile = newRect(panel.get(), 100, 330, 50, 50);
    tile->cornerRadius = 8;
    tile->strokeWidth = 3;
    tile->setFillColor({0.2f, 0.4f, 0.9f, 1});
    tile->setStrokeColor({1, 1, 1, 1});
    auto pic = newImage(panel.get(), picture("pic.png", 30, 200, 90, 100, 100), 90, 90);
    pic->x = 220;
    pic->y = 400; // partly cut by the clip
    auto label = newText(nullptr, "Hello", 160, 100, "Roboto", 24);
    auto button = newImage(nullptr, picture("button.png", 250, 60, 60), 44, 44);
    button->x = 270;
    button->y = 520;
    // A short list that the wheel and a page key scroll.
    auto list = newScrollView(nullptr, {.left = 10, .top = 440, .width = 150, .height = 60});
    for (int i = 0; i < 4; ++i) {
        auto row = newRect(nullptr, 75, static_cast<float>(15 + 30 * i), 140, 26);
        row->setFillColor({0.3f * static_cast<float>(i), 0.8f, 0.2f, 1});
        list->insertContent(row);
    }
    auto dimmer = newRect(nullptr, 160, 284, 320, 568);
    dimmer->setFillColor({0, 0, 0, 0.6f});
    dimmer->isVisible = false;

    RedrawGate gate;
    kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    twin.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    (void)gate.damage(stage());

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"pop", [&] { button->xScale = button->yScale = 1.17f; }},
        {"pop back", [&] { button->xScale = button->yScale = 1; }},
        {"turn", [&] { button->rotation = 7.5f; }},
        {"fade", [&] { label->alpha = 0.35f; }},
        {"text", [&] { label->setText("Hi"); }},
        {"move under the clip",
         [&] {
             tile->x = 260;
             tile->y = 310;
         }},
        {"picture out of the clip", [&] { pic->y = 440; }},
        {"picture back", [&] { pic->y = 400; }},
        {"removed", [&] { tile->removeSelf(); }},
        {"wheel",
         [&] {
             injectWheel(Point{80, 470}, -0.5f);
         }},
        {"wheel to the end",
         [&] {
             injectWheel(Point{80, 470}, -10);
         }},
        {"page up", [&] { scrollByKey(ScrollKey::PageUp); }},
        {"dimmer shown", [&] { dimmer->isVisible = true; }},
        {"pop under the dimmer", [&] { button->xScale = button->yScale = 1.1f; }},
        {"dimmer gone", [&] { dimmer->isVisible = false; }},
        {"pop again", [&] { button->xScale = button->yScale = 1.2f; }},
    };
    int partial = 0;
    for (const auto& [what, change] : changes) {
        change();
        const Damage damage = gate.damage(stage());
        ASSERT_TRUE(damage.any()) << what;
        kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight, damage.full ? nullptr : &damage.box);
        partial += kept.stage.lastPart().has_value();
        if (keep) {
            twin.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
            EXPECT_EQ(differing(kept.surface.get(), twin.surface.get()), 0) << what;
        } else {
            Target whole(d.pixelWidth, d.pixelHeight, false);
            whole.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
            EXPECT_EQ(differing(kept.surface.get(), whole.surface.get()), 0) << what;
        }
    }
    EXPECT_GE(partial, 6) << "most of these changes draw only a part";
    if (keep) {
        EXPECT_GT(kept.stage.stats().imageTexturesMade, 4u) << "pictures kept at their drawn size";
    }
}

INSTANTIATE_TEST_SUITE_P(DrawnSizes, PartialRedrawModes, ::testing::Bool());

// A stretched panel reaching above the stage (sliding in) is taken whole into
// the part a pop over it redraws; the part still lies on the target, whose
// pixels are all the window can be sent.
TEST_F(PartialRedrawTest, ThePartStaysOnTheTarget) {
    const DeviceProfile& d = deviceProfile();
    Target kept(d.pixelWidth, d.pixelHeight, false);
    auto panel = newImage(nullptr, picture("panel.png", 90, 140, 200, 150, 100), 300, 200);
    panel->x = 160;
    panel->y = 20; // from -80 to 120
    auto button = newImage(nullptr, picture("button.png", 250, 60, 60), 44, 44);
    button->x = 160;
    button->y = 80;
    RedrawGate gate;
    kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    (void)gate.damage(stage());
    button->xScale = button->yScale = 1.1f;
    const Damage damage = gate.damage(stage());
    ASSERT_TRUE(damage.any() && !damage.full);
    kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight, &damage.box);
    const auto part = kept.stage.lastPart();
    ASSERT_TRUE(part.has_value());
    EXPECT_GE(part->x, 0);
    EXPECT_GE(part->y, 0);
    EXPECT_LE(part->x + part->w, d.pixelWidth);
    EXPECT_LE(part->y + part->h, d.pixelHeight);
}

// A large picture that grew over the stage's edge and stays there gets a
// texture of its size the next time a part covers it, which the part then
// takes in whole: that is one more picture in the part, not a reason to draw
// the whole frame.
TEST_F(PartialRedrawTest, APictureGettingItsDrawnSizeOverTheEdgeKeepsThePart) {
    const DeviceProfile& d = deviceProfile();
    Target kept(d.pixelWidth, d.pixelHeight, true), twin(d.pixelWidth, d.pixelHeight, true);
    auto back = newRect(nullptr, 160, 284, 320, 568);
    back->setFillColor({0.9f, 0.6f, 0.2f, 1});
    auto button = newImage(nullptr, picture("wide.png", 250, 60, 60, 100, 46), 100, 46);
    button->x = 266.3f; // its right end off the stage when it grows
    button->y = 440;
    auto dot = newRect(nullptr, 300, 440, 6, 6); // on the button, changing colour
    RedrawGate gate;
    kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    twin.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    (void)gate.damage(stage());
    button->xScale = button->yScale = 1.281f;
    // It grows, then rests: the second frame draws it at its size.
    for (const Color c : {Color{0, 0, 1, 1}, Color{0, 1, 0, 1}, Color{1, 0, 0, 1}}) {
        dot->setFillColor(c);
        const Damage damage = gate.damage(stage());
        ASSERT_TRUE(damage.any() && !damage.full) << c.g;
        kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight, &damage.box);
        twin.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
        EXPECT_TRUE(kept.stage.lastPart().has_value()) << c.g;
        EXPECT_EQ(differing(kept.surface.get(), twin.surface.get()), 0) << c.g;
    }
    EXPECT_GT(kept.stage.stats().imageTexturesMade, 1u) << "a texture of its drawn size";
}

// Passing through sizes, as an elastic pop does, a picture is stretched each
// frame: no texture is made for a size that two frames in a row only round
// to, since the picture never rests there.
TEST_F(PartialRedrawTest, APopMakesNoTexturesForTheSizesItPassesThrough) {
    const DeviceProfile& d = deviceProfile();
    Target kept(d.pixelWidth, d.pixelHeight, true);
    auto button = newImage(nullptr, picture("wide.png", 250, 60, 60, 100, 46), 100, 46);
    button->x = 160;
    button->y = 440;
    kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    const auto made = kept.stage.stats().imageTexturesMade;
    // Both turns of the pop round to 256 x 118 pixels twice in a row.
    for (float scale : {1.281f, 1.2812f, 1.2814f, 0.95f, 0.9502f, 1.0f}) {
        button->xScale = button->yScale = scale;
        kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    }
    EXPECT_EQ(kept.stage.stats().imageTexturesMade, made);
    // At rest, it is kept at its size.
    kept.stage.draw(stage(), d.pixelWidth, d.pixelHeight);
    EXPECT_EQ(kept.stage.stats().imageTexturesMade, made + 1);
}

} // namespace
} // namespace orv::testing
