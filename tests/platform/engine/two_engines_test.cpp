// Two engines in one process keep everything apart: stage, clock, timers,
// transitions, touch, alerts, frame hooks, trace, directories and services.
#include "platform/engine/engine.h"
#include "platform/services/recording.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

constexpr double kFrame = 1000.0 / 60.0;

// What one engine is given to do, and what it saw.
struct Scene {
    std::shared_ptr<Rect> box;
    int timerFired = 0;
    int named = 0;
    int touched = 0;
    int hooked = 0;
    int alertAnswer = 0;

    void build(float x) {
        box = newRect(nullptr, x, 100, 50, 50);
        box->setTouchListener([this](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) ++touched;
            return true;
        });
        Tween tw;
        tw.time = 500;
        tw.x = x + 100;
        transitionTo(box, tw);
        performWithDelay(100, [this] { ++timerFired; });
        timerManager().create(
            "tick", 50, [this] { ++named; }, 0);
        addFrameHook([this] { ++hooked; });
        showAlert("Title", "Message", {"No", "Yes"}, AlertRoles{ConfirmButton{2}, DismissButton{1}},
                  [this](const AlertEvent& e) { alertAnswer = e.index; });
        trace().record("scene", {{"x", x}});
    }
};

TEST(TwoEngines, RunSideBySideWithoutSeeingEachOther) {
    Engine a;
    const Engine::Use onA(a);
    Scene inA;
    inA.build(60);
    setDirectories({"/res-a", "/docs-a", "/tmp-a"});
    setEpochSeconds(1000);

    Engine b;
    const Engine::Use onB(b); // in use from here
    Scene inB;
    inB.build(200);
    setEpochSeconds(5000);
    EXPECT_EQ(stage().numChildren(), 2u) << "the box and the alert of b only";
    EXPECT_TRUE(directories().documents.empty()) << "b has directories of its own";

    for (int i = 0; i < 30; ++i)
        a.advanceFrame(kFrame); // half a second on a only
    EXPECT_EQ(inA.timerFired, 1);
    EXPECT_EQ(inA.named, 10);
    EXPECT_EQ(inA.hooked, 30);
    EXPECT_FLOAT_EQ(inA.box->x, 160);
    EXPECT_EQ(inB.timerFired, 0) << "b's clock has not moved";
    EXPECT_EQ(inB.named, 0);
    EXPECT_EQ(inB.hooked, 0);
    EXPECT_FLOAT_EQ(inB.box->x, 200);
    EXPECT_DOUBLE_EQ(nowMs(), 0);
    EXPECT_EQ(wallClockSeconds(), 5000);

    // The alerts answer apart; a touch reaches the stage it is given to.
    EXPECT_TRUE(pressAlertButton(2));
    EXPECT_EQ(inB.alertAnswer, 2);
    EXPECT_EQ(inA.alertAnswer, 0);
    injectTouch(TouchPhase::Began, 60, 100); // where a's box began, b has nothing
    injectTouch(TouchPhase::Ended, 60, 100);
    injectTouch(TouchPhase::Began, 200, 100);
    injectTouch(TouchPhase::Ended, 200, 100);
    EXPECT_EQ(inB.touched, 1);
    EXPECT_EQ(inA.touched, 0);
    {
        const Engine::Use useA(a);
        EXPECT_EQ(wallClockSeconds(), 1000);
        EXPECT_EQ(directories().documents, "/docs-a");
        EXPECT_TRUE(alertOpen()) << "a's alert is still up";
        EXPECT_TRUE(pressAlertButton(1));
        EXPECT_EQ(inA.alertAnswer, 1);
        ASSERT_EQ(trace().linesOfKind("scene").size(), 1u);
        EXPECT_EQ(trace().linesOfKind("scene")[0]["x"], 60);
    }
    EXPECT_EQ(trace().linesOfKind("scene")[0]["x"], 200) << "back on b";

    // Removing b's box cancels its transition in b, not a's.
    inB.box->removeSelf();
    for (int i = 0; i < 3; ++i)
        a.advanceFrame(kFrame);
    EXPECT_EQ(inA.named, 11);
    EXPECT_FALSE(inA.box->isRemoved());
}

TEST(TwoEngines, OneGoingLeavesTheOtherWhole) {
    Engine a;
    const Engine::Use onA(a);
    Scene inA;
    inA.build(60);
    useRecordingServices();
    Services* servicesOfA = &services();
    {
        Engine b;
        const Engine::Use onB(b);
        Scene inB;
        inB.build(200);
        useRecordingServices();
        EXPECT_NE(&services(), servicesOfA);
        b.advanceFrame(kFrame * 10);
        EXPECT_EQ(inB.timerFired, 1);
        // b's Use ends, then b goes with its stage, timers, hooks and
        // services in it.
    }
    EXPECT_EQ(&services(), servicesOfA) << "a is in use again";
    EXPECT_EQ(stage().numChildren(), 2u);
    for (int i = 0; i < 6; ++i)
        advanceFrame(kFrame);
    EXPECT_EQ(inA.timerFired, 1);
    EXPECT_EQ(inA.hooked, 6);
    EXPECT_TRUE(pressAlertButton(2));
    EXPECT_EQ(inA.alertAnswer, 2);
}

TEST(TwoEngines, WithNoEngineInUseTheFreeFunctionsSaySo) {
    // Every test runs on an engine of its own; a thread of its own has none.
    std::string what;
    std::thread([&] {
        try {
            (void)stage();
        } catch (const std::logic_error& e) {
            what = e.what();
        }
    }).join();
    EXPECT_EQ(what, "no engine is in use on this thread");
}

TEST(TwoEngines, BuildingOneBindsNothing) {
    Engine* before = Engine::Use::current(); // the test's own engine
    Engine a;
    EXPECT_EQ(Engine::Use::current(), before);
    {
        const Engine::Use onA(a);
        EXPECT_EQ(Engine::Use::current(), &a);
    }
    EXPECT_EQ(Engine::Use::current(), before);
}

// Ending a binding while a later one is alive, or an engine while it is
// bound, would leave the thread on the wrong engine or a freed one: both
// stop the program with a message.
TEST(TwoEnginesDeathTest, OutOfOrderEndsStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine a;
            Engine b;
            auto onA = std::make_unique<Engine::Use>(a);
            const Engine::Use onB(b);
            onA.reset(); // a's Use ends while b's is alive
        },
        "Uses must end in the reverse order they began");
    EXPECT_DEATH(
        {
            auto a = std::make_unique<Engine>();
            const Engine::Use onA(*a);
            a.reset(); // a goes while bound
        },
        "an engine went while a Use of it was still alive");
}

} // namespace
} // namespace orv
