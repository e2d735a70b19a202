// Application events and keys reach every listener added and not yet removed.
#include "platform/base/trace.h"
#include "platform/engine/engine.h"
#include "tests/platform/recorders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace orv::testing {
namespace {

class ListenersTest : public ::testing::Test {};

// A listener that does something of its own as it is told.
struct Acting final : SystemEventListener {
    // Has to be set before an event arrives, because calling an empty std::function throws.
    std::function<void()> act;
    void systemEvent(const std::string&) override { act(); }
};

TEST_F(ListenersTest, EveryEventReachesEachListenerOnceEvenPastOneThatThrows) {
    SystemEventLog first;
    Acting thrower;
    thrower.act = [] { throw std::runtime_error("boom"); };
    addSystemEventListener(thrower);
    // Stands after the thrower, so it is told only if the exception is caught for that one
    // listener and the dispatch goes on.
    SystemEventLog last;
    addSystemEventListener(first); // already listening: still told once
    dispatchSystemEvent("applicationSuspend");
    EXPECT_EQ(first.events, (std::vector<std::string>{"applicationSuspend"}));
    EXPECT_EQ(last.events, (std::vector<std::string>{"applicationSuspend"}));
    EXPECT_EQ(trace().linesOfKind("error").size(), 1u);

    removeSystemEventListener(thrower);
    dispatchSystemEvent("applicationResume");
    EXPECT_EQ(trace().linesOfKind("error").size(), 1u) << "removed: told no more";
    EXPECT_EQ(last.events.size(), 2u);
}

TEST_F(ListenersTest, AListenerMayRemoveAnotherAsItIsTold) {
    Acting remover;
    addSystemEventListener(remover);
    auto later = std::make_unique<SystemEventLog>(); // told after the remover
    // The log is destroyed while the dispatch is under way. A dispatch that walked a plain copy of
    // the list would then call a dead object.
    remover.act = [&] { later.reset(); };            // gone before its turn
    dispatchSystemEvent("applicationResume");
    EXPECT_FALSE(later);
    removeSystemEventListener(remover);
}

TEST_F(ListenersTest, ANewEngineHasNoEventListenersAndKeysNeedAListener) {
    Acting counter;
    int told = 0;
    counter.act = [&] { ++told; };
    addSystemEventListener(counter);
    {
        Engine next;
        // Makes the new engine the current one until the block ends, so the dispatch below goes to
        // it.
        const Engine::Use onNext(next);
        dispatchSystemEvent("applicationSuspend");
        EXPECT_EQ(told, 0) << "the new engine's events reach only its own listeners";
    }
    dispatchSystemEvent("applicationSuspend");
    // The count is 1, not 2: the event sent to the other engine was not held back for this
    // listener.
    EXPECT_EQ(told, 1) << "the first engine still has its listener";
    removeSystemEventListener(counter);

    EXPECT_FALSE(dispatchKey("a")) << "nobody listens";
    {
        KeyLog keys;
        // The return value tells whether anyone listened. A KeyLog listens from its construction
        // to its destruction, with no call to add or remove it.
        EXPECT_TRUE(dispatchKey("a"));
        EXPECT_EQ(keys.keys, (std::vector<std::string>{"a"}));
    }
    EXPECT_FALSE(dispatchKey("b")) << "the log is gone";
}

} // namespace
} // namespace orv::testing
