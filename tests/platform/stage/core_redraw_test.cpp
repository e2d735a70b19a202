// Frames are drawn only when the picture changes: the scene signature sees
// every kind of change a screen makes, and the run loop learns how long it
// may sleep from the timers and transitions waiting.
#include "tests/platform/engine_fixture.h"

#include "platform/stage/media.h"
#include "platform/stage/redraw_gate.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"

#include <cmath>
#include <functional>
#include <vector>

namespace orv {
namespace {

struct SquareProbe : MediaProbe {
    std::optional<PixelSize> imageSize(const std::string&) override { return PixelSize{20, 20}; }
    TextSize measureText(const std::string& text, const std::string&, float size) override {
        return {size * 0.5f * static_cast<float>(text.size()), size};
    }
};

class RedrawTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setMediaProbe(&probe);
        group = newGroup(nullptr);
        image = newImage(group.get(), "a.png", 10, 10);
        text = newText(group.get(), "word", 50, 50, "Font", 12);
        rect = newRect(group.get(), 10, 10, 20, 20);
        hidden = newGroup(group.get());
        hidden->isVisible = false;
        hiddenRect = newRect(hidden.get(), 0, 0, 5, 5);
        ASSERT_TRUE(image);
        (void)gate.due(stage());
    }
    void TearDown() override {
        setMediaProbe(nullptr);
        EngineTest::TearDown();
    }
    SquareProbe probe;
    RedrawGate gate;
    std::shared_ptr<Group> group, hidden;
    std::shared_ptr<Image> image;
    std::shared_ptr<Text> text;
    std::shared_ptr<Rect> rect;
    std::shared_ptr<Rect> hiddenRect;
};

TEST_F(RedrawTest, AStillSceneIsDrawnOnceAndEveryVisibleChangeAgain) {
    EXPECT_FALSE(gate.due(stage()));
    frames(600);
    EXPECT_FALSE(gate.due(stage()));

    std::shared_ptr<Rect> added;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"x", [&] { image->x += 0.25f; }},
        {"rotation", [&] { group->rotation = 3; }},
        {"scale", [&] { rect->yScale = 1.5f; }},
        {"alpha", [&] { text->alpha = 0.5f; }},
        {"text", [&] { text->setText("other"); }},
        {"text colour",
         [&] {
             text->setFillColor({1, 0, 0, 1});
         }},
        {"tint",
         [&] {
             image->setFillColor({0, 1, 0, 1});
         }},
        {"rect fill",
         [&] {
             rect->setFillColor({0, 0, 1, 1});
         }},
        {"stroke", [&] { rect->strokeWidth = 2; }},
        {"corner", [&] { rect->cornerRadius = 4; }},
        {"size", [&] { rect->setSize(30, 20); }},
        {"order", [&] { rect->toBack(); }},
        {"clip",
         [&] {
             group->clip = Bounds{0, 0, 40, 40};
         }},
        {"new object", [&] { added = newRect(group.get(), 1, 1, 1, 1); }},
        {"removed object", [&] { added->removeSelf(); }},
        {"shown group", [&] { hidden->isVisible = true; }},
        {"visibility", [&] { image->isVisible = false; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(gate.due(stage())) << what;
        EXPECT_FALSE(gate.due(stage())) << what << " (second frame)";
    }
}

TEST_F(RedrawTest, HiddenObjectsDoNotCountAndTheWindowCanAskForAFrame) {
    hiddenRect->x = 90;
    hiddenRect->setFillColor({1, 0, 0, 1});
    EXPECT_FALSE(gate.due(stage()));
    rect->alpha = 0;
    EXPECT_TRUE(gate.due(stage()));
    rect->x = 70; // fully transparent: nothing shows
    EXPECT_FALSE(gate.due(stage()));
    group->clip = Bounds{0, 0, 40, 40};
    EXPECT_TRUE(gate.due(stage()));
    text->setText("cut away"); // at (50, 50): outside the clip
    EXPECT_FALSE(gate.due(stage()));
    gate.invalidate();
    EXPECT_TRUE(gate.due(stage()));
    EXPECT_FALSE(gate.due(stage()));
}

