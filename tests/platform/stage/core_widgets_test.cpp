/*
 * Drives scroll views and alerts the way a player does, through injected touches, wheel turns and
 * keys, and reads back scroll positions, callbacks and trace lines. `scrollY` is 0 at the top and
 * falls to `minScrollY` at the end, so scrolling down the list makes it more negative. An alert's
 * buttons are found by walking the stage for their names, which means an alert must be open before
 * `alertButton` is called. Button indexes count from 1; a cancelled alert is traced with 0.
 */
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/stage/alert.h"
#include "platform/stage/display.h"
#include "platform/stage/scroll_view.h"
#include "tests/platform/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace orv {
namespace {

// Both helpers act on whatever is on the stage at the time; neither knows the widget under test.
class WidgetTest : public EngineTest {
protected:
    static void tap(Point p) {
        injectTouch(TouchPhase::Began, p.x, p.y);
        injectTouch(TouchPhase::Ended, p.x, p.y);
    }
    // A drag with a frame between steps, as a finger gives it.
    static void drag(float x, float y0, float y1, int steps, bool release = true) {
        // The frames between steps give the movement a duration, and so a speed at release. Steps
        // are counted from `y0` to land exactly on `y1`: 290 to 190 in 4 steps gives 265, 240, 215
        // and 190.
        injectTouch(TouchPhase::Began, x, y0);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            injectTouch(TouchPhase::Moved, x, y0 + (y1 - y0) * float(i) / float(steps));
        }
        if (release) injectTouch(TouchPhase::Ended, x, y1);
    }
};

// A 200-tall window at y 100 onto ten rows of 100 units.
std::shared_ptr<ScrollView> listView() {
    // Row i is centred at 50 + 100 * i, so the rows fill 0..1000 of the content without gaps. With
    // a 200-unit window the furthest scroll is 200 - 1000 = -800. Rows are inserted in order, so
    // `child(i)` is row i.
    auto view = newScrollView(nullptr, {.left = 0, .top = 100, .width = 320, .height = 200});
    for (int i = 0; i < 10; ++i)
        view->insertContent(newRect(nullptr, 160, static_cast<float>(50 + 100 * i), 300, 100));
    return view;
}

TEST_F(WidgetTest, ScrollViewDragsWithinItsBounds) {
    auto view = listView();
    EXPECT_EQ(view->minScrollY(), -800);
    const Bounds window = view->contentBounds(); // the window, not the whole list
    EXPECT_EQ(window.yMin, 100);
    EXPECT_EQ(window.yMax, 300);
    injectTouch(TouchPhase::Began, 160, 250);
    injectTouch(TouchPhase::Moved, 160, 150);
    // The content follows the finger one to one: from 250 to 150 is 100 units up.
    EXPECT_EQ(view->scrollY(), -100);
    // 40 units below where the drag began would give +40; the top holds it at 0.
    injectTouch(TouchPhase::Moved, 160, 290); // back past the top
    EXPECT_EQ(view->scrollY(), 0);
    injectTouch(TouchPhase::Ended, 160, 290);
    // Five drags of 180 units ask for 900, more than the 800 there are, so the last one runs into
    // the end.
    for (int i = 0; i < 5; ++i)
        drag(160, 290, 110, 1);
    EXPECT_EQ(view->scrollY(), -800);
    // Two seconds for a coast to show itself: the quick drags must not carry the list past its
    // end.
    frames(120);
    EXPECT_EQ(view->scrollY(), -800);
    EXPECT_FALSE(view->isCoasting());
}

TEST_F(WidgetTest, ScrollViewCoastsAfterAFlingAndStops) {
    auto view = listView();
    drag(160, 290, 190, 4); // 100 units in 4 frames
    const float released = view->scrollY();
    // Read before another frame passes: release itself does not move the list, it only starts the
    // coast that the next frames show.
    EXPECT_EQ(released, -100);
    EXPECT_TRUE(view->isCoasting());
    frames(5);
    EXPECT_LT(view->scrollY(), released);
    frames(600);
    EXPECT_FALSE(view->isCoasting());
    EXPECT_GE(view->scrollY(), view->minScrollY());
    // A slow drag ends where the finger let go.
    view->scrollToY(0);
    // Half a unit a frame, against 25 in the fling above: too slow to start a coast.
    drag(160, 290, 280, 20);
    EXPECT_FALSE(view->isCoasting());
}

