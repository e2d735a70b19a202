/*
 * Runs transitions frame by frame and checks values, completion and cancelling. `transitionTo` and
 * `transitionFrom` take a `Tween`, `frames(n)` moves the clock on by n frames of 1/60 s, and the
 * object's fields are read back in between. Times are picked to fall on whole frames: 50 ms is 3
 * frames, 100 ms is 6 and 500 ms is 30.
 */
#include "platform/engine/engine.h"
#include "platform/stage/display.h"
#include "platform/stage/transition.h"
#include "tests/platform/engine_fixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class TransitionTest : public EngineTest {
protected:
};

// Pairs a curve with the name that SCOPED_TRACE prints when a case fails.
struct EasingCase {
    const char* name;
    Easing ease;
};

TEST_F(TransitionTest, EveryEasingLandsExactlyOnTargetAtEndTimeAndCompletesOnce) {
    const EasingCase cases[] = {
        {"linear", easing::linear},         {"inQuad", easing::inQuad},
        {"outQuad", easing::outQuad},       {"inOutQuad", easing::inOutQuad},
        {"outExpo", easing::outExpo},       {"outBack", easing::outBack},
        {"outElastic", easing::outElastic}, {"outBounce", easing::outBounce},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each curve keeps one case's objects and clock out of the next. It is
        // declared before `inUse` so that it is destroyed after it.
        Engine engine;
        const Engine::Use inUse(engine);
        auto r = newRect(nullptr, 0, 0, 10, 10);
        int done = 0;
        Tween tw;
        tw.time = 500; // 30 frames
        tw.easing = c.ease;
        tw.x = 123.4567f;
        tw.alpha = 0.3f;
        tw.onComplete = [&] { ++done; };
        const auto h = transitionTo(r, tw);
        // 29 frames are about 483 ms, one frame short of the end, so completion is pinned to the
        // 30th frame.
        frames(29);
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(transitionActive(h));
        frames(1);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(r->x, 123.4567f);
        EXPECT_EQ(r->alpha, 0.3f);
        EXPECT_FALSE(transitionActive(h));
        frames(10);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TransitionTest, EasingCurvesHaveTheirShape) {
    EXPECT_DOUBLE_EQ(easing::linear(0.25), 0.25);
    // inQuad is the square, 0.5 * 0.5 = 0.25, and outQuad its mirror, 1 - 0.25 = 0.75. inOutQuad
    // joins both halves: 2 * 0.25 * 0.25 = 0.125 at a quarter, and 1 - 0.125 = 0.875 at three
    // quarters.
    EXPECT_DOUBLE_EQ(easing::inQuad(0.5), 0.25);
    EXPECT_DOUBLE_EQ(easing::outQuad(0.5), 0.75);
    EXPECT_DOUBLE_EQ(easing::inOutQuad(0.25), 0.125);
    EXPECT_DOUBLE_EQ(easing::inOutQuad(0.75), 0.875);
    EXPECT_GT(easing::outBack(0.7), 1.0); // overshoots, then settles
    EXPECT_GT(easing::outElastic(0.1), 1.0);
    EXPECT_NEAR(easing::outBounce(1 / 2.75), 1.0, 1e-12); // first bounce touches down
    for (auto e : {easing::linear, easing::inQuad, easing::outQuad, easing::inOutQuad,
                   easing::outExpo, easing::outBack, easing::outElastic, easing::outBounce}) {
        EXPECT_NEAR(e(0), 0, 1e-9);
        EXPECT_NEAR(e(1), 1, 1e-3);
    }
}

TEST_F(TransitionTest, StartsFromTheValuesWhenTheDelayEnds) {
    auto r = newRect(nullptr, 0, 0, 10, 10);
    Tween tw;
    tw.delay = 100;
    tw.time = 100;
    tw.x = 100;
    transitionTo(r, tw);
    frames(3);
    EXPECT_EQ(r->x, 0); // waiting
    r->x = 50;          // moved during the delay: the tween starts here
    frames(3);          // 100 ms: the delay is over
    EXPECT_EQ(r->x, 50);
    frames(3); // halfway
    // From 50 to 100, halfway is 75. A tween that took its start at the call, when x was 0, would
    // be at 50 here.
    EXPECT_NEAR(r->x, 75, 0.01);
    frames(3);
    EXPECT_EQ(r->x, 100);
}

TEST_F(TransitionTest, FromJumpsToTheGivenValuesAndReturns) {
    auto r = newRect(nullptr, 40, 0, 10, 10);
    Tween tw;
    tw.time = 100;
    tw.delay = 50;
    tw.alpha = 0;
    tw.x = 0;
    transitionFrom(r, tw);
    // The jump comes at the call and does not wait for the 50 ms delay; the delay holds back only
    // the way home.
    EXPECT_EQ(r->alpha, 0);
    EXPECT_EQ(r->x, 0);
    // 50 ms of delay and 100 ms of movement make 150 ms, 9 frames.
    frames(9);
    EXPECT_EQ(r->alpha, 1);
    EXPECT_EQ(r->x, 40);
}

TEST_F(TransitionTest, CancelledTransitionsStopAndNeverComplete) {
    auto a = newRect(nullptr, 0, 0, 10, 10);
    auto b = newRect(nullptr, 0, 0, 10, 10);
    int done = 0;
    Tween tw;
    tw.time = 200;
    tw.x = 100;
    tw.onComplete = [&] { ++done; };
    const auto ha = transitionTo(a, tw);
    transitionTo(b, tw);
    // `tw` still carries x, so b's second transition moves both x and y while the first also moves
    // x. Cancelling by object has to stop the two together, where the handle stops one.
    tw.y = 100;
    transitionTo(b, tw);
    frames(3);
    cancelTransition(ha);
    cancelTransitions(*b);
    const float ax = a->x, bx = b->x, by = b->y;
    EXPECT_GT(ax, 0);
    // 20 frames are 333 ms, well past the 200 ms the tweens would have taken, so a surviving one
    // would have moved its object and raised `done`.
    frames(20);
    EXPECT_EQ(a->x, ax);
    EXPECT_EQ(b->x, bx);
    EXPECT_EQ(b->y, by);
    EXPECT_EQ(done, 0);
}

TEST_F(TransitionTest, RemovingTheObjectStopsItsTransitionsAndThoseOfItsSubtree) {
    auto g = newGroup();
    auto child = newRect(g.get(), 0, 0, 10, 10);
    int done = 0;
    Tween tw;
    tw.time = 200;
    tw.x = 100;
    tw.onComplete = [&] { ++done; };
    const auto h = transitionTo(child, tw);
    frames(3);
    g->removeSelf();
    EXPECT_FALSE(transitionActive(h));
    // The test's own pointer keeps the child readable after its group has left the stage.
    const float x = child->x;
    frames(20);
    EXPECT_EQ(child->x, x);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(transitionTo(child, tw)); // a removed object is never animated again
}

TEST_F(TransitionTest, CompletionMayRemoveItsObjectAndChainAnother) {
    auto r = newRect(nullptr, 0, 0, 10, 10);
    std::weak_ptr<DisplayObject> weak = r;
    auto other = newRect(nullptr, 0, 0, 10, 10);
    int chained = 0;
    Tween tw;
    tw.time = 50;
    tw.x = 10;
    // The object is held weakly, since a shared pointer in its own callback would keep it alive
    // past `removeSelf`. `other` is held by value because the callback needs it alive to chain
    // onto.
    tw.onComplete = [weak, other, &chained] {
        if (auto self = weak.lock()) self->removeSelf();
        Tween next;
        next.time = 50;
        next.y = 30;
        next.onComplete = [&chained] { ++chained; };
        transitionTo(other, next);
    };
    transitionTo(r, tw);
    r.reset(); // only the stage holds it now: removal frees it mid-completion
    frames(3);
    EXPECT_TRUE(weak.expired());
    // The chained tween starts inside the completion on frame 3 and has 50 ms of its own, so it
    // ends on frame 6. Transitions must therefore accept a new entry while completed ones are
    // being handled.
    frames(3);
    EXPECT_EQ(other->y, 30);
    EXPECT_EQ(chained, 1);
}

} // namespace
} // namespace orv
