// The focus over whatever the stage shows: only controls a tap would reach,
// a menu's plate taking it and giving it back, a scroll view scrolled to
// the control, and the ring's old and new places drawn again.
#include "tests/platform/engine_fixture.h"

#include "platform/stage/focus.h"
#include "platform/stage/pad.h"
#include "platform/stage/redraw_gate.h"
#include "platform/stage/scroll_view.h"
#include "platform/stage/touch.h"

#include <memory>
#include <vector>

namespace orv {
namespace {

using FocusTest = EngineTest;

std::shared_ptr<Rect> button(Group* parent, float x, float y, int* presses = nullptr, float w = 60,
                             float h = 30) {
    auto b = newRect(parent, x, y, w, h);
    b->setTouchListener([presses](const TouchEvent& e) {
        if (presses && e.phase == TouchPhase::Ended) ++*presses;
        return true;
    });
    return b;
}

TEST_F(FocusTest, OnlyControlsATapWouldReachTakeTheFocus) {
    auto a = button(nullptr, 50, 50);
    auto hidden = button(nullptr, 150, 50);
    hidden->alpha = 0;
    auto covered = button(nullptr, 250, 50);
    auto plain = newRect(nullptr, 50, 150, 60, 30);          // no listener: no control
    auto dimmer = button(nullptr, 250, 50, nullptr, 80, 60); // over `covered`, taking its taps
    const auto all = focusableControls();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], a);
    EXPECT_EQ(all[1], dimmer);

    // A plate over the whole stage (a menu's) leaves only what lies on it.
    auto menu = newGroup(nullptr);
    button(menu.get(), screenWidth / 2, screenHeight / 2, nullptr, screenWidth, screenHeight);
    auto inMenu = button(menu.get(), 160, 300);
    EXPECT_EQ(focusableControls(), std::vector<std::shared_ptr<DisplayObject>>{inMenu});
}

TEST_F(FocusTest, AMenuTakesTheFocusAndGivesItBackAndAPressIsAWholeTouch) {
    int presses = 0;
    auto first = button(nullptr, 50, 50, &presses);
    auto second = button(nullptr, 150, 50);
    moveFocus(FocusMove::Next);
    moveFocus(FocusMove::Right);
    EXPECT_EQ(focusedControl(), second.get());
    moveFocus(FocusMove::Left);
    EXPECT_TRUE(pressFocused());
    EXPECT_EQ(presses, 1);

    auto menu = newGroup(nullptr);
    button(menu.get(), screenWidth / 2, screenHeight / 2, nullptr, screenWidth, screenHeight);
    auto inMenu = button(menu.get(), 160, 300);
    updateFocus();
    EXPECT_EQ(focusedControl(), inMenu.get());
    EXPECT_FALSE(focusChosen()) << "the menu put it there, not the player";
    menu->removeSelf();
    updateFocus();
    EXPECT_EQ(focusedControl(), first.get());
    EXPECT_TRUE(focusChosen());

    // A control that vanishes hands the focus to its nearest neighbour.
    first->isVisible = false;
    updateFocus();
    EXPECT_EQ(focusedControl(), second.get());
    // One rebuilt in its place (a switch showing its new state) takes it over.
    first->removeSelf();
    auto rebuilt = button(nullptr, 150, 50);
    second->removeSelf();
    updateFocus();
    EXPECT_EQ(focusedControl(), rebuilt.get());
    hideFocusRing();
    EXPECT_FALSE(focusedControl());
    EXPECT_FALSE(pressFocused());
}

TEST_F(FocusTest, AControlOutsideAScrollViewsWindowIsScrolledIntoIt) {
    auto view = newScrollView(nullptr, {0, 100, screenWidth, 200, 0});
    std::vector<std::shared_ptr<Rect>> rows;
    for (int i = 0; i < 8; ++i) {
        rows.push_back(button(&view->content(), 160, 30 + 60.0f * static_cast<float>(i)));
    }
    moveFocus(FocusMove::Next);
    for (int i = 0; i < 7; ++i)
        moveFocus(FocusMove::Down);
    EXPECT_EQ(focusedControl(), rows.back().get());
    const Bounds b = rows.back()->contentBounds();
    EXPECT_LE(b.yMax, 300.0f);
    EXPECT_GE(b.yMin, 100.0f);
    EXPECT_FLOAT_EQ(view->scrollY(), view->minScrollY());
    moveFocus(FocusMove::Next); // round to the first: back at the top
    EXPECT_EQ(focusedControl(), rows.front().get());
    EXPECT_GE(rows.front()->contentBounds().yMin, 100.0f);
    EXPECT_GT(view->scrollY(), view->minScrollY() / 2);
}

TEST_F(FocusTest, TheRingsOldAndNewPlacesAreDrawnAgain) {
    auto left = button(nullptr, 40, 100);
    auto right = button(nullptr, 120, 100);
    RedrawGate gate;
    (void)gate.damage(stage());
    moveFocus(FocusMove::Next);
    const Damage shown = gate.damage(stage());
    ASSERT_TRUE(shown.any());
    EXPECT_LE(shown.box.xMin, 10.0f - 3);
    EXPECT_FALSE(gate.damage(stage()).any()) << "a ring at rest draws nothing";
    moveFocus(FocusMove::Right);
    const Damage moved = gate.damage(stage());
    ASSERT_TRUE(moved.any());
    EXPECT_FALSE(moved.full);
    EXPECT_LE(moved.box.xMin, 10.0f - 3);  // the old place
    EXPECT_GE(moved.box.xMax, 150.0f + 3); // the new one
    EXPECT_LT(moved.box.yMax, 130.0f);
}

TEST(PadRepeatTest, AHeldDirectionMovesAtOnceThenAfterAPauseThenSteadily) {
    PadRepeat r;
    const auto down = PadButton::Down;
    EXPECT_EQ(r.update(down, 0), down);
    EXPECT_EQ(r.update(down, 399), std::nullopt);
    EXPECT_EQ(r.update(down, 400), down);
    EXPECT_EQ(r.update(down, 529), std::nullopt);
    EXPECT_EQ(r.update(down, 530), down);
    EXPECT_EQ(r.update(PadButton::Left, 540), PadButton::Left) << "a new direction moves at once";
    EXPECT_EQ(r.update(std::nullopt, 600), std::nullopt);
    EXPECT_FALSE(r.nextDueMs());
    EXPECT_EQ(r.update(PadButton::Left, 610), PadButton::Left);

    EXPECT_EQ(stickDirection(15000, -15000), std::nullopt) << "the dead zone";
    EXPECT_EQ(stickDirection(-20000, 30000), PadButton::Down);
    EXPECT_EQ(stickDirection(-32768, 100), PadButton::Left);
    EXPECT_EQ(padButtonNamed("start"), PadButton::Start);
    EXPECT_EQ(padButtonNamed("A"), std::nullopt);
}

} // namespace
} // namespace orv