TEST_F(WidgetTest, ContentOutsideTheWindowIsNotTouchable) {
    auto view = listView();
    int rowTaps = 0;
    // In stage units the row starts out at 500..600, since the window's top is at 100. The first
    // tap, at y 540, is on the row but outside the window's 100..300, so the clipping has to stop
    // it.
    auto row = view->content().child(4); // y 400..500 in the content: below the window
    row->setTouchListener([&](const TouchEvent& ev) {
        if (ev.phase == TouchPhase::Began) ++rowTaps;
        return true;
    });
    tap({160, 100 + 440});
    EXPECT_EQ(rowTaps, 0);
    view->scrollToY(-300); // now at 200..300 on the stage
    tap({160, 240});
    EXPECT_EQ(rowTaps, 1);
}

TEST_F(WidgetTest, AChildCanHandItsTouchToTheScrollView) {
    auto view = listView();
    std::vector<TouchPhase> phases;
    auto button = view->content().child(0); // stage 100..200
    std::weak_ptr<ScrollView> weakView = view;
    // The view is captured weakly because it owns the content, the button and so this listener; a
    // shared pointer would keep all of them alive. Focus goes to the button at Began, so the view
    // hears nothing until `takeFocus`. Testing for Moved also keeps the Cancelled that follows
    // from asking for the focus again.
    button->setTouchListener([&, weakView](const TouchEvent& ev) {
        phases.push_back(ev.phase);
        if (ev.phase == TouchPhase::Began) setFocus(ev.target, ev.id);
        if (ev.phase == TouchPhase::Moved && std::abs(ev.y - ev.yStart) > 10)
            if (auto v = weakView.lock()) v->takeFocus(ev);
        return true;
    });
    injectTouch(TouchPhase::Began, 160, 180);
    injectTouch(TouchPhase::Moved, 160, 175); // still a press
    injectTouch(TouchPhase::Moved, 160, 160); // now a scroll: the view takes over
    injectTouch(TouchPhase::Moved, 160, 120);
    injectTouch(TouchPhase::Ended, 160, 120);
    // The button's touch ends in Cancelled and not Ended, which lets a button tell a scroll from a
    // press. It hears nothing of the later Moved to 120.
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved,
                                               TouchPhase::Moved, TouchPhase::Cancelled}));
    // Counted from y 160, where the view took over, to 120. The 20 units before that are not made
    // up, so the list does not jump at the handover.
    EXPECT_EQ(view->scrollY(), -40); // from where it took over
}

TEST_F(WidgetTest, TheWheelAndThePageKeysScrollWithinTheBoundsOfADrag) {
    auto view = listView(); // 200 high onto 1000: -800 at the end
    const Point over{160, 200};
    // The result tells whether the list moved, so a turn against an end answers false. The same
    // holds for `scrollByKey`.
    EXPECT_TRUE(injectWheel(over, -1)); // towards the player: further down the list
    EXPECT_EQ(view->scrollY(), -kWheelNotch);
    EXPECT_TRUE(injectWheel(over, 0.25f)); // a touchpad's fraction of a notch
    EXPECT_EQ(view->scrollY(), -0.75f * kWheelNotch);
    EXPECT_TRUE(injectWheel(over, -100));
    EXPECT_EQ(view->scrollY(), -800);
    EXPECT_FALSE(injectWheel(over, -1)) << "at the end it stays";
    EXPECT_TRUE(injectWheel(over, 100));
    EXPECT_EQ(view->scrollY(), 0);
    EXPECT_FALSE(injectWheel(over, 1));
    // A turn that is not a number moves nothing; NaN let into the position would stay there
    // through all later sums.
    EXPECT_FALSE(injectWheel(over, std::nanf("")));

    // A page is the window less 48 units, so its last line stays in view.
    const struct {
        ScrollKey key;
        float from, to;
    } cases[] = {
        {ScrollKey::PageDown, 0, -152},  {ScrollKey::PageDown, -700, -800},
        {ScrollKey::PageUp, -800, -648}, {ScrollKey::PageUp, -100, 0},
        {ScrollKey::End, -10, -800},     {ScrollKey::Home, -500, 0},
    };
    // A page is 200 - 48 = 152 units: from -800 up to -648. From -700 down it would be -852, and
    // from -100 up it would be +52, so both stop at their end. Home comes last in the table
    // because the check after the loop relies on the list being at the top.
    for (const auto& c : cases) {
        view->scrollToY(c.from);
        EXPECT_TRUE(scrollByKey(c.key));
        EXPECT_EQ(view->scrollY(), c.to) << c.from;
    }
    EXPECT_FALSE(scrollByKey(ScrollKey::Home)) << "already at the top";

    // A finger on the list holds it against the wheel.
    injectTouch(TouchPhase::Began, 160, 200);
    // The finger moved the list to -50, so both the wheel and Home would have room to move it.
    // Their false comes from the touch being down, not from an end.
    injectTouch(TouchPhase::Moved, 160, 150);
    EXPECT_FALSE(injectWheel(over, 3));
    EXPECT_FALSE(scrollByKey(ScrollKey::Home));
    injectTouch(TouchPhase::Ended, 160, 150);
    EXPECT_EQ(view->scrollY(), -50);
}

