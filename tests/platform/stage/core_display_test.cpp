/*
 * Checks the display tree by its numbers alone, drawing nothing: boxes under nested transforms,
 * child order, removal, inherited alpha and visibility, measured sizes, device profiles and trace
 * lines. Tests set fields such as x, rotation or alpha directly and read the result at once, with
 * no update call between. Objects made with no parent land on the stage, which is shared through
 * free functions, as are the trace, the touch focus and the media probe. Counts of stage children
 * or trace lines therefore depend on what ran before them in the test.
 */
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/stage/display.h"
#include "platform/stage/media.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"
#include "tests/platform/engine_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class DisplayTest : public EngineTest {
protected:
};

// Turns go through floating-point sines and cosines, so edges are compared within a small
// tolerance and not exactly.
void expectBounds(const Bounds& b, float xMin, float yMin, float xMax, float yMax) {
    EXPECT_NEAR(b.xMin, xMin, 1e-3);
    EXPECT_NEAR(b.yMin, yMin, 1e-3);
    EXPECT_NEAR(b.xMax, xMax, 1e-3);
    EXPECT_NEAR(b.yMax, yMax, 1e-3);
}

TEST_F(DisplayTest, NestedRotationAndNonUniformScaleGiveTheStageBox) {
    auto outer = newGroup();
    outer->x = 100;
    outer->y = 100;
    outer->rotation = 90;
    // Scale acts before the turn, in the group's own axes. With y pointing down, 90 degrees sends
    // (x, y) to (-y, x), so the scaled corner (40, -5) becomes (5, 40) and lands on (105, 140).
    outer->xScale = 2;
    // In the group: x 0..20, y -5..5; scaled: x 0..40; turned: x -5..5, y 0..40.
    auto r = newRect(outer.get(), 10, 0, 20, 10);
    expectBounds(r->contentBounds(), 95, 100, 105, 140);
    expectBounds(outer->contentBounds(), 95, 100, 105, 140);

    // One more level, turned back: the rect lies flat again, twice as tall.
    auto inner = newGroup(outer.get());
    inner->rotation = -90;
    auto flat = newRect(inner.get(), 0, 0, 20, 10);
    expectBounds(flat->contentBounds(), 90, 90, 110, 110);

    // Local points count from the rect's top-left corner, though the rect is placed by its centre.
    // From the centre, (20, 10) is (10, 5); the inner turn gives (5, -10), the outer scale (10,
    // -10), the outer turn (10, 10).
    const Point p = flat->localToContent(20, 10); // bottom-right corner
    EXPECT_NEAR(p.x, 110, 1e-3);
    EXPECT_NEAR(p.y, 110, 1e-3);
    const Point back = flat->contentToLocal(p.x, p.y);
    EXPECT_NEAR(back.x, 20, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
}

TEST_F(DisplayTest, AnchorPlacesLeavesAndOptionallyGroups) {
    auto r = newRect(nullptr, 50, 60, 20, 10);
    r->anchorX = 0;
    // Anchor (0, 1) pins the bottom-left corner to (50, 60), so the box runs right to 70 and up to
    // 50.
    r->anchorY = 1;
    expectBounds(r->contentBounds(), 50, 50, 70, 60);

    auto g = newGroup();
    newRect(g.get(), 15, 15, 10, 10); // children's box 10..20
    g->x = 100;
    g->y = 100;
    expectBounds(g->contentBounds(), 110, 110, 120, 120);
    // Until now the group's origin sat at (100, 100) and the children kept their offset. Now the
    // centre of their box, (15, 15), is put there instead, giving 95 to 105.
    g->anchorChildren = true;
    g->anchorX = g->anchorY = 0.5f;
    expectBounds(g->contentBounds(), 95, 95, 105, 105);
}

TEST_F(DisplayTest, RemovalTakesTheSubtreeAndLeavesItInert) {
    auto screen = newGroup();
    auto panel = newGroup(screen.get());
    auto leaf = newRect(panel.get(), 0, 0, 10, 10);
    leaf->setTouchListener([](const TouchEvent&) { return true; });
    int fired = 0;
    performWithDelay(leaf, 10, [&] { ++fired; });
    Tween tw;
    tw.x = 5;
    const auto h = transitionTo(leaf, tw);
    setFocus(leaf.get());

    // The test still holds its own pointers, so the objects outlive their removal and can be asked
    // about their state.
    screen->removeSelf();
    EXPECT_TRUE(screen->isRemoved());
    EXPECT_TRUE(leaf->isRemoved());
    EXPECT_EQ(screen->parent(), nullptr);
    EXPECT_EQ(stage().numChildren(), 0u);
    EXPECT_FALSE(transitionActive(h));
    EXPECT_FALSE(leaf->touchListener());
    EXPECT_EQ(focusedObject(), nullptr);
    EXPECT_FALSE(leaf->onStage());
    // Runs well past the delay of 10, so a count of zero means the timer went with its object, not
    // that it was still waiting.
    advanceFrame(100);
    EXPECT_EQ(fired, 0);

    // Building into a removed screen makes inert objects, not live ones.
    auto late = newRect(panel.get(), 0, 0, 10, 10);
    EXPECT_TRUE(late->isRemoved());
    screen->removeSelf(); // twice is harmless
}

TEST_F(DisplayTest, StackingInsertAtIndexToFrontToBack) {
    auto g = newGroup();
    auto a = newRect(g.get(), 0, 0, 1, 1);
    auto b = newRect(g.get(), 0, 0, 1, 1);
    auto c = newRect(g.get(), 0, 0, 1, 1);
    auto order = [&] {
        std::string s;
        for (const auto& k : g->children())
            s += k == a ? "a" : k == b ? "b" : "c";
        return s;
    };
    EXPECT_EQ(order(), "abc");
    a->toFront();
    EXPECT_EQ(order(), "bca");
    a->toBack();
    EXPECT_EQ(order(), "abc");
    g->insert(1, c);
    EXPECT_EQ(order(), "acb");
    // An index past the end puts the child last, which is the front.
    g->insert(99, a);
    EXPECT_EQ(order(), "cba");

    auto other = newGroup();
    other->insert(b); // moving to another group takes it out of this one
    EXPECT_EQ(order(), "ca");
    EXPECT_EQ(b->parent(), other.get());
    other->insert(other); // a group never contains itself
    g->insert(other);
    other->insert(g); // nor an ancestor
    EXPECT_EQ(g->parent(), &stage());
}

TEST_F(DisplayTest, EffectiveAlphaAndOnStageFollowTheParents) {
    auto g = newGroup();
    g->alpha = 0.5f;
    auto r = newRect(g.get(), 0, 0, 1, 1);
    r->alpha = 0.5f;
    EXPECT_FLOAT_EQ(r->effectiveAlpha(), 0.25f);
    EXPECT_TRUE(r->onStage());
    // The rect's own flag stays untouched; a hidden parent is enough to take it off stage.
    g->isVisible = false;
    EXPECT_FALSE(r->onStage());
    // A group from create has no parent, so its children never reach the stage, however visible
    // they are.
    auto loose = Group::create();
    auto inLoose = newRect(loose.get(), 0, 0, 1, 1);
    EXPECT_FALSE(inLoose->onStage());
}

TEST_F(DisplayTest, MissingPictureGivesNoObjectAndATraceLine) {
    EXPECT_EQ(newImage(nullptr, "no/such/picture.png", 10, 10), nullptr);
    EXPECT_EQ(newImage(nullptr, "no/such/picture.png"), nullptr);
    const auto lines = trace().linesOfKind("missing");
    // Both forms fail alike, and the same name is traced once per attempt, not merged.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["file"], "no/such/picture.png");
    EXPECT_EQ(stage().numChildren(), 0u);
}

TEST_F(DisplayTest, TextsTakeTheirSizeFromTheMediaProbe) {
    struct FixedProbe : MediaProbe {
        std::optional<PixelSize> imageSize(const std::string&) override { return PixelSize{8, 6}; }
        // Width is letters times size, so "abc" at size 2 measures 6 and the fourth letter makes
        // it 8.
        TextSize measureText(const std::string& t, const std::string&, float size) override {
            return {float(t.size()) * size, size};
        }
    } probe;
    setMediaProbe(&probe);
    auto t = newText(nullptr, "abc", 10, 10, "Roboto", 2);
    EXPECT_EQ(t->width(), 6);
    t->setText("abcd");
    EXPECT_EQ(t->width(), 8);
    auto img = newImage(nullptr, "any.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width(), 4); // pictures are made at twice the logical size
    // The probe is a local variable, so the pointer to it must not stay registered after the test
    // returns.
    setMediaProbe(nullptr);
}

TEST_F(DisplayTest, DeviceProfilesByName) {
    struct Case {
        const char* name;
        const char* platform;
        const char* model;
        int w, h;
    };
    const Case cases[] = {
        {"iphone4", "iPhone OS", "iPhone", 640, 960},
        {"iphone5", "iPhone OS", "iPhone", 640, 1136},
        {"ipad", "iPhone OS", "iPad", 768, 1024},
        {"ipad-retina", "iPhone OS", "iPad", 1536, 2048},
        {"android-phone", "Android", nullptr, 720, 1280},
        {"android-tablet", "Android", nullptr, 1600, 2560},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProfile p;
        ASSERT_TRUE(deviceProfileByName(c.name, p));
        EXPECT_EQ(p.platformName, c.platform);
        // A null model in the table means the name is not compared for that device.
        if (c.model) {
            EXPECT_EQ(p.model, c.model);
        }
        EXPECT_EQ(p.pixelWidth, c.w);
        EXPECT_EQ(p.pixelHeight, c.h);
    }
    DeviceProfile p;
    EXPECT_FALSE(deviceProfileByName("toaster", p));
    // Looking profiles up fills only the caller's copy; the current device stays as it was.
    EXPECT_EQ(deviceProfile().name, "iphone5");
}

TEST_F(DisplayTest, BadgeAndStatusBarAreTraced) {
    setIconBadge(3);
    setStatusBarHidden(true);
    EXPECT_EQ(trace().linesOfKind("badge").at(0)["number"], 3);
    EXPECT_EQ(trace().linesOfKind("statusBar").size(), 1u);
    EXPECT_TRUE(statusBarHidden());
}

} // namespace
} // namespace orv