// Only the boxes of what changed are drawn again: where a changed object
// was and where it is now; a change of stacking or of most of the screen
// redraws it all.
TEST_F(RedrawTest, TheDamageIsWhereChangedObjectsWereAndAre) {
    auto button = newRect(nullptr, 250, 500, 40, 40); // centred on (250, 500)
    auto other = newRect(nullptr, 40, 40, 20, 20);
    (void)gate.damage(stage());
    auto inside = [](const Damage& d, Bounds b) {
        return !d.full && d.box.xMin <= b.xMin && d.box.yMin <= b.yMin && d.box.xMax >= b.xMax &&
               d.box.yMax >= b.yMax;
    };
    // Within a couple of units of the expected box: the margin covers rounding to pixels.
    auto tight = [&](const Damage& d, Bounds b) {
        return inside(d, b) && d.box.xMin > b.xMin - 3 && d.box.yMin > b.yMin - 3 &&
               d.box.xMax < b.xMax + 3 && d.box.yMax < b.yMax + 3;
    };

    button->xScale = button->yScale = 1.2f; // a pop
    Damage d = gate.damage(stage());
    EXPECT_TRUE(tight(d, {226, 476, 274, 524}));
    EXPECT_FALSE(gate.damage(stage()).any());

    other->x = 100; // moved: the old place and the new
    EXPECT_TRUE(tight(gate.damage(stage()), {30, 30, 110, 50}));

    other->removeSelf();
    EXPECT_TRUE(tight(gate.damage(stage()), {90, 30, 110, 50}));

    auto added = newRect(group.get(), 300, 20, 10, 10);
    EXPECT_TRUE(tight(gate.damage(stage()), {295, 15, 305, 25}));

    button->toBack(); // stacked anew: what it overlaps changes
    EXPECT_TRUE(gate.damage(stage()).full);

    auto cover = newRect(nullptr, 160, 284, 320, 568);
    cover->alpha = 0.5f;
    EXPECT_TRUE(gate.damage(stage()).full) << "most of the screen";
    cover->isVisible = false;
    EXPECT_TRUE(gate.damage(stage()).full);

    // Off the stage nothing is drawn, so nothing is drawn again.
    added->x = 1000;
    EXPECT_TRUE(tight(gate.damage(stage()), {295, 15, 305, 25}));
    added->x = 2000;
    EXPECT_FALSE(gate.damage(stage()).any());
}

// At two pixels a unit, moves of under a quarter unit wait: until they add
// up, or until the scene holds still, when the exact picture is drawn.
TEST_F(RedrawTest, MovesUnderHalfAPixelWaitUntilTheyAddUpOrTheSceneRests) {
    gate.setPixelScale(2);
    image->x += 0.2f; // 0.4 px
    EXPECT_FALSE(gate.due(stage()));
    EXPECT_TRUE(gate.holding());
    image->x += 0.1f; // 0.6 px from what is shown
    EXPECT_TRUE(gate.due(stage())) << "the moves added up";
    EXPECT_FALSE(gate.holding());

    group->rotation = 0.1f; // 0.1 degree: no corner of the three moves a quarter unit
    EXPECT_FALSE(gate.due(stage()));
    EXPECT_TRUE(gate.due(stage())) << "still now: the exact picture is drawn";
    EXPECT_FALSE(gate.due(stage()));
    EXPECT_FALSE(gate.holding());

    // Anything else that changes with a slight move is drawn at once.
    const std::vector<std::pair<const char*, std::function<void()>>> others = {
        {"alpha", [&] { text->alpha = 0.9f; }},
        {"text", [&] { text->setText("words"); }},
        {"added", [&] { (void)newRect(group.get(), 1, 1, 1, 1); }},
        {"hidden", [&] { rect->isVisible = false; }},
    };
    for (const auto& [what, change] : others) {
        image->x += 0.1f;
        change();
        EXPECT_TRUE(gate.due(stage())) << what;
    }
    image->xScale = 1.08f; // 8 % wider: each side of the 10-unit picture 0.4 units out
    EXPECT_TRUE(gate.due(stage())) << "a grow by 0.8 px";
    image->xScale = 1.1f; // by 0.2 px more
    EXPECT_FALSE(gate.due(stage()));
}

TEST_F(RedrawTest, TheLoopMaySleepUntilTheNextTimerOrTransition) {
    EXPECT_TRUE(std::isinf(msUntilNextWork()));
    performWithDelay(500, [] {});
    EXPECT_NEAR(msUntilNextWork(), 500, 1e-6);
    Tween later;
    later.delay = 200;
    later.x = 10;
    transitionTo(rect, later);
    EXPECT_NEAR(msUntilNextWork(), 200, 1e-6);
    frames(15);
    EXPECT_EQ(msUntilNextWork(), 0); // moving now
    frames(60);
    EXPECT_TRUE(std::isinf(msUntilNextWork())); // both done
}

} // namespace
} // namespace orv