TEST_F(WidgetTest, TheWheelTurnsTheListUnderThePointerElseTheTopmostAndNoneUnderAPlate) {
    auto lower = listView(); // 100..300 on the stage
    // Five rows of 100 in a 100-unit window: it covers 350..450 on the stage and ends at -400.
    // Being made later it is the topmost of the two.
    auto upper = newScrollView(nullptr, {.left = 0, .top = 350, .width = 320, .height = 100});
    for (int i = 0; i < 5; ++i)
        upper->insertContent(newRect(nullptr, 160, static_cast<float>(50 + 100 * i), 300, 100));
    EXPECT_TRUE(injectWheel(Point{160, 200}, -1));
    EXPECT_EQ(lower->scrollY(), -kWheelNotch);
    EXPECT_EQ(upper->scrollY(), 0);
    EXPECT_TRUE(injectWheel(Point{160, 20}, -1)); // over neither: the topmost
    EXPECT_TRUE(injectWheel(std::nullopt, -1));   // off the stage
    // Two notches: the turn over neither list and the turn off the stage both went to the upper
    // one.
    EXPECT_EQ(upper->scrollY(), -2 * kWheelNotch);
    EXPECT_TRUE(scrollByKey(ScrollKey::End));
    EXPECT_EQ(upper->scrollY(), -400);
    EXPECT_EQ(lower->scrollY(), -kWheelNotch);

    upper->isVisible = false; // a hidden list is no list
    // The pointer is where the upper list was. With that hidden, the lower one is the topmost left
    // and takes the turn, although the pointer is outside its window.
    EXPECT_TRUE(injectWheel(Point{160, 400}, 1));
    EXPECT_EQ(lower->scrollY(), 0);
    EXPECT_EQ(scrollViewAt(Point{160, 400}), lower.get());

    // Under a plate that takes every touch (a panel over everything), no list moves.
    auto plate = newRect(nullptr, 160, 284, 320, 568);
    // The plate covers the stage and is stacked above the list, so it shuts out the pointer and
    // the keys alike.
    plate->setTouchListener([](const TouchEvent&) { return true; });
    EXPECT_EQ(scrollViewAt(Point{160, 200}), nullptr);
    EXPECT_FALSE(injectWheel(Point{160, 200}, -1));
    EXPECT_FALSE(scrollByKey(ScrollKey::End));
    EXPECT_EQ(lower->scrollY(), 0);
}

// The centre of the n-th (1-based) button of the open alert.
Point alertButton(int n) {
    // Buttons are gathered in drawing order and `at` throws when there is no n-th one, so a
    // missing button fails the test instead of giving a stray point. The centre is read from the
    // bounds of the moment: take it again after anything that lays out the alert anew.
    std::vector<DisplayObject*> found;
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
        if (o.name == "alertButton") found.push_back(const_cast<DisplayObject*>(&o));
        if (o.type() == ObjectType::Group)
            for (const auto& k : static_cast<const Group&>(o).children())
                walk(*k);
    };
    walk(stage());
    const Bounds b = found.at(size_t(n - 1))->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

