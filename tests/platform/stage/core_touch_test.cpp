/*
 * Checks which objects hear a touch and in what order. `injectTouch` sends one phase at a stage
 * point, listeners note what reaches them, and the tests compare those notes with the path
 * expected: from the topmost object down until a listener answers true, unless `setFocus` has tied
 * the touch to one object. `beneathModal` is tested for the related question of whether a
 * full-stage plate cuts an object off. Rects are placed by their centre on a 320 x 568 stage, so
 * an object's reach is its centre plus or minus half its size.
 */
#include "platform/engine/engine.h"
#include "platform/stage/display.h"
#include "platform/stage/touch.h"
#include "tests/platform/engine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orv {
namespace {

// Plates share one spot, so stacking, visibility and the listener's answer decide who is heard,
// not position. The shared `log` keeps the order of delivery across objects; a test that checks in
// several steps clears it between them.
class TouchTest : public EngineTest {
protected:
    // A 100 x 100 rect centred on (100, 100) that logs its name and phase and
    // answers `consume`.
    std::shared_ptr<Rect> plate(const std::string& name, bool consume, Group* parent = nullptr) {
        auto r = newRect(parent, 100, 100, 100, 100);
        r->name = name;
        // `name` and `consume` are captured by value because the listener runs long after `plate`
        // has returned.
        r->setTouchListener([this, name, consume](const TouchEvent& ev) {
            log.push_back(name + ":" + toString(ev.phase));
            return consume;
        });
        return r;
    }
    static void tap(float x, float y) {
        injectTouch(TouchPhase::Began, x, y);
        injectTouch(TouchPhase::Ended, x, y);
    }
    std::vector<std::string> log;
};

TEST_F(TouchTest, WhatLiesBeneathAPlateTakingEveryTouchIsOutOfReach) {
    struct Case {
        const char* what;
        std::function<void(Rect&)> make; // shapes a full-stage plate with a listener
        bool beneath;
    };
    // The stage is 568 high, so the plate of the last case, 500 high, leaves a strip uncovered. It
    // still lies over the button, yet the button does not count as beneath it: the whole stage has
    // to be taken.
    const std::vector<Case> cases = {
        {"a dimmer", [](Rect&) {}, true},
        {"a clear plate that catches touches",
         [](Rect& r) {
             // Alpha 0 alone takes the plate out of reach of touches, as the next case shows;
             // `isHitTestable` brings it back.
             r.alpha = 0;
             r.isHitTestable = true;
         },
         true},
        {"a clear plate that does not", [](Rect& r) { r.alpha = 0; }, false},
        {"a hidden plate", [](Rect& r) { r.isVisible = false; }, false},
        {"no listener", [](Rect& r) { r.setTouchListener(nullptr); }, false},
        {"short of the stage", [](Rect& r) { r.setSize(320, 500); }, false},
    };
    // Each case builds its own screen and overlay and removes both at the end. A plate left behind
    // would cover the next case's button and turn an expected false into true.
    for (const auto& c : cases) {
        auto screen = newGroup(nullptr);
        auto button = newRect(screen.get(), 100, 100, 40, 40);
        auto overlay = newGroup(nullptr);
        auto plate = newRect(overlay.get(), 160, 284, 320, 568);
        plate->setTouchListener([](const TouchEvent&) { return true; });
        c.make(*plate);
        EXPECT_EQ(beneathModal(*button), c.beneath) << c.what;
        EXPECT_FALSE(beneathModal(*plate)) << c.what;
        // Moving the group carries the button with it, so the same plate now lies below and no
        // longer counts.
        screen->toFront(); // above the plate now
        EXPECT_FALSE(beneathModal(*button)) << c.what;
        overlay->removeSelf();
        screen->removeSelf();
    }
    // A plate of its own (a menu's) does not put a menu beneath itself.
    auto menu = newGroup(nullptr);
    auto own = newRect(menu.get(), 160, 284, 320, 568);
    own->setTouchListener([](const TouchEvent&) { return true; });
    // Made after `own` in the same group, so it is stacked above the plate, as a menu's items are.
    auto item = newRect(menu.get(), 100, 100, 40, 40);
    EXPECT_FALSE(beneathModal(*menu));
    EXPECT_FALSE(beneathModal(*item));
}

TEST_F(TouchTest, TopmostFirstAndAConsumedTouchGoesNoFurther) {
    auto bottom = plate("bottom", true);
    auto top = plate("top", true);
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:ended"}));

    log.clear();
    // Setting a listener replaces the earlier one, so the top plate now logs a fixed text and
    // answers false, which lets the touch go on to the plate below.
    top->setTouchListener([this](const TouchEvent&) {
        log.push_back("top passes");
        return false;
    });
    injectTouch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"top passes", "bottom:began"}));

    log.clear();
    bottom->toFront(); // stacking order decides, not creation order
    injectTouch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom:began"}));
}

// Alpha and `isVisible` each take an object out of reach, and `isHitTestable` overrides either.
// The 0.01 row pins the limit: a barely visible plate still takes the touch, so only alpha 0 is
// tested as transparent.
TEST_F(TouchTest, HiddenObjectsAreSkippedUnlessHitTestable) {
    auto bottom = plate("bottom", true);
    auto top = plate("top", true);
    struct Case {
        const char* what;
        float alpha;
        bool visible;
        bool hitTestable;
        const char* expect;
    };
    const Case cases[] = {
        {"opaque", 1, true, false, "top:began"},
        {"transparent", 0, true, false, "bottom:began"},
        {"invisible", 1, false, false, "bottom:began"},
        {"nearly transparent", 0.01f, true, false, "top:began"},
        {"transparent hit-testable plate", 0, true, true, "top:began"},
        {"invisible hit-testable plate", 1, false, true, "top:began"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        top->alpha = c.alpha;
        top->isVisible = c.visible;
        top->isHitTestable = c.hitTestable;
        injectTouch(TouchPhase::Began, 100, 100);
        // One entry exactly: the plate that takes the touch consumes it, so the other must stay
        // silent. ASSERT also guards the `log[0]` below.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], c.expect);
    }
}

TEST_F(TouchTest, ATransparentParentHidesItsChildrenFromTouches) {
    auto bottom = plate("bottom", true);
    auto g = newGroup();
    auto child = plate("child", true, g.get());
    // The child's own alpha stays as it was; the parent's 0 is enough to let the touch through to
    // `bottom`.
    g->alpha = 0;
    injectTouch(TouchPhase::Began, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"bottom:began"}));
}

