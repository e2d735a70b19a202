/*
 * Checks the engine's delayed callbacks, the timers a manager keeps by name, the queue that puts
 * work off to a later frame, and the wall clock. All of it runs on virtual time: a test sets up
 * callbacks, steps the clock with frames(n) at 1000/60 ms a frame, then compares what ran. The
 * number of firings therefore follows from the frame count, as 60 frames make 1000 ms.
 */
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "platform/stage/display.h"
#include "platform/time/frame_queue.h"
#include "platform/time/timer.h"
#include "tests/platform/engine_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace orv {
namespace {

class TimerTest : public EngineTest {
protected:
    // Callbacks append here as they run, so one comparison checks their order as well as their
    // number.
    std::vector<std::string> log;
};

TEST_F(TimerTest, FireInDueOrderThenCreationOrderAndNewZeroDelayTimersWaitAFrame) {
    performWithDelay(30, [&] { log.push_back("late"); });
    performWithDelay(10, [&] {
        log.push_back("first");
        // Due the moment it is made, yet it waits for the next frame: otherwise a zero-delay timer
        // that renews itself could keep a frame from ending.
        performWithDelay(0, [&] { log.push_back("next frame"); });
    });
    performWithDelay(10, [&] { log.push_back("tie"); });
    frames(1); // 16.7 ms: both 10 ms timers are due
    EXPECT_EQ(log, (std::vector<std::string>{"first", "tie"}));
    frames(1); // 33.3 ms: the new timer was due at 16.7 ms, before "late"
    EXPECT_EQ(log, (std::vector<std::string>{"first", "tie", "next frame", "late"}));
}

TEST_F(TimerTest, FiresOnTheFrameOfItsDueTime) {
    // 6 frames of 1000/60 ms make 100 ms although the sum is inexact.
    int fired = 0;
    performWithDelay(100, [&] { ++fired; });
    frames(5);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, IterationsRepeatAndZeroRepeatsForEver) {
    int three = 0, ever = 0;
    performWithDelay(
        100, [&] { ++three; }, 3);
    const auto h = performWithDelay(
        100, [&] { ++ever; }, 0);
    frames(60);
    // 60 frames make 1000 ms, so the endless timer fires ten times while the limited one stops at
    // 300 ms.
    EXPECT_EQ(three, 3);
    EXPECT_EQ(ever, 10);
    EXPECT_TRUE(timerActive(h));
    cancelTimer(h);
    frames(60);
    EXPECT_EQ(ever, 10);
}

TEST_F(TimerTest, CallbackMayCancelAnotherDueInTheSameFrame) {
    TimerHandle second;
    // Reads the handle when it fires, by which time the next line has assigned it. Created first,
    // it also runs before the timer it cancels.
    performWithDelay(10, [&] { cancelTimer(second); });
    second = performWithDelay(10, [&] { log.push_back("must not fire"); });
    frames(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(TimerTest, OwnedTimersDieWithTheirObject) {
    auto g = newGroup();
    auto child = newRect(g.get(), 0, 0, 1, 1);
    int fired = 0;
    performWithDelay(child, 50, [&] { ++fired; });
    performWithDelay(nullptr, 50, [&] { ++fired; }); // no owner: never made
    g->removeSelf();
    frames(10);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, ManagerRepeatsReplacesByNameAndCancelsOneOrAll) {
    auto& tm = timerManager();
    int a = 0, b = 0, c = 0, anon = 0;
    tm.create(
        "a", 100, [&] { ++a; }, 2);
    tm.create(
        "b", 100, [&] { b += 100; }, 0);
    tm.create(
        "b", 100, [&] { ++b; }, 0); // replaces the first "b"
    tm.create(
        "c", 100, [&] { ++c; }, 0);
    tm.create(
        "", 100, [&] { ++anon; }, 0);
    frames(30); // 500 ms
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(tm.exists("a")); // ran out
    // Five firings in 500 ms add 1 each; a surviving first "b" would have added hundreds.
    EXPECT_EQ(b, 5);
    tm.cancel("b");
    EXPECT_FALSE(tm.exists("b"));
    EXPECT_TRUE(tm.exists("c"));
    frames(6);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 6);
    tm.cancelAll();
    frames(30);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(anon, 6);
    EXPECT_FALSE(tm.exists("c"));
}

TEST_F(TimerTest, ManagerTimerMayReplaceItselfFromItsCallback) {
    auto& tm = timerManager();
    int fired = 0;
    std::function<void()> again = [&] {
        ++fired;
        // Takes the name again while its own timer is still firing. The end of that firing must
        // not remove the replacement, or the count would stop at 1 instead of 3.
        if (fired < 3) tm.create("loop", 50, again);
    };
    tm.create("loop", 50, again);
    frames(30);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(tm.exists("loop"));
}

TEST_F(TimerTest, AThrowingCallbackDoesNotStopTheFrame) {
    performWithDelay(10, [] { throw std::runtime_error("boom"); });
    performWithDelay(10, [&] { log.push_back("still runs"); });
    EXPECT_NO_THROW(frames(1));
    EXPECT_EQ(log, std::vector<std::string>{"still runs"});
    const auto errors = trace().linesOfKind("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["what"], "boom");
}

TEST_F(TimerTest, AThrowingCompletionDoesNotDropTheOthersWaitingInTheSameFrame) {
    // Services hand their completions (an answer, a composer closing) to a
    // later frame through one queue: each must arrive whatever the others do.
    FrameQueue later;
    later.post([] { throw std::runtime_error("boom"); });
    later.post([&] { log.push_back("second"); });
    EXPECT_NO_THROW(frames(1));
    EXPECT_EQ(log, std::vector<std::string>{"second"});
    EXPECT_EQ(trace().linesOfKind("error").size(), 1u);
    later.post([&] { log.push_back("third"); }); // the queue still works
    frames(1);
    EXPECT_EQ(log.back(), "third");
}

TEST_F(TimerTest, WallClockIsTheEpochPlusWholeVirtualSeconds) {
    setEpochSeconds(1000);
    EXPECT_EQ(wallClockSeconds(), 1000);
    frames(59);
    EXPECT_EQ(wallClockSeconds(), 1000);
    // The 60th frame completes 1000 ms only up to rounding, and the clock must still show the new
    // second; after 59 frames (983.3 ms) it must not.
    frames(1);
    EXPECT_EQ(wallClockSeconds(), 1001);
    EXPECT_NEAR(nowMs(), 1000, 1e-6);
}

} // namespace
} // namespace orv