TEST_F(WidgetTest, AlertReportsTheTappedButtonAndSwallowsOtherTouches) {
    int below = 0;
    auto under = newRect(nullptr, 160, 284, 320, 568);
    // Counts Began only, so one tap adds one. The same counter serves the object under the alert
    // and the one made later, since neither may hear a touch while the alert is open.
    auto countBegan = [&](const TouchEvent& ev) {
        if (ev.phase == TouchPhase::Began) ++below;
        return true;
    };
    under->setTouchListener(countBegan);
    std::vector<AlertEvent> got;
    showAlert("Title", "A message long enough to need a second line on the panel, surely.",
              {"Yes", "No"}, AlertRoles{ConfirmButton{1}, DismissButton{2}},
              [&](const AlertEvent& e) { got.push_back(e); });
    EXPECT_TRUE(alertOpen());
    const auto shown = trace().linesOfKind("alert");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["title"], "Title");
    EXPECT_EQ(shown[0]["buttons"], nlohmann::json({"Yes", "No"}));

    // Something made later on the stage's top does not cover the alert.
    auto late = newRect(nullptr, 160, 284, 320, 568);
    late->setTouchListener(countBegan);
    // The alert is expected on top again after one frame, not in the same moment that `late` was
    // made.
    frames(1);
    const Point yes = alertButton(1), no = alertButton(2);
    EXPECT_EQ(yes.y, no.y); // two buttons share a row
    tap({10, 10});          // the dim backdrop
    EXPECT_TRUE(got.empty());
    tap(no);
    EXPECT_EQ(below, 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, "clicked");
    EXPECT_EQ(got[0].index, 2);
    EXPECT_FALSE(alertOpen());
    EXPECT_EQ(trace().linesOfKind("alertClosed").at(0)["index"], 2);
    tap({10, 10});
    // With the alert gone the tap reaches `late`, which consumes it. `under` stays silent, hence 1
    // and not 2.
    EXPECT_EQ(below, 1);
}

// `got` gathers the events of the first two alerts, so the second alert's event is at index 1.
TEST_F(WidgetTest, AlertCancelledOrPressedByCodeCallsBackOnce) {
    std::vector<AlertEvent> got;
    auto record = [&](const AlertEvent& e) { got.push_back(e); };
    const auto h = showAlert("T", "", {"One", "Two", "Three"},
                             AlertRoles{ConfirmButton{3}, DismissButton{1}}, record);
    EXPECT_LT(alertButton(1).y, alertButton(2).y); // three buttons stack
    cancelAlert(h);
    cancelAlert(h); // already closed: nothing more
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, "cancelled");
    EXPECT_EQ(trace().linesOfKind("alertClosed").at(0)["index"], 0);

    showAlert("T", "M", {"A", "B"}, AlertRoles{ConfirmButton{2}, DismissButton{1}}, record);
    // A button number past the end answers false and leaves the alert open, as the next press
    // shows.
    EXPECT_FALSE(pressAlertButton(3));
    EXPECT_TRUE(pressAlertButton(1));
    EXPECT_EQ(got.at(1).action, "clicked");
    EXPECT_EQ(got.at(1).index, 1);

    // A callback may open the next alert.
    showAlert("first", "", {"OK"}, AlertRoles::single(),
              [&](const AlertEvent&) { showAlert("second", "", {"OK"}, AlertRoles::single()); });
    // The first alert must be closed before its callback runs, as the callback opens the second.
    // An alert is therefore still open after this call, and clearing the state after the callback
    // would lose it.
    EXPECT_TRUE(cancelOpenAlert());
    EXPECT_TRUE(alertOpen());
    EXPECT_EQ(trace().linesOfKind("alert").back()["title"], "second");
    EXPECT_TRUE(pressAlertButton(1));
    EXPECT_FALSE(alertOpen());
    EXPECT_FALSE(cancelOpenAlert());
}

// Every object named `name` under `root`, in drawing order.
std::vector<const DisplayObject*> named(const DisplayObject& root, const std::string& name) {
    // A parent is noted before its children, and children in their stacking order. The pointers
    // are the tree's own, so use them before anything is removed from it.
    std::vector<const DisplayObject*> found;
    std::function<void(const DisplayObject&)> walk = [&](const DisplayObject& o) {
        if (o.name == name) found.push_back(&o);
        if (o.type() == ObjectType::Group)
            for (const auto& k : static_cast<const Group&>(o).children())
                walk(*k);
    };
    walk(root);
    return found;
}