TEST_F(TouchTest, GroupsHaveNoAreaButHearTouchesOnTheirChildren) {
    auto g = newGroup();
    g->setTouchListener([this](const TouchEvent& ev) {
        // Logs the target's name to show that the event names the group whose listener runs.
        // `left` is named too, so a target left at the child would read "group:left".
        log.push_back(std::string("group:") + (ev.target ? ev.target->name : ""));
        return true;
    });
    g->name = "g";
    auto left = newRect(g.get(), 25, 25, 50, 50);   // 0..50
    auto right = newRect(g.get(), 175, 25, 50, 50); // 150..200
    left->name = "left";
    // x 100 is inside the span of the group's children, 0..200, but on neither of them. A hit test
    // against the group's bounding box would fail here.
    injectTouch(TouchPhase::Began, 100, 25); // between the children: nothing
    EXPECT_TRUE(log.empty());
    injectTouch(TouchPhase::Began, 25, 25);
    EXPECT_EQ(log, (std::vector<std::string>{"group:g"}));
}

TEST_F(TouchTest, FocusSendsTheRestOfTheTouchToOneObjectUntilItEnds) {
    auto a = newRect(nullptr, 50, 50, 100, 100);
    auto b = newRect(nullptr, 250, 50, 100, 100);
    std::vector<TouchEvent> got;
    a->setTouchListener([&](const TouchEvent& ev) {
        got.push_back(ev);
        // Focus is set for this touch's id during Began; from then on the position no longer
        // chooses the receiver.
        if (ev.phase == TouchPhase::Began) setFocus(ev.target, ev.id);
        return true;
    });
    b->setTouchListener([&](const TouchEvent&) {
        log.push_back("b");
        return true;
    });
    injectTouch(TouchPhase::Began, 50, 50);
    injectTouch(TouchPhase::Moved, 250, 60); // over b, but a has the focus
    injectTouch(TouchPhase::Ended, 260, 70);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(got[2].phase, TouchPhase::Ended);
    EXPECT_EQ(got[2].x, 260);
    // The start stays where the touch began, (50, 50), although the event itself is at (260, 70).
    EXPECT_EQ(got[2].xStart, 50);
    EXPECT_EQ(got[2].yStart, 50);
    EXPECT_EQ(got[2].target, a.get());
    // The touch is over, and so is its focus.
    tap(250, 50);
    // One entry for Began and one for Ended. Had `a` kept the focus, `b` would have heard neither.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
}

TEST_F(TouchTest, ATouchBegunOnNothingStillReachesWhatItMovesOnto) {
    auto p = plate("p", true);
    injectTouch(TouchPhase::Began, 300, 500);
    injectTouch(TouchPhase::Moved, 100, 100);
    injectTouch(TouchPhase::Ended, 100, 100);
    // (300, 500) is outside the plate's 50..150, so the plate's first phase is Moved. A listener
    // therefore can't count on a Began before the other phases.
    EXPECT_EQ(log, (std::vector<std::string>{"p:moved", "p:ended"}));
}

TEST_F(TouchTest, AHandlerMayRemoveItsOwnObjectAndItsGroup) {
    auto bottom = plate("bottom", true);
    auto g = newGroup();
    std::weak_ptr<DisplayObject> weakGroup = g;
    auto top = newRect(g.get(), 100, 100, 100, 100);
    // The group is captured weakly: a shared pointer here would close a ring from group to rect to
    // listener and back, and the group could not expire. Removing the group drops the rect whose
    // listener is still running, so delivery has to outlive its target.
    top->setTouchListener([&, weakGroup](const TouchEvent&) {
        log.push_back("top");
        if (auto gg = weakGroup.lock()) gg->removeSelf();
        return false; // falls through to what lies below
    });
    g.reset();
    top.reset(); // the tree held the only references
    tap(100, 100);
    // "top" appears once: it hears Began, removes itself and passes the touch on, and by Ended
    // only `bottom` is left.
    EXPECT_EQ(log, (std::vector<std::string>{"top", "bottom:began", "bottom:ended"}));
    EXPECT_TRUE(weakGroup.expired());
}

TEST_F(TouchTest, RotatedObjectsAreHitWhereTheyAreDrawn) {
    // A 200 x 20 bar turned a quarter: it now stands 20 wide and 200 tall.
    auto bar = newRect(nullptr, 160, 284, 200, 20);
    bar->rotation = 90;
    bar->setTouchListener([this](const TouchEvent&) {
        log.push_back("bar");
        return true;
    });
    // 80 units to the right of the centre: within the unrotated half width of 100, but beyond the
    // 10 the turned bar has.
    injectTouch(TouchPhase::Began, 240, 284); // where the unrotated bar would be
    EXPECT_TRUE(log.empty());
    // 86 units below the centre: beyond the unrotated half height of 10, within the turned bar's
    // 100.
    injectTouch(TouchPhase::Began, 160, 370);
    EXPECT_EQ(log, (std::vector<std::string>{"bar"}));
}

} // namespace
} // namespace orv
