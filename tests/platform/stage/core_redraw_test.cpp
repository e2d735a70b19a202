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
        {"new object", [&] { (void)newRect(group.get(), 1, 1, 1, 1); }},
        {"removed object", [&] { text->removeSelf(); }},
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
    gate.invalidate();
    EXPECT_TRUE(gate.due(stage()));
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