// Looks for what a cut in the wrong place leaves behind. The lead byte gives the length n, and the
// n - 1 bytes after it must start with the bits 10. For C3 B6 ("ö"), C3 >> 5 is 6, so n is 2, and
// B6 & C0 is 80. C3 alone at the end fails as i + n passes the size; a stray B6 gets n = 0 and
// fails too. An empty string passes.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST_F(WidgetTest, AnAlertTextOfAnyLengthIsCutAndLeavesTheButtonsOnTheScreen) {
    // The letters ß and ö take two bytes each, so a text cut by counting bytes could split one,
    // which `validUtf8` would catch.
    std::string words;
    while (words.size() < 1'000'000)
        words += "große Wörter ";
    // `cut` says whether the last line shown has to end in an ellipsis. The cases reach the limit
    // in different ways: many words to wrap, one word with no place to break, and line breaks with
    // almost no text.
    const struct {
        const char* what;
        std::string title, message;
        bool cut;
    } cases[] = {
        {"a megabyte of words", "Title", words, true},
        {"and as the title too", words, words, true},
        {"one word of a megabyte", std::string(1'000'000, 'x'), std::string(1'000'000, 'y'), true},
        {"a hundred thousand lines", "T", std::string(100'000, '\n') + "end", true},
        {"a short one", "Update", "A new puzzle pack is out.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> got;
        showAlert(c.title, c.message, {"Later", "Show me"},
                  AlertRoles{ConfirmButton{2}, DismissButton{1}},
                  [&](const AlertEvent& e) { got.push_back(e.index); });
        frames(1);
        const auto panels = named(stage(), "alertPanel");
        ASSERT_EQ(panels.size(), 1u);
        const Bounds b = panels[0]->contentBounds();
        EXPECT_GE(b.yMin, 0);
        EXPECT_LE(b.yMax, screenHeight);
        // Titles are walked before messages, so this ends up as the last line of the message,
        // where the cut is expected to show.
        std::string lastLine;
        for (const char* part : {"alertTitle", "alertMessage"})
            for (const auto* line : named(*panels[0], part)) {
                const std::string text = static_cast<const Text*>(line)->text();
                EXPECT_TRUE(validUtf8(text)) << text;
                EXPECT_LE(line->contentBounds().width(), 270);
                lastLine = text;
            }
        const std::string ellipsis = "\u2026";
        // The size is compared first: the sizes are unsigned, so subtracting from a shorter line
        // would wrap round to a huge position.
        EXPECT_EQ(
            lastLine.size() >= ellipsis.size() &&
                lastLine.compare(lastLine.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0,
            c.cut)
            << lastLine;
        EXPECT_EQ(trace().linesOfKind("alert").back()["message"], c.message)
            << "the trace keeps the whole text";
        // The second button must really be reachable by touch, not just exist. The tap also closes
        // the alert, without which the next case would find two panels.
        tap(alertButton(2));
        EXPECT_EQ(got, std::vector<int>{2});
    }
}

TEST_F(WidgetTest, RolesThatDoNotFitTheButtonsOpenNothing) {
    // Roles hold button numbers from 1. With two buttons, 3 is past the end and 0 names no button,
    // and one button can't be both roles of a question. A single button may, as
    // `AlertRoles::single()` has it.
    const struct {
        std::vector<std::string> buttons;
        AlertRoles roles;
        bool opens;
    } cases[] = {
        {{"No", "Yes"}, AlertRoles{ConfirmButton{2}, DismissButton{1}}, true},
        {{"OK"}, AlertRoles::single(), true},
        {{}, AlertRoles::single(), true}, // the "OK" it gets
        {{"No", "Yes"}, AlertRoles{ConfirmButton{3}, DismissButton{1}}, false},
        {{"No", "Yes"}, AlertRoles{ConfirmButton{1}, DismissButton{0}}, false},
        {{"No", "Yes"},
         AlertRoles{ConfirmButton{2}, DismissButton{2}},
         false}, // a question needs both
    };
    for (const auto& c : cases) {
        const AlertHandle h = showAlert("T", "M", c.buttons, c.roles);
        // The handle tests false when nothing was opened, so a caller can tell without asking
        // `alertOpen`.
        EXPECT_EQ(static_cast<bool>(h), c.opens);
        EXPECT_EQ(alertOpen(), c.opens);
        if (alertOpen()) {
            // Cancelling by press counts as the dismiss button, so the trace carries that button's
            // number, 1 for "No", and not the 0 of `cancelAlert`. It also clears the stage for the
            // next case, which may expect no alert at all.
            EXPECT_TRUE(pressAlertCancel());
            EXPECT_FALSE(alertOpen());
            EXPECT_EQ(trace().linesOfKind("alertClosed").back()["index"], c.roles.dismiss);
        }
    }
}

} // namespace
} // namespace orv
